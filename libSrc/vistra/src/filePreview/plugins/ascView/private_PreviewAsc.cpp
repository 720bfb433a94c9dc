/*
 * Builds the text preview's widgets, loads text into them, and reacts to the user. `ini` creates a
 * main panel holding a hidden ruler panel and a stacked panel; the stacked panel carries the text
 * view with a floating line-count button above it. `ini` then hooks its handlers onto the view's
 * listener lists, and records a removal function for each one in `unhook`. `ini` must run before
 * `open_file`, `refresh`, `close` and `set_mem_file`, which check the view with `QEL_CHECK_NULL`.
 * Loads keep the ruler's row count and the line-count button in step with the view. The arrow keys
 * walk the marks of the active search layer, and a ctrl-click picks the mark and layer under the
 * mouse. A context menu is built for each right click; its web search entries open an https
 * address through `QDesktopServices`.
 */
#include "filePreview/plugins/ascView/private_PreviewAsc.h"

#include "qel/Environment.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/XError.h"
#include "qel/XMemFile.h"
#include "qel/find/XRamLayer.h"
#include "qel/find/XRamLayerGroup.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XClipboard.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XNestedLoop.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XQelKeyEvent.h"
#include "qel/vistra/XRuler.h"
#include "qel/vistra/XTextView.h"
#include "qel/vistra/XTextViewModel.h"
#include "qel/vistra/XTools.h"

#include <QCursor>
#include <QDesktopServices>
#include <QLayout>

#include <algorithm>

