/*
 * Wraps Qt's combo box so its activation, highlight, current-index, current-text and edit-text
 * signals each reach a listener list, and adds lookup, selection and removal of items by text. The
 * add method turns "-" into a separator and can attach a tooltip, and set_data fills the box in
 * bulk. An editable box uses either Qt's own line edit, hooked in setEditable, or an XLineEdit
 * made by set_XLineEdit; both fire listenerReturnText before listenerReturnPressed. While the
 * popup is open, an event filter on its list keeps Return, Enter and Escape from also triggering
 * window shortcuts.
 */
#include "qel/vistra/XComboBox.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XQelKeyEvent.h"
#include "qel/vistra/XTools.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace qel {

XComboBox::XComboBox()
{
    connect(this, QOverload<int>::of(&QComboBox::activated), this,
        [this](int index) { listenerActivatedIndex.fire(index); });
    connect(this, &QComboBox::textActivated, this, [this](const QString &text) {
        // Empty texts are dropped here and at currentTextChanged, so clearing the box fires
        // neither text list.
        if (!text.isEmpty())
            listenerActivatedText.fire(text);
    });
    connect(this, QOverload<int>::of(&QComboBox::highlighted), this,
        [this](int index) { listenerHighlightedIndex.fire(index); });
    connect(this, &QComboBox::textHighlighted, this,
        [this](const QString &text) { listenerHighlightedText.fire(text); });
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        listenerCurrentIndex.fire(index);
        // After clear() the index is -1 and itemText gives an empty string, so
        // listenerCurrentIndexText receives empty text while listenerCurrentText receives nothing.
        listenerCurrentIndexText.fire(itemText(index));
    });
    connect(this, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (!text.isEmpty())
            listenerCurrentText.fire(text);
    });
    connect(this, &QComboBox::editTextChanged, this, [this](const QString &text) { listenerEditText.fire(text); });
}

XComboBox::~XComboBox() = default;

XComboBox *XComboBox::set_args(XGrowable growable, bool editable, const std::vector<QString> &items)
{
    // Turning growable or editable off does nothing here, and an empty list keeps the present
    // items; a non-empty list replaces them all.
    if (growable == GROWABLE)
        setSizePolicy(growableSizePolicy());
    if (editable)
        setEditable(true);
    if (!items.empty())
        set_data(items, false);
    return this;
}

XComboBox *XComboBox::add(const QString &text, const QVariant &data, const QString &tooltip)
{
    // A "-" text adds a separator at the end in place of an item, and its data and tooltip are
    // dropped.
    if (text == QLatin1String("-")) {
        insertSeparator(count());
        return this;
    }
    addItem(text, data);
    // count() - 1 is the index of the item just added.
    if (!tooltip.isEmpty())
        setItemData(count() - 1, tooltip, Qt::ToolTipRole);
    return this;
}

XComboBox *XComboBox::add(const ComboBoxData &item)
{
    return add(item.text, QVariant(item.data), item.tooltip);
}

XComboBox *XComboBox::set_data(const std::vector<ComboBoxData> &items, bool append)
{
    if (!append)
        clear();
    for (const ComboBoxData &item : items)
        add(item);
    return this;
}

// Plain texts go straight to addItem, so here "-" becomes a real item rather than a separator,
// unlike the ComboBoxData form.
XComboBox *XComboBox::set_data(const std::vector<QString> &items, bool append)
{
    if (!append)
        clear();
    for (const QString &text : items)
        addItem(text);
    return this;
}

XComboBox *XComboBox::add_to_history(const QString &text, Qt::MatchFlags flags)
{
    // The text is looked up in the display role with the caller's flags, so whether "abc" counts
    // as a duplicate of "ABC" depends on those flags.
    if (findData(QVariant(text), Qt::DisplayRole, flags) >= 0)
        return this;
    if (XTools::isDebug())
        logDebug("XComboBox::add_to_history, add:$", text);
    addItem(text);
    return this;
}

QString XComboBox::item_at(int index) const
{
    const QAbstractItemModel *m = model();
    QEL_CHECK_NULL(m);
    // An index outside 0..count()-1 is logged as an error and gives an empty string.
    if (index < 0 || index >= count()) {
        logError("XComboBox::item_at, index:$ out of range 0-$", index, count() - 1);
        return QString();
    }
    return m->data(m->index(index, 0), Qt::DisplayRole).toString();
}

int XComboBox::item_index(const QString &text) const
{
    // A linear scan where the first exact match wins; -1 when the text is absent, which
    // item_select and item_remove rely on.
    for (int i = 0; i < count(); ++i) {
        if (item_at(i) == text)
            return i;
    }
    return -1;
}

std::vector<QString> XComboBox::items() const
{
    std::vector<QString> texts;
    texts.reserve(static_cast<std::size_t>(count()));
    for (int i = 0; i < count(); ++i)
        texts.push_back(item_at(i));
    return texts;
}

std::vector<QString> XComboBox::get_string_items() const
{
    std::vector<QString> texts;
    texts.reserve(static_cast<std::size_t>(count()));
    for (int i = 0; i < count(); ++i)
        texts.push_back(itemText(i));
    return texts;
}

