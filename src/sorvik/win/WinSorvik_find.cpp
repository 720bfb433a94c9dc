// The find panel of the main window: the find stack with its five pages, the
// content and filter rows, the tool buttons, the filter switches and the tree
// view modes.
#include "win/WinSorvik.h"

#include "config/WinSorvikConfig.h"
#include "preview/AbstractPreviewDir.h"
#include "preview/XContainerPreviews.h"
#include "win/ElidingLabel.h"
#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XFileFilter.h"
#include "qel/XNode.h"
#include "qel/vistra/XNestedLoop.h"
#include "qel/xformat.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XDateEdit.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XProgressBar.h"
#include "qel/vistra/XStatusBar.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTreeViewFiles.h"
#include "qel/vistra/XTypedComboBox.h"

#include <QBoxLayout>
#include <QDate>
#include <QLineEdit>

namespace sorvik {

namespace {

// Every tool button and the filter button use this pixel size, and on_filter_bits_changed passes
// it again when it swaps the filter icon, so the swap keeps the button the same size.
const QSize kFindIconSize(16, 16);
// This is the key under which the window node holds the hidden-files switch. setup_panel_find
// reads it with false as the default and applies it to the tree, to filterBits and to the folder
// preview.
const QString kFindFlagHiddenFiles = QStringLiteral("flagHiddenFiles");
// on_filter_bits_changed shows the green variant while FILTER_TEXT_FILES is set and this plain one
// otherwise, so the button shows whether the text-file switch is on.
const QString kFilterIcon = QStringLiteral("filter_plus.svg");
const QString kFilterIconGreen = QStringLiteral("filter_plus_green.svg");
// Both date edits start with this full date format. Only dateEdit1 switches to kYearPattern, when
// the time area is MARK, and it switches back to this format for any other area.
const QString kDatePattern = QStringLiteral("MMMM dd yyyy");
const QString kYearPattern = QStringLiteral("yyyy");

// A horizontal panel without margins or spacing, as the rows and pages use.
qel::XPanel *newRow(const QMargins &margins, int spacing = -1)
{
    // A negative spacing, which is the default, leaves the panel's own spacing as it is. Only a
    // value of 0 or more is applied; pageFind passes 0 and every other call keeps the default.
    auto *panel = new qel::XPanel(Qt::Horizontal);
    panel->setMargins(margins);
    if (spacing >= 0)
        panel->setSpacing(spacing);
    return panel;
}

// Adds `w` to a box-layout panel, growing across with stretch 1.
template <typename W>
W *addStretched(qel::XPanel *panel, W *w)
{
    panel->add(w);
    // Only the horizontal policy is changed. The widget keeps its own vertical policy, so a combo
    // box or progress bar keeps its natural height.
    w->setSizePolicy(QSizePolicy::Expanding, w->sizePolicy().verticalPolicy());
    // The stretch factor is set only when the panel's layout really is a QBoxLayout. For any other
    // layout the Expanding policy alone decides the width.
    if (auto *box = dynamic_cast<QBoxLayout *>(panel->layout()))
        box->setStretchFactor(w, 1);
    return w;
}

// This builds the three history boxes: content, name pattern and NOT pattern. NoInsert stops
// Return from appending the typed text as an item, so the list holds only what refill in the
// history code or the history editor puts there.
qel::XComboBox *newHistoryCombo(const QString &tooltip)
{
    auto *combo = new qel::XComboBox();
    combo->set_XLineEdit(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    // Inline completion would search for more than was typed ("mal" becoming
    // "malloc"); the history stays in the drop-down list.
    combo->setCompleter(nullptr);
    // An empty tooltip is simply not set, which lets a caller set or change it afterwards, as
    // comboContent and the regular-expression switch do.
    if (!tooltip.isEmpty())
        combo->setToolTip(tooltip);
    return combo;
}

qel::XButton *toolButton(qel::XPanel *panel, const QString &iconPath, const QString &tooltip)
{
    // The tooltip goes through qel::xt before it is shown, so callers pass the untranslated text.
    return panel->createButtonImageIcon(iconPath, qel::xt(tooltip), kFindIconSize);
}

// This is used only for the debug log in on_tree_views. Any mode other than NORMAL or DETAILS is
// reported as "NO_TREE".
const char *treeViewName(int mode)
{
    switch (mode) {
    case WinSorvik::NORMAL:
        return "NORMAL";
    case WinSorvik::DETAILS:
        return "DETAILS";
    default:
        return "NO_TREE";
    }
}

} // namespace

// on_filter_menu turns this list into menu entries in this order. The FILTER_SEPARATOR entry
// becomes a separator rather than a switch, so its empty tooltip is never shown.
std::vector<WinSorvik::FilterFlagItem> WinSorvik::filter_flag_items()
{
    return {
        {FILTER_PATTERN, qel::xt(QStringLiteral("File Name Pattern")),
            qel::xt(QStringLiteral("Comma separated Wildcard Patterns\nLike *bitmap*,MyFile*\n[ Alt+p ]"))},
        {FILTER_NPATTERN, qel::xt(QStringLiteral("File Name NOT Pattern")),
            qel::xt(QStringLiteral("NOT Wildcard Patterns (exclude)[ Alt+n ]"))},
        {FILTER_TIME, qel::xt(QStringLiteral("File Time Stamp")),
            qel::xt(QStringLiteral("Time stamps supported: Before, After Between,... [ Alt+t ]"))},
        {FILTER_SIZE, qel::xt(QStringLiteral("File Size")),
            qel::xt(QStringLiteral("File size in bytes,kb,mb or gb [ Alt+s ]"))},
        {FILTER_HIDDEN_FILES, qel::xt(QStringLiteral("Hidden Files ( .xy )")),
            qel::xt(QStringLiteral("Hide/Show dot file names"))},
        {FILTER_SEPARATOR, QStringLiteral("-"), QString()},
        {FILTER_TEXT_FILES, qel::xt(QStringLiteral("Text Files only")),
            qel::xt(QStringLiteral("Text file extensions like txt,xml,html,... [ Alt+e ]"))},
        {FILTER_CONTENT, qel::xt(QStringLiteral("Content")),
            qel::xt(QStringLiteral("Filter Strings inside File [ Alt+c ]"))},
    };
}

void WinSorvik::setup_panel_find()
{
    // The panel is built once per window, and a second call returns at once. stackFind therefore
    // doubles as the "panel exists" test used by the other setup_panel_* methods,
    // on_filter_bits_changed and the history code.
    if (stackFind)
        return;
    qel::XNode *nWin = getNodeWin();
    if (!nWin)
        qel::nullPointerHandling(__FILE__, __LINE__, "nWin == NULL");
    // The style is read once, at build time. The regular-expression listener and the NOT-pattern
    // style sheet keep these colours even if the style changes later.
    const bool dark = qel::KernelGUI::isQelStyleDark();

    // panelTop is made only when missing. An existing one is reused, and the find stack and then
    // the status bar are appended to it.
    if (!panelTop) {
        panelTop = contentPanel()->add(new qel::XPanel(true));
        panelTop->setObjectName(QStringLiteral("panelTop"));
    }
    stackFind = panelTop->add(new qel::XPanelStacked());
    stackFind->setMargins(0, 0, 0, 0);
    stackFind->setSpacing(0);

    // pageFind is the first page added to the stack. The scan and content pages come later from
    // their own setup methods, each only once stackFind exists.
    pageFind = newRow(QMargins(0, 4, 0, 4), 0);
    stackFind->add(pageFind);
    auto *rows = new qel::XPanel(true);
    rows->setMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    addStretched(pageFind, rows);

    // Content row: expression, regular-expression switch, scope.
    panelContent = newRow(QMargins(0, 5, 0, 0));
    rows->add(panelContent);
    comboContent = addStretched(panelContent, newHistoryCombo(QString()));
    comboContent->setToolTip(qel::xt(QStringLiteral("Type simple expression")));
    btRegEx = toolButton(panelContent, icon_path(QStringLiteral("brackets.svg")), QStringLiteral("Regular Expressions"));
    btRegEx->setCheckable(true);
    btRegEx->setChecked(false);
    // The switch always starts unchecked and is shown only while gConfig.flagRegEx is set. If it
    // stays hidden, the content box keeps its normal colour and tooltip.
    btRegEx->setVisible(gConfig.flagRegEx);
    // Checking the switch tints the content box and changes its tooltip to "regular expression".
    // Unchecking restores the base colour of the style that was read at build time.
    btRegEx->listenerChecked += [this, dark](bool on) {
        const QColor off = dark ? qel::XTools::colBaseDark : qel::XTools::colBaseLight;
        const QColor colour = on ? QColor(dark ? QStringLiteral("#1a057b") : QStringLiteral("#fcfbed")) : off;
        qel::XTools::setBackgroundColor(comboContent, colour);
        comboContent->setToolTip(qel::xt(on ? QStringLiteral("Type your regular expression") : QStringLiteral("Type simple expression")));
    };
    // This empty label, at least 200 pixels wide, keeps a gap between the expression box and the
    // scope selector.
    panelContent->createLabel(QString())->setMinimumWidth(200);
    qel::XPanel *scopePanel = newRow(QMargins(10, 0, 0, 0));
    panelContent->add(scopePanel);
    scopePanel->setMinimumWidth(180);
    scopePanel->createLabel(qel::xt(QStringLiteral("Scope")) + QStringLiteral(":"));
    // The scope values 0, 1 and 2 match the item order. restoreSearchHistory selects by index, and
    // only when the stored index is within the three items.
    comboScope = scopePanel->add(new qel::XTypedComboBox<unsigned int>());
    comboScope->add_value(0, qel::xt(QStringLiteral("File")));
    comboScope->add_value(1, qel::xt(QStringLiteral("Paragraph")));
    comboScope->add_value(2, qel::xt(QStringLiteral("Sentence")));
    // The content row starts hidden. on_filter_bits_changed shows it only while FILTER_CONTENT is
    // set, and does the same for the pattern, time and size controls.
    panelContent->hide();

    // Filter row: switches, name patterns, time, size, tool buttons.
    qel::XPanel *rowFilter = newRow(QMargins(0, 0, 0, 0));
    rows->add(rowFilter);
    // Through the icon path like the tool buttons: the light icon is lost on the dark style.
    btFilter = rowFilter->createButtonImageIcon(icon_path(kFilterIcon), qel::xt(QStringLiteral("Filter [ Alt+F ]")), kFindIconSize);
    *btFilter = [this]() { on_filter_menu(); };

    // Like the NOT-pattern box below, this starts hidden and grows across the row once its filter
    // bit is set.
    comboPattern = addStretched(rowFilter, newHistoryCombo(qel::xt(QStringLiteral("Filter: File Pattern"))));
    comboPattern->hide();
    comboNPattern = addStretched(rowFilter, newHistoryCombo(QString()));
    // The tinted background sets the exclude box apart from the include pattern box beside it. The
    // colour follows the style that was read at build time.
    comboNPattern->setStyleSheet(
        qel::xformat("QComboBox { background-color: $; }", dark ? QStringLiteral("#57461A") : QStringLiteral("#F3E2C6")));
    comboNPattern->hide();
    // A right click or the Menu key on any of the three line edits is sent to on_edit_history_menu
    // with a global position. That method adds "Edit History" to the line edit's standard menu.
    for (qel::XComboBox *combo : {comboContent, comboPattern, comboNPattern}) {
        QLineEdit *edit = combo->lineEdit();
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(edit, &QWidget::customContextMenuRequested, this,
            [this, combo, edit](const QPoint &at) { on_edit_history_menu(combo, edit->mapToGlobal(at)); });
    }

    panelTime = newRow(QMargins(0, 0, 0, 0));
    rowFilter->add(panelTime);
    // The values are XFileFilter areas, and the labels are only symbols. MARK is the one entry
    // with a word, "year", and the listener below treats it specially.
    comboTimeArea = panelTime->add(new qel::XTypedComboBox<unsigned int>());
    comboTimeArea->add_value(qel::XFileFilter::BEFORE, QStringLiteral("<="));
    comboTimeArea->add_value(qel::XFileFilter::EQUAL, QStringLiteral("="));
    comboTimeArea->add_value(qel::XFileFilter::AFTER, QStringLiteral(">="));
    comboTimeArea->add_value(qel::XFileFilter::BETWEEN, QStringLiteral(">.<"));
    comboTimeArea->add_value(qel::XFileFilter::MARK, qel::xt(QStringLiteral("year")));
    // Both date edits start at today's date, so a range chosen with BETWEEN begins as a single
    // day.
    for (qel::XDateEdit **edit : {&dateEdit1, &dateEdit2}) {
        *edit = panelTime->add(new qel::XDateEdit());
        (*edit)->setTimePattern(kDatePattern, true);
        (*edit)->setDate(QDate::currentDate());
    }
    dateEdit2->hide();
    // The listener adjusts the date edits to the chosen area. For example, MARK shows dateEdit1 as
    // "yyyy" alone, BETWEEN shows dateEdit2 next to it, and every other area hides dateEdit2 and
    // restores the full date format.
    comboTimeArea->listenerValue += [this](unsigned int area) {
        qel::logDebug("WinSorvik::setup_panel_find, time, area:$", qel::XFileFilter::area_to_String(std::int32_t(area)));
        dateEdit1->setDisplayFormat(area == qel::XFileFilter::MARK ? kYearPattern : kDatePattern);
        dateEdit2->setVisible(area == qel::XFileFilter::BETWEEN);
    };
    panelTime->hide();

    panelSize = newRow(QMargins(0, 0, 0, 0));
    rowFilter->add(panelSize);
    // The size row offers no MARK entry, and its BETWEEN label is "<.>", not the ">.<" used by the
    // time row.
    comboSizeArea = panelSize->add(new qel::XTypedComboBox<unsigned int>());
    comboSizeArea->add_value(qel::XFileFilter::BEFORE, QStringLiteral("<="));
    comboSizeArea->add_value(qel::XFileFilter::EQUAL, QStringLiteral("="));
    comboSizeArea->add_value(qel::XFileFilter::AFTER, QStringLiteral(">="));
    comboSizeArea->add_value(qel::XFileFilter::BETWEEN, QStringLiteral("<.>"));
    // Both size edits are capped at 80 pixels wide. The tooltip promises bytes, or a number with
    // kb, mb or gb.
    for (qel::XLineEdit **edit : {&editSize1, &editSize2}) {
        *edit = panelSize->add(new qel::XLineEdit());
        (*edit)->setMaximumWidth(80);
        (*edit)->setToolTip(qel::xt(QStringLiteral("Input: pure number as bytes, or number kb,mb or gb")));
    }
    editSize2->hide();
    // Only BETWEEN needs the second size edit. Changing to any other area hides it again.
    comboSizeArea->listenerValue += [this](unsigned int area) {
        qel::logDebug("WinSorvik::setup_panel_find, size, area:$", qel::XFileFilter::area_to_String(std::int32_t(area)));
        editSize2->setVisible(area == qel::XFileFilter::BETWEEN);
    };
    panelSize->hide();

    // The pattern boxes take the room first; the spacer only what is left.
    rowFilter->createSpacer()->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    qel::XPanel *tools = newRow(QMargins(0, 0, 0, 0));
    rowFilter->add(tools);
    // The minimum width keeps room for the tool buttons when the pattern boxes and the spacer take
    // the rest of the row.
    tools->setMinimumWidth(180);
    *toolButton(tools, icon_path(QStringLiteral("find.svg")), QStringLiteral("Search for Files and Contents"))
        = [this]() { on_find(); };
    *toolButton(tools, icon_path(QStringLiteral("bookmark.svg")), QStringLiteral("Bookmarks [ Alt + b]"))
        = [this]() { on_bookmarks(); };
    *toolButton(tools, icon_path(QStringLiteral("collapse.svg")), QStringLiteral("Collapse Tree")) = [this]() {
        // The tree is looked up when the button is clicked, not when it is built, so the button
        // does nothing while there is no tree.
        if (treeView)
            treeView->collapse_all_except_root();
    };
    *toolButton(tools, icon_path(QStringLiteral("tree3.svg")), QStringLiteral("Tree Views (Normal, Details, No Tree)"))
        = [this]() { on_tree_views(); };
    *toolButton(tools, icon_path(QStringLiteral("app.svg")), QStringLiteral("Custom Applications"))
        = [this]() { on_edit_apps(this); };
    // The settings come with their own window.
    qel::XButton *btConfig = toolButton(tools, icon_path(QStringLiteral("wheel.svg")), QStringLiteral("Sorvik Configuration"));
    *btConfig = [this]() { on_config(); };
    btConfig->setContextMenuPolicy(Qt::CustomContextMenu);
    // Where the request places it: the pointer, or on the button for the Menu key.
    QObject::connect(btConfig, &QWidget::customContextMenuRequested, this,
        [this, btConfig](const QPoint &at) { on_config_menu(btConfig->mapToGlobal(at)); });
    *toolButton(tools, icon_path(QStringLiteral("help.svg")), QStringLiteral("Help")) = [this]() { helpProgram(); };
    *toolButton(tools, icon_path(QStringLiteral("window.svg")), QStringLiteral("New Window"))
        = []() { new_win(QString()); };
    btFullScreen = toolButton(tools, icon_path(QStringLiteral("expand.svg")), QStringLiteral("Toggle Full Screen"));
    btFullScreen->setCheckable(true);
    btFullScreen->listenerChecked += [this](bool) { btFullScreen->setChecked(toggle_full_screen()); };
    *toolButton(tools, icon_path(QStringLiteral("hide.svg")), QStringLiteral("Hide to Tray Menu [ Alt + h ]"))
        = [this]() { hide_window(); };
    // This keeps both full-screen buttons in step whichever one, or a hot key, changed the mode.
    // btFullScreenResult stays null until setup_panel_findContents_result runs, hence the null
    // check.
    listenerFullScreen += [this](bool on) {
        qel::logDebug("WinSorvik_setup_panel_find::setup_panel_find, fullscreen:$", on ? "true" : "false");
        for (qel::XButton *button : {btFullScreen, btFullScreenResult}) {
            if (button)
                button->setChecked(on);
        }
    };

    // The stored switch is pushed to every consumer that exists at this point: the tree,
    // filterBits and the folder preview of the preview container.
    const bool hidden = nWin->getBool(kFindFlagHiddenFiles, false);
    if (treeView)
        treeView->set_hidden_files(hidden);
    filterBits.set_flag(FILTER_HIDDEN_FILES, hidden, false, false);
    if (container_preview) {
        if (AbstractPreviewDir *dir = container_preview->previewDirectory())
            dir->set_hidden_files(hidden);
    }

    // The status bar is added to panelTop after the find stack, so it sits below every page of the
    // stack.
    panelTop->setSpacing(0);
    panelTop->setMargins(4, 4, 4, 0);
    statusBar = panelTop->add(new qel::XStatusBar());
    setup_status_bar();
    // This listener is assigned, not added to. Building the panel replaces any timeout handler set
    // before on timerProgress.
    timerProgress.listenerTimeout = [this]() { on_progress_tick(); };
    // The history is restored last because restoreSearchHistory returns early unless stackFind
    // exists, and it fills the combo boxes made above.
    restoreSearchHistory();
}

void WinSorvik::setup_panel_scanDir()
{
    // This page is built at most once, and only after setup_panel_find has made the stack. Calling
    // it earlier does nothing.
    if (pageScan || !stackFind)
        return;
    pageScan = newRow(QMargins(0, 0, 0, 0));
    stackFind->add(pageScan);
    *pageScan->createButton(qel::xt(QStringLiteral("Cancel"))) = [this]() { on_escape_key(); };
    // The label takes the text during a scan. The spacer after it keeps the Cancel button and the
    // label on the left.
    labelScan = pageScan->add(new ElidingLabel());
    pageScan->createSpacer();
}

void WinSorvik::setup_panel_scanDir_result()
{
    // The same once-only rule applies here. Back and Cancel on these pages both go through
    // on_escape_key.
    if (pageScanResult || !stackFind)
        return;
    pageScanResult = newRow(QMargins(0, 0, 0, 0));
    stackFind->add(pageScanResult);
    *pageScanResult->createButton(qel::xt(QStringLiteral("Back"))) = [this]() { on_escape_key(); };
    *pageScanResult->createButton(qel::xt(QStringLiteral("Results"))) = [this]() {
        qel::logDebug("WinSorvik::setup_panel_scanDir_result, Results");
        show_results_panel();
    };
    // The status text sits on the left. The spacer pushes the right-aligned filter label to the
    // far end of the row.
    labelScanResultStatus = pageScanResult->add(new ElidingLabel());
    pageScanResult->createSpacer();
    labelScanResultFilter = pageScanResult->add(new ElidingLabel());
    labelScanResultFilter->setAlignmentRightV();
}

void WinSorvik::setup_panel_findContents()
{
    // This page is built once and needs the stack. Its progress bar runs from 0 to 100, starts at
    // 0 and takes the spare width.
    if (pageContent || !stackFind)
        return;
    pageContent = newRow(QMargins(0, 0, 0, 0));
    stackFind->add(pageContent);
    *pageContent->createButton(qel::xt(QStringLiteral("Cancel"))) = [this]() { on_escape_key(); };
    progressBar = addStretched(pageContent, new qel::XProgressBar(0, 100, 0, Qt::Horizontal));
    pageContent->createLabel(qel::xt(QStringLiteral("...find contents")));
}

void WinSorvik::setup_panel_findContents_result()
{
    // The content result page repeats the full-screen and tray buttons from pageFind, because
    // pageFind is not visible while this page is shown.
    if (pageContentResult || !stackFind)
        return;
    pageContentResult = newRow(QMargins(0, 0, 0, 0));
    stackFind->add(pageContentResult);
    *pageContentResult->createButton(qel::xt(QStringLiteral("Back"))) = [this]() { on_escape_key(); };
    btContentResults = pageContentResult->createButton(qel::xt(QStringLiteral("Results")));
    *btContentResults = [this]() {
        qel::logDebug("WinSorvik::setup_panel_findContents_result, Content Find Results");
        show_results_panel();
    };
    labelContentResultStatus = pageContentResult->add(new ElidingLabel());
    pageContentResult->createSpacer();
    // The scope button is disabled, so it only displays a scope; "Paragraph" is its starting text.
    btContentScope = pageContentResult->createButton(qel::xt(QStringLiteral("Paragraph")), qel::xt(QStringLiteral("Scope")));
    btContentScope->setEnabled(false);
    // The read-only edit shows the pattern that was searched, and it keeps at least 200 pixels for
    // it.
    editContentPattern = pageContentResult->add(new qel::XLineEdit());
    editContentPattern->setReadOnly(true);
    editContentPattern->setMinimumWidth(200);
    editContentPattern->setToolTip(qel::xt(QStringLiteral("Pattern")));
    // This is the second full-screen switch. listenerFullScreen in setup_panel_find keeps it in
    // step with btFullScreen.
    btFullScreenResult
        = toolButton(pageContentResult, icon_path(QStringLiteral("expand.svg")), QStringLiteral("Toggle Full Screen"));
    btFullScreenResult->setCheckable(true);
    btFullScreenResult->listenerChecked += [this](bool) { btFullScreenResult->setChecked(toggle_full_screen()); };
    *toolButton(pageContentResult, icon_path(QStringLiteral("hide.svg")), QStringLiteral("Hide to Tray Menu"))
        = [this]() { hide_window(); };
}

void WinSorvik::on_filter_menu()
{
    // Alt+F in setup_hotkeys can call this before the panel exists. Without the filter button
    // there is no place to anchor the menu, so nothing opens.
    if (!btFilter)
        return;
    qel::XMenu menu;
    menu.setToolTipsVisible(true);
    // The menu is rebuilt on every call. Each checkable entry starts with the bit's current state
    // in filterBits.
    for (const FilterFlagItem &item : filter_flag_items()) {
        if (item.bit == FILTER_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        qel::XAction *action = menu.createAction(item.title, true, filterBits.isFlag(item.bit));
        action->setData(item.bit);
        action->setToolTip(item.tooltip);
        // The bit is copied because item belongs to a temporary vector that is gone by the time an
        // entry is toggled.
        const std::uint32_t bit = item.bit;
        QObject::connect(action, &QAction::toggled, this, [this, bit](bool on) { filterBits.set_flag(bit, on, true, true); });
    }
    menu.addSeparator();
    qel::XAction *favourite = menu.createAction(qel::xt(QStringLiteral("Set to favorite filter")));
    // "Set to favorite filter" replaces all switches at once with the bits stored in
    // gConfig.filterBits.
    QObject::connect(favourite, &QAction::triggered, this, [this]() { filterBits.set_flags(gConfig.filterBits, true); });
    // The menu opens 10 pixels below the filter button's lower left corner, and it runs in a
    // nested loop while the local menu lives.
    qel::XNestedLoop::exec(menu, btFilter->mapToGlobal(QPoint(0, btFilter->height() + 10)), this);
}

void WinSorvik::on_filter_bits_changed(std::uint32_t bits)
{
    // Before the panel is built every widget used below is null, so a change of bits is ignored
    // then.
    if (!stackFind)
        return;
    comboPattern->setVisible(bits & FILTER_PATTERN);
    comboNPattern->setVisible(bits & FILTER_NPATTERN);
    // The hidden-files bit is passed on in both directions on every change, even when only another
    // bit changed.
    on_hidden_files(bits & FILTER_HIDDEN_FILES);
    panelContent->setVisible(bits & FILTER_CONTENT);
    panelTime->setVisible(bits & FILTER_TIME);
    panelSize->setVisible(bits & FILTER_SIZE);

    // The row switched on last in this order takes the focus.
    const std::pair<std::uint32_t, QWidget *> focusOrder[] = {{FILTER_TIME, comboTimeArea},
        {FILTER_SIZE, comboSizeArea}, {FILTER_PATTERN, comboPattern}, {FILTER_NPATTERN, comboNPattern},
        {FILTER_CONTENT, comboContent}};
    for (const auto &entry : focusOrder) {
        if (bits & entry.first)
            entry.second->setFocus(Qt::OtherFocusReason);
    }
    btFilter->setImageIcon(icon_path((bits & FILTER_TEXT_FILES) ? kFilterIconGreen : kFilterIcon), kFindIconSize);
}

// The mode advances by one modulo 3, so the third step wraps back to 0. treeViewMode changes even
// without a tree, so a tree made later starts from the mode already reached.
void WinSorvik::on_tree_views()
{
    qel::logDebug("WinSorvik_setup_panel_find::setup_panel_find, TREE VIEW");
    treeViewMode = (treeViewMode + 1) % 3;
    qel::logDebug("WinSorvik_setup_panel_find::setup_panel_find, $", treeViewName(treeViewMode));
    if (!treeView)
        return;
    // In NO_TREE the tree is only hidden. The header details are left as they were, and the next
    // step sets them again.
    treeView->setVisible(treeViewMode != NO_TREE);
    if (treeViewMode != NO_TREE)
        treeView->showHeaderDetails(treeViewMode == DETAILS);
}

} // namespace sorvik
