/*
 * A list widget that turns Qt's item signals into listener calls, writes a TEST log line per
 * signal in debug mode, and underlines the current row. Texts can be appended from any thread:
 * they collect in a mutex-guarded pending list, and insertPending, running on the GUI thread,
 * moves them into the widget in slices. m_switchList holds the listeners that enableListeners
 * turns off and on together, which setItemsAllChecked uses to change check states silently. The
 * m_underlining flag is set only inside underlineRow, so its font changes are not reported as item
 * changes. Events pass through the propagation mix-in first, and the atomic block flags can hold
 * back mouse and key handling.
 */
#include "qel/vistra/XListBox.h"

#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/vistra/XTools.h"

#include <QIcon>
#include <QMutexLocker>
#include <QTimer>

namespace qel {

namespace {

// The item signals: a TEST line with the debug flag, then the item list and the text list.
void reportItem(const char *line, QListWidgetItem *item, XEventListener<std::function<void(QListWidgetItem *)>> &items,
    XEventListener<std::function<void(const QString &)>> *texts)
{
    // A null item is dropped here, so no listener ever receives a null pointer.
    if (!item)
        return;
    if (XTools::isDebug())
        logTest(line, item->text(), static_cast<int>(item->checkState()));
    // Item listeners fire before text listeners; itemChanged passes a null text list, so it
    // reaches the item listener only.
    items.fire(item);
    if (texts)
        texts->fire(item->text());
}

} // namespace

XListBox::XListBox()
    : XEventPropagation<XListBox>(this)
{
    connect(this, &QListWidget::itemPressed, this, [this](QListWidgetItem *item) {
        reportItem("XListBox::XListBox, itemPressed: '$' state:$", item, listenerItemPressed, &listenerPressedText);
    });
    connect(this, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        reportItem("XListBox::XListBox, itemClicked: '$' state:$", item, listenerItemClicked, &listenerClickedText);
    });
    connect(this, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        reportItem("XListBox::XListBox, itemDoubleClicked: '$' state:$", item, listenerItemDoubleClicked,
            &listenerDoubleClickedText);
    });
    connect(this, &QListWidget::itemEntered, this, [this](QListWidgetItem *item) {
        reportItem("XListBox::XListBox, itemEntered: '$' state:$", item, listenerItemEntered, &listenerEnteredText);
    });
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        // Reported only while its listener is enabled and the change does not come from
        // underlineRow's font updates.
        if (listenerItemChanged.isEnabled() && !m_underlining)
            reportItem("XListBox::XListBox, itemChanged: '$' state:$", item, listenerItemChanged, nullptr);
    });
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        if (XTools::isDebug())
            logTest("XListBox::XListBox, currentRowChanged:$", row);
        listenerCurrentRow.fire(row);
        // Row -1, as when the list is emptied, leaves the old underline, because underlineRow
        // returns before clearing anything.
        underlineRow(row);
    });
    // A list fed with many thousands of texts lays them out a batch per turn
    // of the event loop, so the GUI thread never stalls on one full layout.
    setLayoutMode(QListView::Batched);
    // listenerCurrentRow is not in this list, so it still fires while enableListeners has switched
    // the others off.
    m_switchList = {&listenerDoubleClickedText, &listenerClickedText, &listenerPressedText, &listenerEnteredText,
        &listenerItemChanged, &listenerItemClicked, &listenerItemDoubleClicked, &listenerItemPressed,
        &listenerItemEntered};
}

XListBox::~XListBox() { m_alive.kill(); }

void XListBox::addStringItemThreadSafe(const QString &text)
{
    bool wasEmpty = false;
    {
        QMutexLocker lock(&m_pendingMutex);
        // The emptiness test and the append share one lock: only the caller that finds the list
        // empty posts, and later callers rely on that pending post.
        wasEmpty = m_pending.isEmpty();
        m_pending.append(text);
    }
    // On the GUI thread insertPending runs at once and takes up to one slice, including texts
    // queued by other threads.
    if (qt::is_Gui_Thread()) {
        insertPending();
        return;
    }
    // One insertion drains everything pending, so a burst needs one post only.
    if (wasEmpty)
        XTools::run_in_gui_thread(m_alive.guard([this]() { insertPending(); }));
}

void XListBox::insertPending()
{
    // A flood from other threads is inserted in slices, the rest after the
    // events that queued up meanwhile, so the GUI thread never stalls long.
    constexpr int slice = 4000;
    QStringList texts;
    bool more = false;
    {
        QMutexLocker lock(&m_pendingMutex);
        // Example: with 10,000 texts pending, 4,000 go in now, 4,000 on the next event-loop turn
        // and the last 2,000 after that, when more stays false.
        if (m_pending.size() <= slice) {
            // swap leaves m_pending empty under the lock, so the next caller from another thread
            // sees it empty and posts again.
            texts.swap(m_pending);
        } else {
            texts = m_pending.mid(0, slice);
            m_pending.erase(m_pending.begin(), m_pending.begin() + slice);
            more = true;
        }
    }
    // Empty when an earlier call already drained the texts that a later post was meant for.
    if (texts.isEmpty())
        return;
    addItems(texts);
    // Keeps the newest texts in sight after each slice.
    scrollToBottom();
    // While texts remain pending nobody else posts: this object asks again.
    if (more)
        QTimer::singleShot(0, this, [this]() { insertPending(); });
}

