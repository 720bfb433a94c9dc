/*
 * Builds and runs the modal settings dialog over a copy of a WinSorvikConfig record. run builds
 * four tab pages from the record and runs the dialog. On OK it returns the record set_cfg_from_gui
 * filled from the controls; on Cancel it returns a default record with countThreads 0. setup must
 * come before set_cfg_from_gui and does nothing when called twice. A few check boxes write cfg at
 * once through listeners, while OK reads every control back. The hide-filter list lives in
 * cfg.filter and in a text field, and OK rebuilds cfg.filter from the field. chooseFolder, when
 * set, replaces the folder picker.
 */
#include "config/DiaSorvikConfig.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XButtonGroupTyped.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XFileDialog.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XPlainTextEdit.h"
#include "qel/vistra/XTabWidget.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTypedComboBox.h"
#include "win/DiaBookmark.h"
#include "win/WholeScrollArea.h"
#include "win/WinSorvik.h"

#include <QDir>
#include <QFileDialog>
#include <QIcon>

#include <algorithm>

namespace sorvik {

namespace {

const int kRowLabelWidth = 140;
const int kListWidth = 70;
const int kSwitchTitleWidth = 300;
const int kHideFieldHeight = 100;

// Modifier bits written into HotkeyCyclePreviews, which the key callback compares with the held
// modifiers.
const std::uint32_t kCtrl = 0x4000000;
const std::uint32_t kShift = 0x2000000;
const std::uint32_t kAlt = 0x8000000;

QString t(const char *text)
{
    return qel::xt(QString::fromUtf8(text));
}

// Both ends are included: range(100, 300, 10) gives 100, 110, … 300, which is 21 values.
std::vector<std::uint32_t> range(std::uint32_t from, std::uint32_t to, std::uint32_t step)
{
    std::vector<std::uint32_t> values;
    for (std::uint32_t v = from; v <= to; v += step)
        values.push_back(v);
    return values;
}

// A row as high as its content: the spacers in it grow sideways only, and
// the extra height of a page goes to the spacers between the rows.
qel::XPanel *newRow(qel::XPanel *page)
{
    qel::XPanel *row = page->createPanelHorizontal(false);
    row->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return row;
}

qel::XLabel *rowLabel(qel::XPanel *row, const QString &text, int minWidth = kRowLabelWidth)
{
    qel::XLabel *label = row->createLabel(text);
    label->setMinimumWidth(minWidth);
    return label;
}

// A disabled label pushed to the right of the row.
void rowHint(qel::XPanel *row, const QString &text)
{
    row->createSpacer();
    row->createLabel(text)->setEnabled(false);
}

qel::XCheckBox *rowBox(qel::XPanel *row, bool checked)
{
    return row->createCheckBox(QString(), checked);
}

DiaSorvikConfig::NumberList *numberList(qel::XPanel *row, const std::vector<std::uint32_t> &values)
{
    auto *combo = row->add(new DiaSorvikConfig::NumberList());
    combo->setMinimumWidth(kListWidth);
    // Each value becomes one entry, in the order given.
    for (const std::uint32_t v : values)
        combo->add_value(v);
    return combo;
}

// The list shows the value. One that no entry has is reported by the list
// and then added at its place in the ascending order, so that OK hands it
// back instead of the first entry.
void showValue(DiaSorvikConfig::NumberList *combo, std::uint32_t value)
{
    std::vector<std::uint32_t> &values = combo->values;
    // Example with entries 1…8, 10, 12 and value 9. select(9) finds no entry and the list reports
    // it. 9 goes in before 10, at index 8, both in values and in the combo, and the final select
    // finds it.
    if (std::find(values.begin(), values.end(), value) == values.end()) {
        combo->select(value);
        // The first entry greater than the value; when there is none, the value is appended last.
        const auto at = std::find_if(values.begin(), values.end(), [value](std::uint32_t v) { return v > value; });
        const int index = static_cast<int>(at - values.begin());
        values.insert(at, value);
        combo->insertItem(index, QString::number(value), QVariant(static_cast<int>(value)));
    }
    combo->select(value);
}

// A click on the label toggles the box.
void toggleOnClick(qel::XLabel *label, qel::XCheckBox *box)
{
    // The toggle goes through the box itself, so any listener on the box runs as on a click on the
    // box.
    label->listenerMousePress += [box](const qel::XMouseEvent &) { box->toggle(); };
}

// A row of a label that toggles its box, the box and a hint.
qel::XCheckBox *checkRow(qel::XPanel *page, const QString &text, bool checked, const QString &hint)
{
    qel::XPanel *row = newRow(page);
    qel::XLabel *label = rowLabel(row, text);
    qel::XCheckBox *box = rowBox(row, checked);
    toggleOnClick(label, box);
    rowHint(row, hint);
    return box;
}

} // namespace

// Empty unless a caller sets it; ask_folder then calls it in place of the file dialog.
std::function<QString(QWidget *, const QString &, const QString &)> DiaSorvikConfig::chooseFolder;

DiaSorvikConfig::DiaSorvikConfig(QWidget *parent)
    : qel::XDialog(parent)
{
    set_icon(QStringLiteral(":/sk/icons/wheel.svg"), QSize(64, 64));
}

DiaSorvikConfig::~DiaSorvikConfig() = default;

WinSorvikConfig DiaSorvikConfig::run(QWidget *parent, const WinSorvikConfig &record)
{
    DiaSorvikConfig dialog(parent);
    dialog.setup(record);
    // Starts at 600x400 and grows to the size hint when the pages need more.
    dialog.setBounds(50, 50, 600, 400);
    dialog.resize(dialog.size().expandedTo(dialog.sizeHint()));
    qel::XTools::centerOver(&dialog, parent);
    if (dialog.exec() == QDialog::Accepted)
        return dialog.get_cfg();
    // A Cancel result is marked by countThreads 0; every other field keeps its default.
    WinSorvikConfig cancelled;
    cancelled.countThreads = 0;
    return cancelled;
}

int DiaSorvikConfig::font_scale() const
{
    // Before setup has made the scale list, the scale in force.
    return comboScale ? static_cast<int>(comboScale->selected()) : qel::Qelvane::getFontScale();
}

QString DiaSorvikConfig::ask_folder(QWidget *parent, const QString &title, const QString &start)
{
    if (chooseFolder)
        return chooseFolder(parent, title, start);
    return qel::XFileDialog::getExistingDirectory(parent, title, start, QFileDialog::ShowDirsOnly);
}

void DiaSorvikConfig::setup(const WinSorvikConfig &record)
{
    // A second call returns at once, so the pages and the cfg copy are never rebuilt.
    if (m_setUp)
        return;
    m_setUp = true;
    setTitle(qel::xt(QStringLiteral("Sorvik -  Configuraton")));
    cfg = record;
    // The style chosen for the next start (the one in force until a choice
    // is made): showing the style in force would undo a pending choice on
    // the next OK.
    const QString next = qel::KernelGUI::qelStyleNew();
    // qelStyleNew "dark" gives true and any other pending name gives false; with nothing pending,
    // the style in force decides.
    cfg.flagDarkTheme = next.isEmpty() ? qel::KernelGUI::isQelStyleDark() : next == QLatin1String("dark");

    qel::XMainPanel *content = createContentPanel(true);
    // The pages do not fold: on a small screen they scroll, and the buttons
    // below stay in reach.
    tabs = new qel::XTabWidget();
    tabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *scroll = content->add(new WholeScrollArea(tabs), true);
    // Growable panels may not get smaller than they ask to be; this one may.
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    scroll->setObjectName(QStringLiteral("scrollTabs"));
    setup_general(tabs->createPanel(t("General"), Qt::Vertical));
    setup_tree(tabs->createPanel(t("Tree"), Qt::Vertical));
    setup_filter(tabs->createPanel(t("Filter"), Qt::Vertical));
    setup_text_view(tabs->createPanel(t("Text View"), Qt::Vertical));

    qel::XPanel *buttons = content->createPanelHorizontal(false);
    btOK = buttons->createButton(QIcon(DiaBookmark::button_icon(true)), t("OK"));
    // Return takes what the pages show unless the focus is on another button.
    btOK->setDefault(true);
    *btOK += [this]() {
        // Every control is read into cfg before accept, so run's get_cfg sees the values shown.
        set_cfg_from_gui();
        accept();
    };
    btCancel = buttons->createButton(QIcon(DiaBookmark::button_icon(false)), t("Cancel"));
    *btCancel += [this]() { reject(); };
    buttons->createSpacer();

    // The tab widget's own size hint leaves out the padding a style sheet
    // gives its pane (the dark style does), which then clips the widest and
    // the tallest rows.
    ensurePolished();
    // ensurePolished above applies the style sheet first, so the hint is measured under the style
    // in force; 12 pixels each way are added to it.
    tabs->setMinimumSize(tabs->minimumSizeHint() + QSize(12, 12));
}

void DiaSorvikConfig::setup_general(qel::XPanel *page)
{
    qel::XPanel *row = newRow(page);
    rowLabel(row, t("Threads") + QLatin1Char(':'));
    comboThreads = numberList(row, {1, 2, 3, 4, 5, 6, 7, 8, 10, 12, 14, 16, 20, 24, 28, 32});
    // A stored count the list lacks, e.g. 9, is added by showValue at its sorted place.
    showValue(comboThreads, cfg.countThreads);
    rowHint(row, t("Full Text Search - Multiple Parallel Tasks"));

    row = newRow(page);
    rowLabel(row, t("Scaling"));
    comboScale = numberList(row, range(100, 300, 10));
    // The scale comes from the running Qelvane, not from the record; font_scale reads the chosen
    // one back.
    showValue(comboScale, static_cast<std::uint32_t>(qel::Qelvane::getFontScale()));
    rowHint(row, t("Scale Fonts + Icons"));

    row = newRow(page);
    rowLabel(row, t("Font Size Hex-View"));
    comboFontSizeHex = numberList(row, range(10, 31, 1));
    showValue(comboFontSizeHex, cfg.fontSizeHexView);
    rowHint(row, t("Font Size Hex Viewer"));

    row = newRow(page);
    qel::XLabel *label = rowLabel(row, t("Status Bar"));
    cbStatusBar = rowBox(row, cfg.flagStatusBar);
    // These listeners write cfg at once. set_cfg_from_gui sets the same fields again on OK, and on
    // Cancel run does not return this cfg.
    cbStatusBar->listenerState += [this](int state) { cfg.flagStatusBar = state == Qt::Checked; };
    toggleOnClick(label, cbStatusBar);
    rowHint(row, t("Show/Hide Statusbar"));

    row = newRow(page);
    label = rowLabel(row, t("Property Autoload"));
    cbPropAutoLoad = rowBox(row, cfg.flagPropAutoLoad);
    row->createSpacer();
    comboAutoLoadMB = numberList(row, {1, 2, 3, 4, 5, 10, 20, 50, 100, 200});
    showValue(comboAutoLoadMB, static_cast<std::uint32_t>(cfg.max_file_size_auto_calc_checksums));
    // The size list is enabled only while the auto-load box is checked, at the start and after
    // each change of the box.
    comboAutoLoadMB->setEnabled(cfg.flagPropAutoLoad);
    cbPropAutoLoad->listenerState += [this](int state) { comboAutoLoadMB->setEnabled(state == Qt::Checked); };
    toggleOnClick(label, cbPropAutoLoad);
    rowHint(row, t("max auto load (mb)"));

    row = newRow(page);
    label = rowLabel(row, t("Dark Theme"));
    cbDarkTheme = rowBox(row, cfg.flagDarkTheme);
    cbDarkTheme->listenerState += [this](int state) { cfg.flagDarkTheme = state == Qt::Checked; };
    toggleOnClick(label, cbDarkTheme);
    rowHint(row, t("Theme of Sorvik"));

    row = newRow(page);
    rowLabel(row, t("Cycle Previews"));
    // Each box starts checked when its bit is set in the stored hotkey; OK rebuilds the value from
    // the three boxes.
    cbCtrl = row->createCheckBox(t("CTRL"), (cfg.HotkeyCyclePreviews & kCtrl) != 0);
    cbShift = row->createCheckBox(t("SHIFT"), (cfg.HotkeyCyclePreviews & kShift) != 0);
    cbAlt = row->createCheckBox(t("ALT"), (cfg.HotkeyCyclePreviews & kAlt) != 0);
    rowHint(row, t("Key Combination"));

    cbReadOnly = checkRow(page, t("Read-Only"), cfg.flag_sk_read_only, t("Delete,rename - not allowed"));

    row = newRow(page);
    rowLabel(row, t("Language"));
    comboLang = row->createComboBox();
    comboLang->setMinimumWidth(kListWidth);
    comboLang->set_data(qel::XTools::get_ar_lang(), false);
    comboLang->item_select(qel::XTools::lang, false);
    // The text shown at the start: set_cfg_from_gui stores a language only when the list shows
    // another one on OK.
    m_langShown = comboLang->currentText();
    rowHint(row, t("Choose display language"));

    cbConfirmQuit = checkRow(page, t("Confirm quit"), cfg.flagConfirmQuit, t("Confirm quitting program"));

    page->createSpacer();
}

void DiaSorvikConfig::setup_tree(qel::XPanel *page)
{
    page->createLabelBold(t("Show"));
    qel::XPanel *row = newRow(page);
    cbTreeDateSize = row->createCheckBox(t("Date + Size"), cfg.flagTreeDateSize,
        t("Tree: Details - Time Stamp and Size"));
    cbTreeDateSize->listenerState += [this](int state) { cfg.flagTreeDateSize = state == Qt::Checked; };
    cbTreeMouseOverInfo = row->createCheckBox(t("Mouse Over Info"), cfg.flagTreeMouseOverInfo,
        t("Tree: Mouse Over Info (Fullpath, Date+Size)"));
    cbTreeMouseOverInfo->listenerState += [this](int state) { cfg.flagTreeMouseOverInfo = state == Qt::Checked; };
    row->createSpacer();
    cbTreeDirOnly = row->createCheckBox(t("Directories only"), cfg.flagTreeDirOnly,
        t("Tree: Directories only or Directories and Files"));
    cbTreeDirOnly->listenerState += [this](int state) { cfg.flagTreeDirOnly = state == Qt::Checked; };
    page->createSpacer();

    panelHide = page->createPanelVertical(false);
    panelHide->setObjectName(QStringLiteral("filter"));
    // %1 becomes a lighter grey under the dark style and gray otherwise.
    panelHide->setStyleSheet(QStringLiteral(".QFrame#filter{border-style:solid;border-width:1px;border-color:%1;}")
                                 .arg(qel::KernelGUI::isQelStyleDark() ? QStringLiteral("#777a7d")
                                                                       : QStringLiteral("gray")));
    panelHide->createLabelBold(t("Hide"));
    // The field shows cfg.filter as text; OK parses it back, split at ';'.
    editFilter = panelHide->add(new qel::XPlainTextEdit(filter_to_string(cfg.filter).trimmed()));
    editFilter->setMaximumHeight(kHideFieldHeight);
    row = newRow(panelHide);
    cbUseFilter = row->createCheckBox(t("Use Filter"), cfg.flagUseFilter, t("Filter for Directory Tree"));
    cbUseFilter->listenerState += [this](int state) { cfg.flagUseFilter = state == Qt::Checked; };
    row->createSpacer();
    btAddFilter = row->createButton(t("&add"));
    *btAddFilter += [this]() { on_add_filter(); };
    btClearFilter = row->createButton(t("&clear"));
    *btClearFilter += [this]() { on_clear_filter(); };
    page->createSpacer();

    row = newRow(page);
    cbUseStartFolder = row->createCheckBox(t("Use Start Folder"), cfg.flagUseStartFolder);
    row->createSpacer();
    btStartFolder = row->createButton(t("select"));
    *btStartFolder += [this]() { on_select_folder(false); };
    // The folder fields are trimmed only when OK reads them back.
    editStartFolder = page->createLineEdit(cfg.startFolder);
    page->createSpacer();

    row = newRow(page);
    cbUseRootFolder = row->createCheckBox(t("Use Root Folder"), cfg.flagUseRootFolder);
    row->createSpacer();
    btRootFolder = row->createButton(t("select"));
    *btRootFolder += [this]() { on_select_folder(true); };
    editRootFolder = page->createLineEdit(cfg.root);
    page->createSpacer();
}

void DiaSorvikConfig::setup_filter(qel::XPanel *page)
{
    page->createLabelBold(QStringLiteral("Favorite Filter"));
    for (const WinSorvik::FilterFlagItem &item : WinSorvik::filter_flag_items()) {
        // Separator items get no switch.
        if (item.bit == WinSorvik::FILTER_SEPARATOR)
            continue;
        qel::XPanel *row = newRow(page);
        FilterSwitch entry;
        entry.bit = item.bit;
        entry.title = rowLabel(row, item.title, kSwitchTitleWidth);
        entry.box = rowBox(row, (cfg.filterBits & item.bit) != 0);
        toggleOnClick(entry.title, entry.box);
        rowHint(row, item.tooltip);
        // Each switch keeps its bit. OK rebuilds filterBits from the boxes alone, so a stored bit
        // with no switch is dropped.
        filterSwitches.push_back(entry);
    }

    page->createLabel(QString());
    page->createLabelBold(t("Scope"));
    qel::XPanel *row = newRow(page);
    comboScope = row->add(new NumberList());
    comboScope->setMinimumWidth(kListWidth);
    // Values 0, 1 and 2 carry text labels. showValue adds a stored scope outside these as a
    // numbered entry, which OK then returns.
    comboScope->add_value(0, t("File"));
    comboScope->add_value(1, t("Paragraph"));
    comboScope->add_value(2, t("Sentence"));
    showValue(comboScope, cfg.scope);
    rowHint(row, t("Scope of searching"));

    page->createLabel(QString());
    page->createLabelBold(t("Regular Expressions"));
    row = newRow(page);
    labelRegEx = rowLabel(row, QStringLiteral("regEx"), kSwitchTitleWidth);
    // The record being edited, not the process-wide one: the two are the
    // same in the program, and a record of its own (a test's) keeps its value.
    cbRegEx = rowBox(row, cfg.flagRegEx);
    toggleOnClick(labelRegEx, cbRegEx);
    rowHint(row, t("If enabled you will see [] Button"));

    page->createSpacer();
}

void DiaSorvikConfig::setup_text_view(qel::XPanel *page)
{
    qel::XPanel *row = page->createPanelHorizontal(true);
    rowLabel(row, t("File Extensions\nfor Text Files\nASCII + UTF8"));
    editExt = row->add(new qel::XPlainTextEdit(cfg.ext_to_string(true)), true);
    editExt->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    editExt->setToolTip(QString());

    page->createLabel(QString());

    row = newRow(page);
    rowLabel(row, t("Font Size"));
    // 10 to 31 by one, then 32 to 64 by four: 22 + 9 = 31 entries.
    std::vector<std::uint32_t> sizes = range(10, 31, 1);
    for (const std::uint32_t size : range(32, 64, 4))
        sizes.push_back(size);
    comboFontSize = numberList(row, sizes);
    showValue(comboFontSize, cfg.fontSize);
    rowHint(row, t("Text Viewer Default Font Size"));

    cbRuler = checkRow(page, t("Ruler"), cfg.flagRuler, t("Ruler for Text Viewer"));
    cbAutoWrap = checkRow(page, t("Auto Wrap"), cfg.flagAutoWrap, t("Wraps if 3 byte seq UTF8 detected"));

    row = newRow(page);
    rowLabel(row, t("Line Info Pos"));
    groupLinePos = new qel::XButtonGroupTyped<LinePos>(row);
    groupLinePos->createRadioButton(t("Off"), LI_OFF);
    groupLinePos->createRadioButton(t("Top Right"), LI_TOP_RIGHT);
    groupLinePos->createRadioButton(t("Bottom Right"), LI_BOTTOM_RIGHT);
    // The stored number is cast to LinePos unchecked and handed to the group.
    groupLinePos->select(static_cast<LinePos>(cfg.li_pos));
    row->createSpacer();

    page->createSpacer();
}

void DiaSorvikConfig::set_cfg_from_gui()
{
    // Without setup no controls exist, so cfg is left as it was.
    if (!m_setUp) {
        qel::logError("DiaWinSorvikConfig::set_cfg_from_gui, no controls (setup not called)");
        return;
    }
    cfg.countThreads = comboThreads->selected();
    cfg.flagDarkTheme = cbDarkTheme->isChecked();

    // A size outside 10…64 becomes 16: a stored 9 gives 16, while 40 stays.
    auto fontSize = [](std::uint32_t size) { return size < 10 || size > 64 ? 16u : size; };
    cfg.fontSize = fontSize(comboFontSize->selected());
    cfg.fontSizeHexView = fontSize(comboFontSizeHex->selected());

    cfg.flagRuler = cbRuler->isChecked();
    cfg.flagAutoWrap = cbAutoWrap->isChecked();
    cfg.flagStatusBar = cbStatusBar->isChecked();
    cfg.flagConfirmQuit = cbConfirmQuit->isChecked();
    cfg.flag_sk_read_only = cbReadOnly->isChecked();
    cfg.flagPropAutoLoad = cbPropAutoLoad->isChecked();
    cfg.max_file_size_auto_calc_checksums = comboAutoLoadMB->selected();

    cfg.flagUseStartFolder = cbUseStartFolder->isChecked();
    cfg.startFolder = editStartFolder->text().trimmed();
    cfg.flagUseRootFolder = cbUseRootFolder->isChecked();
    cfg.root = editRootFolder->text().trimmed();

    auto *root = dynamic_cast<qel::Qelvane *>(qel::KernelGUI::kernelGui()->getNodeRoot());
    if (!root)
        qel::nullPointerHandling(__FILE__, __LINE__, "nEngine == NULL");
    // The list opens on the language of this run, which "--lang" may have
    // chosen for this run alone: only a choice the user made is stored.
    const QString lang = comboLang->currentText();
    // An empty text, or the language shown at the start, leaves the stored language alone.
    if (!lang.isEmpty() && lang != m_langShown)
        root->set_lang(lang);

    cfg.ext_from_string(editExt->toPlainText());

    cfg.filter.clear();
    // "/a ;\n /b;;" yields the folders "/a" and "/b"; empty parts are skipped.
    for (const QString &part : editFilter->toPlainText().split(QLatin1Char(';'))) {
        // Line breaks and blanks around a folder are how people lay out a
        // list in a multi-line field, not part of the name.
        const QString folder = part.trimmed();
        if (!folder.isEmpty())
            add_folder(cfg.filter, QFileInfo(folder));
    }

    cfg.li_pos = groupLinePos->currentEnum();

    // Rebuilt from zero, so an unchecked box clears its bit.
    cfg.HotkeyCyclePreviews = 0;
    if (cbCtrl->isChecked())
        cfg.HotkeyCyclePreviews |= kCtrl;
    if (cbShift->isChecked())
        cfg.HotkeyCyclePreviews |= kShift;
    if (cbAlt->isChecked())
        cfg.HotkeyCyclePreviews |= kAlt;

    // Rebuilt from zero from the switches alone.
    cfg.filterBits = 0;
    for (const FilterSwitch &entry : filterSwitches) {
        if (entry.box->isChecked())
            cfg.filterBits |= entry.bit;
    }

    cfg.scope = comboScope->selected();
    cfg.flagRegEx = cbRegEx->isChecked();
    qel::logDebug("DiaWinSorvikConfig::set_cfg_from_gui, cfg.li_pos:$", cfg.li_pos);
}

void DiaSorvikConfig::on_add_filter()
{
    const QString folder = ask_folder(this, QStringLiteral("Select a Directory"), QDir::currentPath());
    // An empty answer or "/" adds nothing.
    if (folder.isEmpty() || folder == QLatin1String("/"))
        return;
    // Only when add_folder reports an addition is the field rewritten from cfg.filter, which
    // replaces any unsaved edits in it.
    if (add_folder(cfg.filter, QFileInfo(folder)))
        editFilter->setPlainText(filter_to_string(cfg.filter));
}

void DiaSorvikConfig::on_clear_filter()
{
    editFilter->clear();
    // Field and list are both cleared, so the filter stays empty unless the field is filled again
    // before OK.
    cfg.filter.clear();
}

void DiaSorvikConfig::on_select_folder(bool root)
{
    const QString title = root ? QStringLiteral("Root Folder for Sorvik") : QStringLiteral("Start Folder for Sorvik");
    // Both pickers open at cfg.startFolder, which OK alone updates, not at the text now in the
    // fields.
    const QString folder = ask_folder(this, title, cfg.startFolder);
    if (folder.isEmpty())
        return;
    (root ? editRootFolder : editStartFolder)->setText(folder);
}

} // namespace sorvik
