#pragma once

#include "win/PanPreview.h"

#include "qel/AtomicBits.h"
#include "qel/XLivenessToken.h"
#include "qel/XPropBool.h"
#include "qel/vistra/MouseOverMark.h"
#include "qel/vistra/PreviewAscii.h"

#include <QColor>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

namespace qel {
class XButton;
class XLineEdit;
class XMenu;
class XNode;
class XSlider;
namespace find {
class XContentFilter;
class XRamLayer;
} // namespace find
namespace viewText {
class XTextView;
}
} // namespace qel

namespace sorvik {

class PanelSearch;

// The text tab of the details window: the file in the text preview, three
// search rows that each paint their hits as a coloured layer (ids 1000 to
// 1002), a column with a slider and four buttons that walk the hits of the
// active layer, marks that follow the mouse, and a pattern mode in which a
// selected text marks all its occurrences in layer 1002. The switches live
// in `bits` and are saved as "bitsConfig".
//
// Searches run on the process-wide pool with their own copy of the query; the
// marks come back to the GUI thread and are dropped when a newer search of the
// same layer started meanwhile or the panel is gone. GUI thread.
class PanPreviewAsc : public PanPreviewOf<qel::PreviewAscii>
{
public:
    enum Bits : std::uint32_t {
        BIT_RULER = 2,
        BIT_WRAP = 4,
        BIT_NAVIGATION = 8,
        BIT_MO_CHAR = 16,
        BIT_MO_CHAR_INFO = 32,
        BIT_MO_WORD = 64,
        BIT_MO_LINE = 128,
        BIT_MO_SENTENCE = 256,
        BIT_MO_PARAGRAPH = 512,
        BIT_SEARCH_1 = 1024,
        BIT_SEARCH_2 = 2048,
        BIT_SEARCH_3 = 4096,
    };
    // Ruler, navigation and the first search row.
    static constexpr std::uint32_t BITS_DEFAULT = 1034;
    static constexpr int COUNT_PANELS = 3;
    // Selections longer than this are not offered to the search rows.
    static constexpr int COPY_MAX_CHARS = 88;
    static const QColor COLOR_HANDLE_NONE;

    PanPreviewAsc();
    ~PanPreviewAsc() override;

    QString type_as_string() const override { return QStringLiteral("PanPreviewAsc"); }
    void ini() override;
    // The search of the row whose pattern field has the keyboard focus.
    void search() override;
    void on_zoom(bool flagZoom) override;

    void from_node(qel::XNode *node);
    void to_node(qel::XNode *node) const;
    // The layer button and the character line go into a panel of the window.
    void set_panel_from_outside(qel::XPanel *panel);
    // Shows the hits in layer 1000 + index, the first one active and in view.
    void update_search_results(
        const qel::find::XRamLayer &result, const qel::find::XContentFilter &filter, int index);
    // While the pattern mode is on: every occurrence of the text in layer 1002.
    void on_direct_mark_search(const QString &text);
    // While the pattern mode is off: empties layer 1002.
    void clear_direct_marks();
    // Index 3 or more is logged and gives the first row.
    PanelSearch *get_panel_search(unsigned panelNo) const;

    void on_search(PanelSearch *panel);
    // Slider value v is hit (maximum - v): the top of the slider is the first hit.
    void on_slider_find_res_val_changed(int value);
    // true: first hit, false: last hit.
    void on_mark_to_top(bool top);
    // true: previous hit, false: next hit; stops at the ends.
    void on_mark_increment(bool backward);
    void adapt_slider_navi_pos();
    void set_layer_color(PanelSearch *panel, const QColor &colour);
    void on_layer_changed(int id);
    void clear_search_layer(PanelSearch *panel);
    void apply_bits();
    void on_mouse_over(const qel::viewText::MouseOverMark &record);
    // Opens the switch menu at the mouse.
    void sub_menu_filter();
    // The switch entries (bit as action id) and "Reset All".
    void fill_switch_menu(qel::XMenu &menu);
    // The two "copy to search" entries of the text's context menu.
    void fill_copy_entries(qel::XMenu &menu, const QString &selection);
    // The character line for a one-character mark; empty otherwise.
    QString character_info(const qel::find::XRam &markChar) const;

    // The slider's sheet with the handle in that colour.
    static QString slider_style(const QString &handleColour);
    // Whether a search of that row (3: the pattern mode) is on its way.
    bool is_searching(int slot) const;
    // The layer the navigation walks, or null.
    qel::find::XRamLayer *active_layer();

    qel::AtomicBits bits{BITS_DEFAULT};
    qel::viewText::XTextView *textView = nullptr;
    qel::XPanel *panNavi = nullptr;
    qel::XSlider *slider = nullptr;
    qel::XButton *btFirst = nullptr;
    qel::XButton *btPrevious = nullptr;
    qel::XButton *btNext = nullptr;
    qel::XButton *btLast = nullptr;
    qel::XButton *btLayer = nullptr;
    qel::viewText::MouseOverMark mouseOverMark;
    qel::XLineEdit *editCharInfo = nullptr;
    std::array<PanelSearch *, COUNT_PANELS> arPanSearch{};
    qel::XPropBool patternSelectionMode{false};

private:
    struct Job;
    static constexpr int SLOT_DIRECT = COUNT_PANELS;

    qel::find::XRamLayer &create_layer(std::uint32_t id);
    void set_slider_color(const QColor &colour);
    // Colour, range, enabled state and position of the slider from the layer.
    void adapt_slider_to_layer(const QColor &colour);
    void scroll_to_active();
    // Shows marks found for a row: with `full` as a search of that row, else
    // as the pattern mode's marks.
    void show_marks(qel::find::XRamLayer &&result, const qel::find::XContentFilter &filter, int index, bool full);
    // Runs the query over the shown file on the pool; a running search of the
    // same slot is stopped and its result dropped.
    void start_find(int slot, const qel::find::XContentFilter &filter);
    void stop_find(int slot);
    void on_found(int slot, const std::shared_ptr<Job> &job);

    int m_idLayerActive = -1;
    std::array<std::shared_ptr<Job>, COUNT_PANELS + 1> m_jobs{};
    qel::XLivenessToken m_alive;
};

} // namespace sorvik