QListWidgetItem *XListBox::createListItem(const QString &text, const QString &iconPath, bool, bool checked)
{
    auto *item = new QListWidgetItem(text);
    // These flags replace the defaults: the item can be checked, but without Qt::ItemIsSelectable
    // or Qt::ItemIsEditable it cannot be selected or edited.
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    if (!iconPath.isEmpty())
        item->setIcon(QIcon(iconPath));
    // The widget takes ownership here; the pointer is returned for further setup.
    addItem(item);
    return item;
}

// Rows whose item() is null are skipped, so the result can be shorter than count(); the const
// version also logs each of them.
QList<QListWidgetItem *> XListBox::all_Items()
{
    QList<QListWidgetItem *> items;
    for (int row = 0; row < count(); ++row) {
        if (QListWidgetItem *it = item(row))
            items << it;
    }
    return items;
}

QList<QListWidgetItem *> XListBox::all_Items() const
{
    QList<QListWidgetItem *> items;
    for (int row = 0; row < count(); ++row) {
        if (QListWidgetItem *it = item(row))
            items << it;
        else
            logWarn("XListBox::all_Items, item == nullptr");
    }
    return items;
}

void XListBox::enableListeners(bool on)
{
    for (AbstractXEventListener *list : m_switchList)
        list->enable(on);
}

// With notify false the switched listeners are off while the states change; afterwards they are
// switched on, even if they were off before the call.
void XListBox::setItemsAllChecked(bool checked, bool notify)
{
    if (!notify)
        enableListeners(false);
    for (QListWidgetItem *it : all_Items())
        it->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    if (!notify)
        enableListeners(true);
}

void XListBox::showInLogger(unsigned indentation) const
{
    // Item lines are indented four more than the header line.
    logDebugIndented(indentation, "XListBox, $ items", count());
    for (int row = 0; row < count(); ++row) {
        if (const QListWidgetItem *it = item(row))
            logDebugIndented(indentation + 4, "item[$]: '$', state:$", row, it->text(), static_cast<int>(it->checkState()));
        else
            logDebugIndented(indentation + 4, "item[$] == nullptr", row);
    }
}

void XListBox::underlineRow(int row)
{
    // Out-of-range rows, including -1, leave every font unchanged.
    if (row < 0 || row >= count())
        return;
    // Qt reports font changes as item changes; the underline is no change of the item.
    m_underlining = true;
    // setFont runs only on items that are already underlined, but the loop still reads every
    // item's font.
    for (QListWidgetItem *it : all_Items()) {
        QFont font = it->font();
        if (font.underline()) {
            font.setUnderline(false);
            it->setFont(font);
        }
    }
    QListWidgetItem *current = item(row);
    QFont font = current->font();
    font.setUnderline(true);
    current->setFont(font);
    m_underlining = false;
}

// The mix-in sees each event first; an event it handles never reaches QListWidget.
bool XListBox::event(QEvent *e)
{
    if (propagateEvent(e))
        return true;
    return QListWidget::event(e);
}

bool XListBox::viewportEvent(QEvent *e)
{
    // Mouse input arrives on the viewport; the mix-in sees it first here.
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        // Other viewport events, such as paints, go straight to QListWidget.
        if (propagateEvent(e))
            return true;
        break;
    default:
        break;
    }
    return QListWidget::viewportEvent(e);
}

// While the flag is set, presses never reach QListWidget, so they raise no itemPressed signal and
// do not move the current row.
void XListBox::mousePressEvent(QMouseEvent *e)
{
    if (!atomicFlagMouseBlocked)
        QListWidget::mousePressEvent(e);
}

void XListBox::mouseReleaseEvent(QMouseEvent *e)
{
    if (!atomicFlagMouseBlocked)
        QListWidget::mouseReleaseEvent(e);
}

void XListBox::mouseMoveEvent(QMouseEvent *e)
{
    if (!atomicFlagMouseBlocked)
        QListWidget::mouseMoveEvent(e);
}

// While the flag is set, key presses neither navigate nor reach QListWidget.
void XListBox::keyPressEvent(QKeyEvent *e)
{
    if (!atomicFlagKeysBlocked)
        QListWidget::keyPressEvent(e);
}

void XListBox::keyReleaseEvent(QKeyEvent *e)
{
    if (!atomicFlagKeysBlocked)
        QListWidget::keyReleaseEvent(e);
}

} // namespace qel