bool XComboBox::item_index_select(int index, bool notify)
{
    if (index < 0 || index >= count()) {
        if (XTools::isDebug())
            logDebug("XComboBox::item_index_select, index:$, but $ items", index, count());
        return false;
    }
    // Without notify, signals are blocked around the change so no listener fires, and the earlier
    // blocking state is restored rather than simply switched back on.
    if (notify) {
        QComboBox::setCurrentIndex(index);
    } else {
        const bool wasBlocked = blockSignals(true);
        QComboBox::setCurrentIndex(index);
        blockSignals(wasBlocked);
    }
    return true;
}

XComboBox *XComboBox::setCurrentIndex(int index, bool notify)
{
    // The range is checked here too, so the chained form only logs a bad index and still returns
    // the box.
    if (index < 0 || index >= count()) {
        if (XTools::isDebug())
            logDebug("XComboBox::setCurrentIndex, index:$, but $ items", index, count());
        return this;
    }
    item_index_select(index, notify);
    return this;
}

int XComboBox::item_select(const QString &text, bool notify)
{
    const int index = item_index(text);
    // An absent text gives index -1, which item_index_select refuses, so -1 comes back.
    return item_index_select(index, notify) ? index : -1;
}

bool XComboBox::item_remove(const QString &text)
{
    const int index = item_index(text);
    if (index < 0) {
        logDebug("XComboBox::item_remove, '$' not found", text);
        return false;
    }
    removeItem(index);
    return true;
}

XComboBox *XComboBox::appendContextMenu(std::function<void(XComboBox *)> f)
{
    setContextMenuPolicy(Qt::CustomContextMenu);
    // Each call adds another connection, so after two calls every request runs both functions, and
    // each receives the box.
    connect(this, &QWidget::customContextMenuRequested, this, [this, f](const QPoint &) { f(this); });
    return this;
}

void XComboBox::contextMenuEvent(QContextMenuEvent *e)
{
    // Qt gives the request to the editor under the editor's default menu,
    // whatever menu the editor was given; the editor's own policy rules here.
    QLineEdit *edit = lineEdit();
    if (!edit || edit->contextMenuPolicy() == Qt::NoContextMenu) {
        QComboBox::contextMenuEvent(e);
        return;
    }
    // A keyboard request opens the menu at the text cursor; a mouse request opens it at the click
    // point, mapped into the editor's coordinates.
    const QPoint at = e->reason() == QContextMenuEvent::Keyboard
        ? edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center()
        : edit->mapFrom(this, e->pos());
    QContextMenuEvent request(e->reason(), at, edit->mapToGlobal(at), e->modifiers());
    // sendEvent delivers the copy at once, so its acceptance can be passed back to the original
    // event.
    QCoreApplication::sendEvent(edit, &request);
    e->setAccepted(request.isAccepted());
}

void XComboBox::setEditable(bool editable)
{
    QComboBox::setEditable(editable);
    QLineEdit *edit = lineEdit();
    if (!edit)
        return;
    connect(edit, &QLineEdit::returnPressed, this, [this, edit]() {
        listenerReturnText.fire(edit->text());
        listenerReturnPressed.fire();
    });
}

XLineEdit *XComboBox::getXLineEdit() const
{
    // Qt drops its editor (deleted later) when editing goes off by any route.
    XLineEdit *edit = m_xLineEdit.data();
    return edit && lineEdit() == edit ? edit : nullptr;
}

XComboBox *XComboBox::set_XLineEdit(bool on)
{
    if (!on) {
        // Turning off drops the editor through Qt and clears the guarded pointer; turning on makes
        // a new XLineEdit each time.
        QComboBox::setEditable(false);
        m_xLineEdit = nullptr;
        return this;
    }
    QComboBox::setEditable(true);
    auto *edit = new XLineEdit(QString(), QString());
    // With setLineEdit the box takes ownership of the editor.
    setLineEdit(edit);
    m_xLineEdit = edit;
    // The text argument is ignored; the text is read again from edit.
    edit->listenerReturnPressed += [this, edit](const QString &) {
        listenerReturnText.fire(edit->text());
        listenerReturnPressed.fire();
    };
    edit->listenerKeyPress += [this](const XQelKeyEvent &key) {
        // An Up or Down arrow in the editor opens the popup list.
        if (key.isKeyUp() || key.isKeyDown()) {
            logDebug("XComboBox::set_XLineEdit, key arrow up/down");
            showPopup();
        }
    };
    return this;
}

void XComboBox::showPopup()
{
    // Installing again only moves the filter to the front: no second call.
    if (QAbstractItemView *list = view())
        list->installEventFilter(this);
    QComboBox::showPopup();
}

bool XComboBox::eventFilter(QObject *watched, QEvent *event)
{
    // Qt's own filter is for the line edit only.
    if (watched != view())
        return QComboBox::eventFilter(watched, event);
    // The list chooses or closes on the override itself but leaves it
    // unaccepted, so the window's shortcut for the key would run as well.
    if (event->type() == QEvent::ShortcutOverride) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only these three keys are accepted. Overrides for other keys go on to shortcuts as
        // usual, and returning false leaves the list to handle each event itself.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape)
            event->accept();
    }
    return false;
}

} // namespace qel
