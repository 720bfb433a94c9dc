/*
 * Turns the text preview into a searchable view. ini lays out the preview next to a navigation
 * strip (a slider and four buttons) above the search rows, and wires their listeners. A row's
 * query becomes a filter that start_find runs on the thread pool in a per-slot Job. on_found, back
 * on the GUI thread, hands the marks to show_marks, which moves them into the row's layer and
 * tunes the slider. Slider, buttons and colours act on the layer named by m_idLayerActive, looked
 * up anew by active_layer. The switch bits, stored by to_node and from_node, decide through
 * apply_bits what is shown, once ini has set textView.
 */
#include "win/PanPreviewAsc.h"

#include "config/WinSorvikConfig.h"
#include "find/Sorvik.h"
#include "win/PanelSearch.h"
#include "win/WindowBase.h"

#include "qel/Environment.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/XError.h"
#include "qel/XLineIndexControl.h"
#include "qel/XNode.h"
#include "qel/XThreadPool.h"
#include "qel/XUtf8_Info.h"
#include "qel/find/XContentFilter.h"
#include "qel/find/XRamLayer.h"
#include "qel/find/XRamLayerGroup.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XColorLabel.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XNestedLoop.h"
#include "qel/vistra/XSlider.h"
#include "qel/vistra/XTextView.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTypedComboBox.h"

#include <QCursor>
#include <QLayout>
#include <QLineEdit>
#include <QSignalBlocker>

#include <algorithm>
#include <atomic>