namespace qel {

using find::XRam;
using find::XRamLayer;
using viewText::XTextView;

namespace {

// The longest selection offered to a web search.
constexpr int kWebSearchMaxChars = 88;

// Offsets of the line-count button from the corner it is aligned to. A negative x moves it left
// and a negative y moves it up.
const QPoint kOffsetTopRight(-25, 5);
const QPoint kOffsetBottomRight(-25, -25);

// In the style sheet, `$(BG)` is filled with a dark or a light green according to the current
// style. The callback maps `BG` to that colour and returns any other name unchanged.
QString buttonStyleSheet()
{
    const QString sheet = QStringLiteral(".QPushButton {\n"
                                         "    background-color: $(BG);\n"
                                         "    border-radius: 0px;\n"
                                         "    border-width: 0px;\n"
                                         "    text-align: left;\n"
                                         "    padding-left: 5px;\n"
                                         "    padding-right: 5px;\n"
                                         "}\n"
                                         ".QPushButton:pressed {\n"
                                         "    background-color: $(BG);\n"
                                         "}\n");
    const QString colour =
        KernelGUI::isQelStyleDark() ? QColor(Qt::darkGreen).name() : QColor(Qt::green).lighter(150).name();
    return replace_variables(sheet, [&colour](const QString &name) {
        return name == QLatin1String("BG") ? colour : name;
    });
}

} // namespace

PreviewAscii::Impl::Impl(PreviewAscii &owner) : owner(owner) {}

// Handlers are removed only while `viewAlive` still points at the view. Qt clears that `QPointer`
// when the view is deleted, so the view's lists are never touched after they are gone.
PreviewAscii::Impl::~Impl()
{
    if (viewAlive) {
        for (const std::function<void()> &f : unhook)
            f();
    }
    // A panel that no Qt parent took goes with the preview.
    if (panelMain && panelMain->parentWidget() == nullptr)
        delete panelMain.data();
}

// A second call logs an error and returns, so widgets and handlers are never created twice.
void PreviewAscii::Impl::ini()
{
    if (panelMain) {
        logError("PreviewAscii::Impl::ini - already initialized");
        return;
    }
    panelMain = new XPanel(Qt::Horizontal);
    panelMain->setObjectName(QStringLiteral("PreviewAsc"));
    panelMain->setMargins(0, 0, 0, 0);

    // The ruler panel stays hidden until `set_ruler(true)`.
    panelRuler = panelMain->add(new XPanel(Qt::Horizontal));
    panelRuler->setMargins(0, 0, 0, 0);
    panelRuler->hide();
    const QSizePolicy grow(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    QSizePolicy growStretch = grow;
    growStretch.setHorizontalStretch(1);
    growStretch.setVerticalStretch(1);
    ruler = panelRuler->add(new XRuler());
    ruler->setSizePolicy(growStretch);

    panelStacked = panelMain->add(new XPanelStacked(true), true);
    textView = panelStacked->add(new XTextView());
    textView->setSizePolicy(growStretch);
    viewAlive = textView;

    // The button shows "000" until a load gives a real count.
    buttonLineInfo = new XButton();
    panelStacked->addWidget(buttonLineInfo, Qt::AlignRight | Qt::AlignBottom, kOffsetBottomRight);
    buttonLineInfo->setText(QStringLiteral("000"));
    buttonLineInfo->setStyleSheet(buttonStyleSheet());

    textView->set_standard_selection_behaviour(XTextView::SELECTION_CATEGORY);
    set_line_info_pos(lineInfoPos);

    XTextView *view = textView;
    ruler->set_row_count_creator([view](int row) -> QVariant {
        const viewText::XTextViewModel *model = view->getTextViewModel();
        if (model == nullptr)
            return QStringLiteral("0");
        if (row < 0 || row >= model->rowCount())
            return QString();
        const XLineInfo &li = model->lineInfoAt(unsigned(row));
        if (li.wrapPart == 0 || li.wrapPart == -1)
            return format1000(std::int64_t(li.lineNr) + 1);
        return QString();
    });
    ruler->setListView(textView);

    // Adds a handler to a view listener list and records how to remove it by id. The list is
    // captured by reference, which holds only while the view lives, hence the `viewAlive` check in
    // the destructor.
    auto hook = [this](auto &list, auto function) {
        const int id = list.add(std::move(function));
        unhook.push_back([&list, id] { list.remove(id); });
    };
    hook(textView->listenerKeyPress, [this](const XQelKeyEvent &e) { on_key_press(e); });
    hook(textView->listenerMousePress, [this](const XMouseEvent &e) { on_ctrl_left_click(e); });

    textView->setFont(XTools::getMonoFont(16));
    textView->set_standard_selection_behaviour(XTextView::SELECTION_CATEGORY);

    hook(textView->listenerModelReset, [this](XTextView *) { ruler->checkWidth(); });
    hook(textView->listenerFileLoaded, [this](XTextView *) { show_line_count(); });
    hook(textView->listenerFontChanged, [this] {
        ruler->checkWidth();
        panelRuler->layout()->invalidate();
        panelRuler->updateGeometry();
    });
    // The context-menu list takes its handler by assignment, which returns the id, so its removal
    // is recorded by hand rather than through `hook`.
    const int menuId = (textView->listenerContextMenu = [this] { on_context_menu(); });
    XEventListener<std::function<void()>> &menuList = textView->listenerContextMenu;
    unhook.push_back([&menuList, menuId] { menuList.remove(menuId); });

    panelStacked->set_alignment(buttonLineInfo, Qt::AlignRight | Qt::AlignTop);
    panelStacked->set_offset(buttonLineInfo, kOffsetTopRight);
    buttonLineInfo->show();

    // Here rather than in the preview's ini, so a second ini adds no second handler.
    hook(textView->listenerMouseDoubleClick, [this](const XMouseEvent &) {
        logDebug("PreviewAscii::ini - double click");
        owner.listener_double_click.fire(&owner);
    });
}

void PreviewAscii::Impl::show_line_count()
{
    // Counts real lines, so a wrapped line counts once, unlike the view's rows.
    buttonLineInfo->setString(format1000(std::int64_t(textView->count_real_lines())));
    ruler->checkWidth();
}

// A load ends in one of three ways. A failure without a reason is logged as an error and returns
// false. A failure with a reason leaves the view empty showing that reason; the ruler is set to
// zero rows and the count is refreshed, and false is returned. A background load returns true at
// once, with "000" and zero rows shown until `listenerFileLoaded` calls `show_line_count`.
bool PreviewAscii::Impl::load(const QString &file)
{
    if (!textView->loadFile(file, autoWrap)) {
        if (textView->loadFailure().isEmpty()) {
            logError("PreviewAscii::Impl::open_file, problems loading <<<$>>>", file);
            return false;
        }
        // The view shows no rows and says why; the reason is logged already.
        logDebug("PreviewAscii::Impl::open_file, not readable <<<$>>>", file);
        ruler->setRowCount(0);
        ruler->update();
        show_line_count();
        return false;
    }
    // A load in the background shows no rows until the view tells its end.
    if (textView->isLoading()) {
        buttonLineInfo->setString(QStringLiteral("000"));
        ruler->setRowCount(0);
    }
    return true;
}

bool PreviewAscii::Impl::open_file(const QString &file)
{
    QEL_CHECK_NULL(textView);
    // The path is stored before loading, so a later `refresh` retries it even when this load
    // fails.
    path = file;
    return load(path);
}

void PreviewAscii::Impl::refresh()
{
    QEL_CHECK_NULL(textView);
    logDebug("PreviewAscii::Impl::refresh '$'", path);
    // The result is not used; a failed reload shows in the view as the load left it.
    load(path);
}

void PreviewAscii::Impl::close()
{
    QEL_CHECK_NULL(textView);
    logDebug("PreviewAscii::Impl::close '$'", path);
    // `path` is kept, so a `refresh` after `close` loads the same file again.
    textView->close_file();
    ruler->setRowCount(0);
    ruler->update();
}

bool PreviewAscii::Impl::set_mem_file(const XMemFile &mem)
{
    QEL_CHECK_NULL(textView);
    // A block whose string ends in NUL loses that one character, for example "ab\0" becomes "ab".
    // The method returns true in every case.
    QString text = mem.asString();
    // A block made from a text keeps the C terminator, which is no part of it.
    if (text.endsWith(QChar(0)))
        text.chop(1);
    textView->setText(text, true);
    show_line_count();
    return true;
}

// The position is stored even before `ini`, when there is no button yet. `OFF` only hides the
// button and keeps its text.
void PreviewAscii::Impl::set_line_info_pos(LINE_INFO_POS pos)
{
    lineInfoPos = pos;
    if (buttonLineInfo == nullptr)
        return;
    switch (pos) {
    case TOP_RIGHT:
        panelStacked->set_alignment(buttonLineInfo, Qt::AlignRight | Qt::AlignTop);
        panelStacked->set_offset(buttonLineInfo, kOffsetTopRight);
        buttonLineInfo->show();
        break;
    case BOTTOM_RIGHT:
        logDebug("private_PreviewAsc::set_line_info_pos_bottomRight");
        panelStacked->set_offset(buttonLineInfo, kOffsetBottomRight);
        panelStacked->set_alignment(buttonLineInfo, Qt::AlignRight | Qt::AlignBottom);
        buttonLineInfo->show();
        break;
    case OFF:
        buttonLineInfo->hide();
        break;
    }
}

// Returns early when the ruler is already in the requested state, so `listenerRuler` fires only on
// a real change. The width is checked again on showing, because the line count may have changed
// while the ruler was hidden.
void PreviewAscii::Impl::set_ruler(bool on)
{
    QEL_CHECK_NULL(panelRuler);
    if (!panelRuler->isHidden() == on)
        return;
    panelRuler->setVisible(on);
    if (on)
        ruler->checkWidth();
    owner.listenerRuler.fire(on);
}

// Clears the id and the hint first. The id is set only when the pointer lies inside the view's
// search group vector; then `active_layer` finds the layer again by id. A layer outside the group
// is used through the stored pointer as given.
void PreviewAscii::Impl::set_XRamLayer(XRamLayer *layer)
{
    layerActive = layer;
    idLayerActive = -1;
    hintActive = -1;
    if (textView == nullptr)
        return;
    const std::vector<XRamLayer> &group = textView->layerGroupSearch().layers();
    if (!group.empty() && layer >= group.data() && layer < group.data() + group.size())
        idLayerActive = layer->idLayer;
}

XRamLayer *PreviewAscii::Impl::active_layer()
{
    // With no id, or before `ini`, the stored pointer is returned as it is.
    if (idLayerActive < 0 || textView == nullptr)
        return layerActive;
    for (XRamLayer &layer : textView->layerGroupSearch().layers()) {
        if (layer.idLayer == std::uint32_t(idLayerActive)) {
            layerActive = &layer;
            return layerActive;
        }
    }
    // The layer's id is no longer in the group, so the stale pointer is dropped and null returned.
    layerActive = nullptr;
    return nullptr;
}

// Only the left and right keys are handled. The step clamps at both ends: with 5 marks, right from
// index 4 stays at 4, and left from 0 stays at 0.
void PreviewAscii::Impl::on_key_press(const XQelKeyEvent &event)
{
    if (!event.isKeyLeft() && !event.isKeyRight())
        return;
    // Consumed with or without a layer: the list view never moves its own
    // current row on these keys.
    event.setConsumed(true);
    XRamLayer *layer = active_layer();
    if (layer == nullptr)
        return;
    std::vector<XRam> &marks = layer->arMarkRam;
    const std::int64_t count = std::int64_t(marks.size());
    // The hint is trusted only if it is in range and its mark is still active. Otherwise the layer
    // is asked for its active mark.
    std::int64_t index = hintActive;
    if (index < 0 || index >= count || !marks[std::size_t(index)].active)
        index = layer->active_mark_index();
    if (index >= 0) {
        // One step of move_active_mark_index, from the index found above.
        marks[std::size_t(index)].active = false;
        index = event.isKeyLeft() ? std::max<std::int64_t>(0, index - 1) : std::min(count - 1, index + 1);
        marks[std::size_t(index)].active = true;
    }
    // With no active mark the index stays -1. The hint stores that too, and the view is repainted
    // but not scrolled.
    hintActive = index;
    textView->viewport()->update();
    if (index < 0)
        return;
    textView->scrollToRam(marks[std::size_t(index)]);
    // Listeners get the layer id and the new mark index.
    textView->listenerActiveMark.fire(viewText::XActiveMark(std::int32_t(layer->idLayer), std::int32_t(index)));
}

void PreviewAscii::Impl::on_ctrl_left_click(const XMouseEvent &event)
{
    // Only a ctrl+left click is handled.
    if (!event.isLeftButton(true) || !event.isControl())
        return;
    QChar ch;
    const std::int64_t pos = textView->ram_pos_from_mouse(event, ch);
    logDebug("WinTextView::on_ctrl_left_click, ramPos:$, ch => '$'", pos, QString(ch));
    // A negative position means the click hit no text.
    if (pos < 0)
        return;
    std::vector<XRamLayer> &layers = textView->layerGroupSearch().layers();
    // The first layer with a mark at the position wins. Every mark of every layer is turned off
    // before that one is turned on, so only one mark is active in the whole group.
    for (XRamLayer &layer : layers) {
        const std::int64_t index = layer.index_mark_from_position(pos);
        if (index < 0)
            continue;
        logDebug("WinTextView::on_ctrl_left_click, index active:$", index);
        for (XRamLayer &other : layers) {
            for (XRam &mark : other.arMarkRam)
                mark.active = false;
        }
        layerActive = &layer;
        idLayerActive = layer.idLayer;
        layer.set_active_mark_index(std::uint64_t(index));
        hintActive = index;
        textView->viewport()->update();
        listenerLayerActive.fire(int(layer.idLayer));
        return;
    }
}

// Fills the menu in this order: copy entries, a wrap toggle, the line-info placement submenu, web
// search, then the extra entries. "Copy Selection" appears only when text is selected.
void PreviewAscii::Impl::fill_context_menu(XMenu &menu, const QString &selection)
{
    if (!selection.isEmpty()) {
        *menu.createAction(QStringLiteral("Copy Selection")) += [selection] { XClipboard::setText(selection); };
    }
    XTextView *view = textView;
    // The viewer's own entry: a text over its limit is copied up to it, cut at a whole character.
    *menu.createAction(view->copyAllTitle()) += [view] { view->copyAll(); };
    menu.addSeparator();
    *menu.createAction(QStringLiteral("Wrap Lines"), true, view->isWrap()) += [view] {
        view->setWrap(!view->isWrap());
    };
    XMenu *lineInfo = menu.createSubMenu(QStringLiteral("LineInfo"));
    *lineInfo->createAction(QStringLiteral("TopRight")) += [this] { set_line_info_pos(TOP_RIGHT); };
    *lineInfo->createAction(QStringLiteral("BottomRight")) += [this] { set_line_info_pos(BOTTOM_RIGHT); };
    *lineInfo->createAction(QStringLiteral("OFF")) += [this] { set_line_info_pos(OFF); };
    menu.addSeparator();
    XMenu *web = menu.createSubMenu(QStringLiteral("Web Search"));
    // Each entry captures its own copy of the engine, so it still works if the shared list is
    // replaced while the menu is open.
    for (const WebSearchEngine &engine : webSearchEngines())
        *web->createAction(engine.title) += [this, engine, selection] { on_web_search(engine, selection); };
    // Web search is enabled only for 1 to `kWebSearchMaxChars` (88) selected characters.
    web->setEnabled(!selection.isEmpty() && selection.size() <= kWebSearchMaxChars);
    if (extraContextMenu)
        extraContextMenu(menu, selection);
}

void PreviewAscii::Impl::on_context_menu()
{
    logDebug("private_PreviewAsc::on_context_menu");
    // Without a parent the menu owns its actions, so none outlive it.
    XMenu menu;
    fill_context_menu(menu, textView->getSelectedText(0));
    XNestedLoop::exec(menu, textView->contextMenuPos(), textView);
}

QUrl PreviewAscii::Impl::web_search_url(const WebSearchEngine &engine, const QString &selection)
{
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(selection));
    QString text;
    if (engine.address.contains(QLatin1Char('$'))) {
        if (engine.address.count(QLatin1Char('$')) == 1)
            text = QString(engine.address).replace(QLatin1Char('$'), encoded);
    } else if (!engine.address.contains(QLatin1String("://")) && !engine.address.contains(QLatin1Char('?'))
               && !engine.address.contains(QLatin1Char('#'))) {
        text = QStringLiteral("https://") + engine.address + QStringLiteral("?q=") + encoded;
    }
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()
        || !url.userInfo().isEmpty()) {
        // When no text was built, the raw address is logged instead.
        logError("URL '$' NOT VALID", text.isEmpty() ? engine.address : text);
        return QUrl();
    }
    return url;
}

void PreviewAscii::Impl::on_web_search(const WebSearchEngine &engine, const QString &selection)
{
    logDebug("PreviewAscii::Impl::on_web_search, sSearchMachine:$, selText:'$'", engine.address, selection);
    const QUrl url = web_search_url(engine, selection);
    // An invalid URL was already logged by `web_search_url`, so nothing is opened.
    if (url.isValid())
        QDesktopServices::openUrl(url);
}

} // namespace qel