namespace sorvik {

namespace {

const QString kBitsConfig = QStringLiteral("bitsConfig");
const QString kPanSearch = QStringLiteral("PanSearch");
const QSize kAscIconSize(16, 16);
// show_marks scrolls to the active mark after this delay and recolours the slider after the longer
// one below.
const unsigned kDelayScrollMs = 100;
const unsigned kDelaySliderMs = 200;
// How long an invalid pattern flashes its combo box.
const unsigned kFlashMs = 600;

// The mouse-over switches and the categories of their marks.
const struct
{
    std::uint32_t bit;
    std::int32_t category;
} kMouseOver[] = {{PanPreviewAsc::BIT_MO_CHAR, qel::find::XRam::CATEGORY_CHAR},
    {PanPreviewAsc::BIT_MO_WORD, qel::find::XRam::CATEGORY_WORD},
    {PanPreviewAsc::BIT_MO_SENTENCE, qel::find::XRam::CATEGORY_SENTENCE},
    {PanPreviewAsc::BIT_MO_LINE, qel::find::XRam::CATEGORY_LINE},
    {PanPreviewAsc::BIT_MO_PARAGRAPH, qel::find::XRam::CATEGORY_PARAGRAPH}};

// The switch menu: entries in menu order, 0 for a separator.
const struct
{
    std::uint32_t bit;
    const char *title;
    const char *tooltip;
} kSwitches[] = {{PanPreviewAsc::BIT_RULER, "Ruler", "Ruler displays line numbers"},
    {PanPreviewAsc::BIT_WRAP, "Wrap", "Wraps lines"},
    {PanPreviewAsc::BIT_NAVIGATION, "Navigation", "Slider and Buttons on the right side"}, {0, nullptr, nullptr},
    {PanPreviewAsc::BIT_SEARCH_1, "1.Search Layer", nullptr}, {PanPreviewAsc::BIT_SEARCH_2, "2.Search Layer", nullptr},
    {PanPreviewAsc::BIT_MO_CHAR, "Mouse over Character", nullptr},
    {PanPreviewAsc::BIT_MO_CHAR_INFO, "Mouse over Character-INFO", "Together with Mouse over Character"},
    {PanPreviewAsc::BIT_MO_WORD, "Mouse over Word", nullptr}, {PanPreviewAsc::BIT_MO_LINE, "Mouse over Line", nullptr},
    {PanPreviewAsc::BIT_MO_SENTENCE, "Mouse over Sentence", nullptr},
    {PanPreviewAsc::BIT_MO_PARAGRAPH, "Mouse over Paragraph", nullptr}, {0, nullptr, nullptr}};

// Unknown categories give null, so on_mouse_over leaves such marks untouched.
const qel::find::XRam *markOfCategory(const qel::viewText::MouseOverMark &record, std::int32_t category)
{
    switch (category) {
    case qel::find::XRam::CATEGORY_CHAR:
        return &record.markChar;
    case qel::find::XRam::CATEGORY_WORD:
        return &record.markWord;
    case qel::find::XRam::CATEGORY_LINE:
        return &record.markLine;
    case qel::find::XRam::CATEGORY_SENTENCE:
        return &record.markSentence;
    case qel::find::XRam::CATEGORY_PARAGRAPH:
        return &record.markParagraph;
    default:
        return nullptr;
    }
}

} // namespace

// The handle colour while no search layer is shown: set by ini and again by clear_search_layer.
const QColor PanPreviewAsc::COLOR_HANDLE_NONE = QColor(Qt::lightGray);

// One search on the pool: its own query and stop control; the marks wait here
// until the GUI thread takes them.
struct PanPreviewAsc::Job
{
    // Taken on the GUI thread in start_find, so the pool thread never reads the preview.
    QFileInfo file;
    qel::find::XContentFilter filter;
    // Its cancel flag is set by stop_find; find gets a pointer to it.
    qel::XLineIndexControl control;
    // Written by the pool thread and read by on_found only after the delivery reaches the GUI
    // thread.
    FileResult result;
};

PanPreviewAsc::PanPreviewAsc() = default;

PanPreviewAsc::~PanPreviewAsc()
{
    // Deliveries still queued find the token dead; searches still running
    // stop at their next look at the flag and only touch their own job.
    m_alive.kill();
    // Every slot from 0 through SLOT_DIRECT, the search rows and the direct-mark slot alike.
    for (int slot = 0; slot <= SLOT_DIRECT; ++slot)
        stop_find(slot);
}

// The sheet is built once; each call swaps $(BG_HANDLE) for the given colour name.
// COLOR_HANDLE_NONE, for example, gives "#c0c0c0".
QString PanPreviewAsc::slider_style(const QString &handleColour)
{
    // Type selectors without the leading dot: the framework slider has a
    // meta-object of its own, and a class selector (".QSlider") would not
    // reach it.
    static const QString sheet = QStringLiteral(
        "\n"
        "QSlider\n"
        "{\n"
        "    min-width: 24px;\n"
        "    max-width: 24px;\n"
        "    margin: 10 px;\n"
        "}\n"
        "\n"
        "QSlider::groove:vertical\n"
        "{\n"
        "    border: 1px solid #262626;\n"
        "    width: 6px;\n"
        "    background: gray;\n"
        "}\n"
        "\n"
        "QSlider::handle:vertical\n"
        "{\n"
        "    background: $(BG_HANDLE);\n"
        "    height: 24px;\n"
        "    border: 1px solid black;\n"
        "    margin: -8px -8px;\n"
        "}\n"
        "\n"
        "QSlider::groove:vertical:disabled\n"
        "{\n"
        "    /* border: 1px solid #262626; */\n"
        "    border-width: 1px;\n"
        "    border-style: dotted;\n"
        "    border-color: black;\n"
        "    width: 6px;\n"
        "    background: lightGray;\n"
        "}\n"
        "\n"
        "QSlider::handle:vertical:disabled\n"
        "{\n"
        "    background: lightGray;\n"
        "    border-style: dotted;\n"
        "}\n");
    // Any other variable name is handed back as its own name.
    return qel::replace_variables(sheet, [&handleColour](const QString &name) {
        return name == QLatin1String("BG_HANDLE") ? handleColour : name;
    });
}

void PanPreviewAsc::ini()
{
    // textView is set only by a first ini, so a second call logs and returns instead of building
    // every widget again.
    if (textView) {
        qel::logError("PanPreviewAsc::ini() already called!");
        return;
    }
    setMargins(0, 0, 0, 0);
    setSpacing(0);
    qel::XPanel *row = createPanelHorizontal(true);
    row->setMargins(0, 0, 0, 0);
    row->setSpacing(0);
    held.ini();
    held.set_auto_wrap(gConfig.flagAutoWrap);
    row->add(held.widget_preview(), true);
    // Setting textView marks ini as done; apply_bits, show_marks and character_info check it
    // before they work.
    textView = &held.get_XTextView();

    panNavi = row->createPanelVertical(false);
    panNavi->setMargins(0, 0, 0, 0);
    // The strip stays hidden until BIT_NAVIGATION shows it, and disabled until show_marks finds
    // hits.
    panNavi->hide();
    panNavi->setEnabled(false);
    slider = panNavi->createSliderVertical(0, 100, 20);
    slider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    panNavi->layout()->setAlignment(slider, Qt::AlignHCenter);
    const struct
    {
        qel::XButton **button;
        const char *icon;
        std::function<void()> action;
    } buttons[] = {{&btFirst, "ar_up_up.svg", [this] { on_mark_to_top(true); }},
        {&btPrevious, "ar_up.svg", [this] { on_mark_increment(true); }},
        {&btNext, "ar_down.svg", [this] { on_mark_increment(false); }},
        {&btLast, "ar_down_down.svg", [this] { on_mark_to_top(false); }}};
    for (const auto &b : buttons) {
        *b.button = panNavi->createButtonImageIcon(WindowBase::icon_path(QString::fromLatin1(b.icon)), QString(), kAscIconSize);
        **b.button += b.action;
        panNavi->layout()->setAlignment(*b.button, Qt::AlignHCenter);
    }

    set_slider_color(COLOR_HANDLE_NONE);
    slider->listenerSliderValue += [this](int value) { on_slider_find_res_val_changed(value); };

    // Row i is set up with index i. on_layer_changed and the delayed slider recolouring map a
    // layer id back to row id - SEARCH_LAYER_DEFAULT.
    for (int i = 0; i < COUNT_PANELS; ++i) {
        auto *pan = add(new PanelSearch(), false);
        pan->setup(i);
        pan->hide();
        arPanSearch[std::size_t(i)] = pan;
        *pan->btClear += [this, pan] { clear_search_layer(pan); };
        *pan->btSearch += [this, pan] { on_search(pan); };
        pan->labelColor->listenerColor += [this, pan](QColor colour) { set_layer_color(pan, colour); };
        pan->labelColor->listenerMouseRelease += [this, pan](const qel::XMouseEvent &e) {
            // A plain click makes the layer active; Ctrl+click opens the colour dialog.
            if (!e.isControl())
                set_layer_color(pan, pan->color());
        };
        pan->labelColor->set_control_key_need(true);
        pan->labelColor->setToolTip(
            qel::xt(QStringLiteral("Colorized search Layer\nMouse Click to make active\n[Ctrl] + Mouse Click to change color")));
    }

    textView->listenerMouseOverMark += [this](const qel::viewText::MouseOverMark &record) { on_mouse_over(record); };
    // Only the default search layer becomes active by itself when it is added; other layers wait
    // for a search or a colour click.
    textView->layerGroupSearch() += [this](int id) {
        qel::logDebug("PanPreviewAsc:::ini, layer $ added", id);
        if (std::uint32_t(id) == qel::PreviewAscii::SEARCH_LAYER_DEFAULT)
            m_idLayerActive = id;
    };
    textView->listenerActiveMark += [this](const qel::viewText::XActiveMark &) { adapt_slider_navi_pos(); };
    textView->setFont(qel::XTools::getMonoFont(int(gConfig.fontSizeUsed())));

    held.listenerLayerActive += [this](int id) { on_layer_changed(id); };
    held.listener_double_click += [this](const qel::Preview *) {
        // A double click toggles the mode that on_direct_mark_search and clear_direct_marks check.
        patternSelectionMode = !patternSelectionMode.get();
    };
    held.add_extra_context_menu([this](qel::XMenu &menu, const QString &selection) { fill_copy_entries(menu, selection); });
}

void PanPreviewAsc::fill_copy_entries(qel::XMenu &menu, const QString &selection)
{
    // Entries are offered disabled for an empty selection or one longer than COPY_MAX_CHARS.
    const bool enabled = !selection.isEmpty() && selection.size() <= COPY_MAX_CHARS;
    if (!enabled)
        qel::logDebug("PanPreviewAsc::ini - no selection");
    menu.addSeparator();
    // The selection goes in wrapped in double quotes, as on_direct_mark_search also builds its
    // pattern.
    const QString quoted = QLatin1Char('"') + selection + QLatin1Char('"');
    // Two entries, for rows 0 and 1 only.
    for (int i = 0; i < 2; ++i) {
        qel::XAction *action = menu.createAction(qel::xt(i == 0 ? QStringLiteral("copy to search &1") : QStringLiteral("copy to search &2")),
            false, false, enabled);
        PanelSearch *pan = arPanSearch[std::size_t(i)];
        *action += [pan, quoted] { pan->comboPattern->setCurrentText(quoted); };
    }
}

void PanPreviewAsc::search()
{
    // Return searches with the row whose combo box, or that combo's line edit, has focus. With no
    // such row nothing runs.
    for (PanelSearch *pan : arPanSearch) {
        QLineEdit *edit = pan ? pan->comboPattern->lineEdit() : nullptr;
        if (pan && (pan->comboPattern->hasFocus() || (edit && edit->hasFocus()))) {
            on_search(pan);
            return;
        }
    }
}

void PanPreviewAsc::on_zoom(bool flagZoom)
{
    qel::logDebug("PanPreviewAsc::on_zoom, flagZoom:$", flagZoom);
    zoom_font(flagZoom);
}

void PanPreviewAsc::from_node(qel::XNode *node)
{
    if (!node)
        qel::nullPointerHandling(__FILE__, __LINE__, "node == NULL");
    // A node without the key restores BITS_DEFAULT.
    bits.set_flags(node->getUInt(kBitsConfig, BITS_DEFAULT), false);
    for (int i = 0; i < COUNT_PANELS; ++i) {
        if (PanelSearch *pan = arPanSearch[std::size_t(i)])
            pan->from_node(node->getCreateNode(kPanSearch, QStringLiteral("pan%1").arg(i)));
    }
}

void PanPreviewAsc::to_node(qel::XNode *node) const
{
    if (!node)
        qel::nullPointerHandling(__FILE__, __LINE__, "node == NULL");
    node->setUInt(kBitsConfig, bits.flags());
    for (int i = 0; i < COUNT_PANELS; ++i) {
        if (PanelSearch *pan = arPanSearch[std::size_t(i)])
            pan->to_node(node->getCreateNode(kPanSearch, QStringLiteral("pan%1").arg(i)));
    }
}

void PanPreviewAsc::set_panel_from_outside(qel::XPanel *panel)
{
    qel::logDebug("PanPreviewAsc::set_panel_from_outside");
    if (!panel)
        qel::nullPointerHandling(__FILE__, __LINE__, "panel == NULL");
    // Places the layer button and the character-info edit on the caller's panel.
    btLayer = panel->createButtonIcon(
        QStringLiteral(" ") + qel::xt(QStringLiteral("Search Layer")), WindowBase::icon_path(QStringLiteral("layer.svg")));
    *btLayer += [this] {
        qel::logDebug("PanPreviewAsc::set_panel_from_outside, AHA");
        sub_menu_filter();
    };
    editCharInfo = panel->createLineEdit(QString());
    editCharInfo->setReadOnly(true);
    editCharInfo->setFont(qel::XTools::getMonoFont(14));
    editCharInfo->setMinimumWidth(400);
    // From now on every change of the bits reapplies them, and the call below applies the current
    // ones once.
    bits.listenerGui += [this](qel::AtomicBits &) { apply_bits(); };
    apply_bits();
}

void PanPreviewAsc::sub_menu_filter()
{
    qel::logDebug("PanPreviewAsc::sub_menu_filter");
    qel::XMenu menu;
    fill_switch_menu(menu);
    qel::XNestedLoop::exec(menu, QCursor::pos(), this);
}

void PanPreviewAsc::fill_switch_menu(qel::XMenu &menu)
{
    menu.setToolTipsVisible(true);
    for (const auto &entry : kSwitches) {
        if (entry.bit == 0) {
            menu.addSeparator();
            continue;
        }
        const std::uint32_t bit = entry.bit;
        // A checkable entry that opens in the bit's current state; its id is the bit.
        qel::XAction *action = menu.createAction(qel::xt(QString::fromLatin1(entry.title)), true, bits.isFlag(bit));
        action->setID(int(bit));
        if (entry.tooltip)
            action->setToolTip(qel::xt(QString::fromLatin1(entry.tooltip)));
        QAction *qaction = action;
        *action += [this, bit, qaction] { bits.set_flag(bit, qaction->isChecked(), true, true); };
    }
    *menu.createAction(qel::xt(QStringLiteral("Reset All"))) += [this] { bits.set_flags(0, true); };
}

void PanPreviewAsc::apply_bits()
{
    if (!textView)
        return;
    held.set_wrap(bits.isFlag(BIT_WRAP));
    held.set_ruler(bits.isFlag(BIT_RULER));
    panNavi->setVisible(bits.isFlag(BIT_NAVIGATION));
    qel::find::XRamLayer &over = textView->layerMouseOver();
    for (const auto &pair : kMouseOver) {
        const bool on = bits.isFlag(pair.bit);
        // An enabled category gets a single placeholder mark at (-1, -1) only when it has none
        // yet, so repeated calls add no duplicates; on_mouse_over moves its range later. A
        // disabled category loses every mark it has.
        if (on && !over.contains_mark(pair.category)) {
            qel::find::XRam mark(-1, -1, pair.category);
            mark.color = qel::find::XRam::COLOR_BG_DEFAULT;
            mark.active = false;
            over.add_mark(mark);
        } else if (!on) {
            while (over.contains_mark(pair.category))
                over.remove_mark(pair.category);
        }
    }
    over.adapt_layers_order();
    textView->viewport()->update();
    // Row i's visibility comes from searchBits[i], so this needs COUNT_PANELS to be at most three.
    const std::uint32_t searchBits[] = {BIT_SEARCH_1, BIT_SEARCH_2, BIT_SEARCH_3};
    for (int i = 0; i < COUNT_PANELS; ++i)
        arPanSearch[std::size_t(i)]->setVisible(bits.isFlag(searchBits[i]));
    if (editCharInfo)
        editCharInfo->setVisible(bits.isFlag(BIT_MO_CHAR_INFO));
}

QString PanPreviewAsc::character_info(const qel::find::XRam &markChar) const
{
    if (!textView || !markChar.isValid())
        return QString();
    const QString text = textView->textFromMarkRam(markChar);
    // Only a text of exactly one QChar is described: a character outside the Basic Multilingual
    // Plane spans two and gives an empty line.
    if (text.size() != 1)
        return QString();
    qel::XUtf8_Info info;
    info.character = text.at(0);
    info.decode();
    // The character, its info text, its HTML form and the mark's start with thousands grouping
    // from format1000.
    return qel::xformat("$  $  $ byte-pos:$", text, info.toString(), info.toHTML(), qel::format1000(markChar.start));
}

void PanPreviewAsc::on_mouse_over(const qel::viewText::MouseOverMark &record)
{
    // Stored even before ini has run.
    mouseOverMark = record;
    if (!textView)
        return;
    for (qel::find::XRam &mark : textView->layerMouseOver()) {
        // Range, colour and active state come from the record's mark of the same category; marks
        // of other categories keep theirs.
        if (const qel::find::XRam *from = markOfCategory(record, mark.category)) {
            mark.start = from->start;
            mark.end = from->end;
            mark.color = from->color;
            mark.active = from->active;
        }
    }
    textView->viewport()->update();
    if (bits.isFlag(BIT_MO_CHAR_INFO) && editCharInfo) {
        const QString line = character_info(record.markChar);
        // An empty info keeps the line shown before.
        if (!line.isEmpty())
            editCharInfo->setText(line);
    }
}

PanelSearch *PanPreviewAsc::get_panel_search(unsigned panelNo) const
{
    // An out-of-range panel number gets row 0 after an ERROR line, so callers always get a row.
    if (panelNo >= arPanSearch.size()) {
        qel::logError("PanPreviewAsc::get_panel_search, panel_no >= ar.size(), return first panel!");
        return arPanSearch[0];
    }
    return arPanSearch[panelNo];
}

qel::find::XRamLayer *PanPreviewAsc::active_layer()
{
    // By id, never by address: adding a layer moves the group's layers.
    if (!textView || m_idLayerActive < 0 || !textView->layerGroupSearch().contains_layer(std::uint32_t(m_idLayerActive)))
        return nullptr;
    return &textView->layerGroupSearch().layer_by_ID(std::uint32_t(m_idLayerActive));
}

qel::find::XRamLayer &PanPreviewAsc::create_layer(std::uint32_t id)
{
    qel::find::XRamLayerGroup &group = textView->layerGroupSearch();
    // Adds the layer enabled only when missing; the second check reports a layer that still is not
    // there.
    if (!group.contains_layer(id))
        group.add_layer(id, true).set_enabled(true);
    if (!group.contains_layer(id))
        qel::nullPointerHandling(__FILE__, __LINE__, "pLayerActive == NULL");
    return group.layer_by_ID(id);
}

void PanPreviewAsc::set_slider_color(const QColor &colour)
{
    slider->setStyleSheet(slider_style(colour.name()));
}

bool PanPreviewAsc::is_searching(int slot) const
{
    // A slot is busy from start_find until on_found takes the job or stop_find drops it.
    return slot >= 0 && slot <= SLOT_DIRECT && m_jobs[std::size_t(slot)] != nullptr;
}

void PanPreviewAsc::stop_find(int slot)
{
    std::shared_ptr<Job> &job = m_jobs[std::size_t(slot)];
    if (job)
        job->control.cancel.store(true);
    // The pool task holds its own reference, so the Job lives until the task ends even after this
    // reset.
    job.reset();
}

void PanPreviewAsc::start_find(int slot, const qel::find::XContentFilter &filter)
{
    // Stopping the slot's earlier job first means only the newest search of a slot can deliver.
    stop_find(slot);
    auto job = std::make_shared<Job>();
    job->file = held.file_info();
    job->filter = filter;
    m_jobs[std::size_t(slot)] = job;
    // Made here, on the GUI thread: the pool thread never touches the panel.
    std::function<void()> deliver = m_alive.guard([this, slot, job] { on_found(slot, job); });
    // Cancellation is checked before the find, inside it through the control, and again before
    // delivery.
    qel::XThreadPool::start_function_global([job, deliver] {
        if (!job->control.isCancelled())
            job->result = Sorvik::find(job->file, job->filter, &job->control);
        if (!job->control.isCancelled())
            qel::XTools::run_in_gui_thread(deliver);
    });
}

void PanPreviewAsc::on_found(int slot, const std::shared_ptr<Job> &job)
{
    // A newer search of the slot, or a stop, drops this one.
    if (m_jobs[std::size_t(slot)] != job || job->control.isCancelled())
        return;
    // The slot is freed before the marks are shown, so is_searching turns false here.
    m_jobs[std::size_t(slot)].reset();
    qel::find::XRamLayer &marks = job->result.ramLayer;
    if (slot == SLOT_DIRECT) {
        if (!marks.isValid())
            qel::logDebug("PanPreviewAsc::on_direct_mark_search - NIX");
        // Direct results always go to row 2's layer. Its pattern and count are cleared, and with
        // full set to false they and the slider range are not set again.
        clear_search_layer(arPanSearch[2]);
        show_marks(std::move(marks), job->filter, 2, false);
        return;
    }
    PanelSearch *pan = arPanSearch[std::size_t(slot)];
    clear_search_layer(pan);
    show_marks(std::move(marks), job->filter, slot, true);
}

void PanPreviewAsc::on_search(PanelSearch *panel)
{
    if (!panel)
        qel::nullPointerHandling(__FILE__, __LINE__, "panSearch == NULL");
    // A hidden regex button means a plain pattern even if it is checked.
    const bool regEx = panel->btRegEx->isVisible() && panel->btRegEx->isChecked();
    qel::logDebug("PanPreviewAsc::on_search, $", panel->toString());
    qel::logDebug("PanPreviewAsc::on_search, regEx:$", regEx);
    // A pattern of only spaces trims to empty and starts nothing.
    const QString pattern = panel->comboPattern->currentText().trimmed();
    if (pattern.isEmpty()) {
        qel::logDebug("PanPreviewAsc::on_search, search for text but text ist empty");
        return;
    }
    qel::find::XContentFilter filter;
    filter.scope = qel::find::XContentFilter::Scope(panel->comboScope->selected());
    // On an invalid expression the combo box flashes for 600 ms and nothing starts.
    if (!filter.createSymbols(pattern, regEx)) {
        qel::logWarn("PanPreviewAsc::on_search, problems with expression '$'", pattern);
        qel::XTools::flash_combobox_editable(panel->comboPattern, kFlashMs);
        return;
    }
    // The count says that a search runs until its marks arrive.
    panel->labelCount->setText(QStringLiteral("..."));
    // The row's index is its slot.
    start_find(panel->index(), filter);
}

void PanPreviewAsc::update_search_results(
    const qel::find::XRamLayer &result, const qel::find::XContentFilter &filter, int index)
{
    // Copies the layer, since show_marks takes its argument over.
    show_marks(qel::find::XRamLayer(result), filter, index, true);
}

void PanPreviewAsc::show_marks(
    qel::find::XRamLayer &&result, const qel::find::XContentFilter &filter, int index, bool full)
{
    if (!textView)
        return;
    // A negative index is clamped to row 0; an index that is too large falls back to row 0 in
    // get_panel_search.
    PanelSearch *pan = get_panel_search(unsigned(std::max(0, index)));
    const std::uint32_t id = pan->layer_id();
    qel::find::XRamLayer *layer = &create_layer(id);
    // With no hits the navigation is disabled and no marks move; a full update still records the
    // filter and a count of 0.
    if (!result.isValid()) {
        qel::logDebug("PanelResults::on_jump_to_result, NIX");
        panNavi->setEnabled(false);
        if (full) {
            pan->set_content_filter(filter);
            pan->set_hit_count(0);
        }
        return;
    }
    panNavi->setEnabled(true);
    m_idLayerActive = int(id);
    held.set_XRamLayer(layer);
    layer->clear();
    // With a cap of 1000 and 1500 hits, 1000 marks are kept, the count shown is 1000 and the
    // slider maximum is 999.
    const std::uint64_t cap = qel::find::XContentFilter::markCap();
    std::uint64_t count = result.size();
    if (count > cap) {
        qel::logWarn("PanPreviewAsc::update_search_results, $ hits, $ kept", count, cap);
        count = cap;
    }
    const std::uint32_t colour = pan->color().rgba();
    // The marks move over: a fresh copy of a million marks would fault in
    // its pages on the GUI thread.
    std::vector<qel::find::XRam> &marks = result.arMarkRam;
    // Truncates to the capped count before the colour loop, so no dropped mark is touched.
    marks.resize(std::size_t(count));
    for (qel::find::XRam &mark : marks) {
        mark.color = colour;
        mark.active = false;
    }
    layer->arMarkRam = std::move(marks);
    layer->set_color_background(colour);
    layer->set_active_mark_first();
    textView->viewport()->update();
    // The slider runs reversed: with 10 marks the maximum is 9, and value 9 selects mark 0.
    // setValue sends nothing when the value does not change, so in that case the handler is called
    // directly.
    const int maximum = int(count) - 1;
    if (full) {
        pan->set_content_filter(filter);
        pan->add_to_history(filter.expression);
        textView->setFocus();
        pan->set_hit_count(count);
        qel::logDebug("PanPreviewAsc::update_search_results");
        slider->setMaximum(maximum);
        if (slider->value() == maximum)
            on_slider_find_res_val_changed(maximum);
        else
            slider->setValue(maximum, true);
    }
    // Both delayed steps are guarded, so they are dropped once the panel is destroyed.
    qel::XTools::run_in_gui_thread(m_alive.guard([this] { scroll_to_active(); }), kDelayScrollMs);
    qel::XTools::run_in_gui_thread(m_alive.guard([this] {
        // The colour of the layer active by then: a colour chosen meanwhile wins.
        slider->setEnabled(true);
        const int panelNo = m_idLayerActive - int(qel::PreviewAscii::SEARCH_LAYER_DEFAULT);
        if (panelNo >= 0 && panelNo < COUNT_PANELS && active_layer())
            set_slider_color(arPanSearch[std::size_t(panelNo)]->color());
    }),
        kDelaySliderMs);
}

void PanPreviewAsc::scroll_to_active()
{
    qel::find::XRamLayer *layer = active_layer();
    if (!layer)
        return;
    if (const qel::find::XRam *mark = layer->active_mark())
        textView->scrollToRam(*mark);
}

void PanPreviewAsc::on_slider_find_res_val_changed(int value)
{
    qel::find::XRamLayer *layer = active_layer();
    if (!layer) {
        qel::logError("PanPreviewAsc::on_slider_find_res_val_changed, ramLayerSearch == nullptr");
        return;
    }
    // Reversed mapping: with maximum 9, value 2 selects mark 7. A value that falls outside the
    // layer is ignored.
    const std::int64_t index = std::int64_t(slider->maximum()) - value;
    if (index < 0 || std::uint64_t(index) >= layer->size())
        return;
    // Cleared first, so only one mark is active.
    layer->clear_active_mark();
    layer->set_active_mark_index(std::uint64_t(index));
    textView->viewport()->update();
    textView->scrollToRam(layer->arMarkRam[std::size_t(index)]);
}

void PanPreviewAsc::on_mark_to_top(bool top)
{
    qel::find::XRamLayer *layer = active_layer();
    if (!layer) {
        qel::logError("PanPreviewAsc::on_mark_to_top");
        return;
    }
    layer->clear_active_mark();
    if (top)
        layer->set_active_mark_first();
    else
        layer->set_active_mark_last();
    textView->viewport()->update();
    scroll_to_active();
    // The slider follows the new active mark.
    adapt_slider_navi_pos();
}

void PanPreviewAsc::on_mark_increment(bool backward)
{
    qel::find::XRamLayer *layer = active_layer();
    if (!layer) {
        qel::logError("PanPreviewAsc::on_mark_increment");
        return;
    }
    layer->move_active_mark_index(backward);
    textView->viewport()->update();
    scroll_to_active();
    adapt_slider_navi_pos();
}

void PanPreviewAsc::adapt_slider_navi_pos()
{
    qel::find::XRamLayer *layer = active_layer();
    if (!layer) {
        qel::logError("PanPreviewAsc::adapt_slider_navi_pos");
        return;
    }
    const std::int64_t index = layer->active_mark_index();
    // No active mark (-1), or one beyond the slider range, leaves the slider where it is.
    if (index >= 0 && index <= slider->maximum())
        slider->set_value_revers(int(index), false);
}

void PanPreviewAsc::adapt_slider_to_layer(const QColor &colour)
{
    qel::find::XRamLayer *layer = active_layer();
    if (!layer)
        qel::nullPointerHandling(__FILE__, __LINE__, "ramLayerSearch == NULL");
    set_slider_color(colour);
    // Capped as in show_marks, so the range matches the kept marks. An empty layer gives maximum 0
    // and disables the slider and the navigation.
    const int count = int(std::min<std::uint64_t>(layer->size(), qel::find::XContentFilter::markCap()));
    {
        // The range follows the layer without walking its hits.
        const QSignalBlocker block(slider);
        slider->setMaximum(std::max(0, count - 1));
    }
    slider->setEnabled(count > 0);
    panNavi->setEnabled(count > 0);
    const std::int64_t index = layer->active_mark_index();
    if (index >= 0 && index < count)
        slider->set_value_revers(int(index), false);
}

void PanPreviewAsc::set_layer_color(PanelSearch *panel, const QColor &colour)
{
    if (!panel)
        qel::nullPointerHandling(__FILE__, __LINE__, "panSearch == NULL");
    qel::find::XRamLayerGroup &group = textView->layerGroupSearch();
    if (!group.contains_layer(panel->layer_id())) {
        // No search yet in this row: nothing to activate or paint.
        qel::logDebug("PanPreviewAsc::set_layer_color, no layer $", panel->layer_id());
        return;
    }
    // A plain click passes the current colour, so it only makes this row's layer active and
    // repaints it.
    m_idLayerActive = int(panel->layer_id());
    qel::find::XRamLayer *layer = active_layer();
    if (!layer)
        qel::nullPointerHandling(__FILE__, __LINE__, "ramLayerSearch == NULL");
    const std::uint32_t argb = colour.rgba();
    layer->set_color_background(argb);
    // Each mark carries its own colour from show_marks, so every mark is recoloured along with the
    // layer background.
    for (qel::find::XRam &mark : *layer)
        mark.color = argb;
    held.set_XRamLayer(layer);
    textView->viewport()->update();
    adapt_slider_to_layer(colour);
}

void PanPreviewAsc::on_layer_changed(int id)
{
    qel::logDebug("PanPreviewAsc::on_layer_changed, id:$", id);
    // The layer id SEARCH_LAYER_DEFAULT + 1 maps to row 1; ids outside the rows are logged and
    // ignored.
    const int panelNo = id - int(qel::PreviewAscii::SEARCH_LAYER_DEFAULT);
    if (panelNo < 0 || panelNo >= COUNT_PANELS) {
        qel::logError("PanPreviewAsc::on_layer_changed, panel_no:$ !!!", panelNo);
        return;
    }
    m_idLayerActive = id;
    qel::logDebug("PanPreviewAsc::on_layer_changed, panel_no:$", panelNo);
    if (active_layer())
        adapt_slider_to_layer(arPanSearch[std::size_t(panelNo)]->color());
}

void PanPreviewAsc::clear_search_layer(PanelSearch *panel)
{
    if (!panel || !textView)
        return;
    // Empties this row's layer, pattern and count, and returns the handle to the neutral colour.
    textView->layerGroupSearch().clear(std::int32_t(panel->layer_id()));
    panel->comboPattern->setCurrentText(QString());
    panel->labelCount->setText(QString());
    set_slider_color(COLOR_HANDLE_NONE);
    textView->viewport()->update();
}

void PanPreviewAsc::on_direct_mark_search(const QString &text)
{
    // Runs only in pattern-selection mode and with a non-empty text: a literal quoted pattern, no
    // regex, scoped to the paragraph.
    if (!patternSelectionMode.get() || text.isEmpty())
        return;
    qel::find::XContentFilter filter;
    filter.scope = qel::find::XContentFilter::Paragraph;
    if (!filter.createSymbols(QLatin1Char('"') + text + QLatin1Char('"'), false)) {
        qel::logDebug("PanPreviewAsc::on_direct_mark_search, problems");
        return;
    }
    start_find(SLOT_DIRECT, filter);
}

void PanPreviewAsc::clear_direct_marks()
{
    // While the mode is on, direct marks stay; once it is off, the direct job stops and row 2 is
    // cleared.
    if (patternSelectionMode.get())
        return;
    stop_find(SLOT_DIRECT);
    clear_search_layer(arPanSearch[2]);
}

} // namespace sorvik
