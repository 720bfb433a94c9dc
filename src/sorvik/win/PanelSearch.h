#pragma once

#include "qel/vistra/XPanel.h"

#include <QColor>
#include <QString>

#include <cstdint>

namespace qel {
class XButton;
class XColorLabel;
class XComboBox;
class XLabel;
class XNode;
template <typename T>
class XTypedComboBox;
namespace find {
class XContentFilter;
}
} // namespace qel

namespace sorvik {

// One search-layer row of the text panel: the pattern with its history, the
// regular-expression switch, the layer's colour, the scope, the number of
// hits, a clear and a search button. It only holds the controls, their
// settings (a "PanSearch" node: "color" and "SearchHistory"/"pattern") and
// the history; the text panel searches and paints. GUI thread.
class PanelSearch : public qel::XPanel
{
public:
    PanelSearch();
    ~PanelSearch() override;

    // Builds the row for layer `index` (0 to 2); once.
    void setup(int index);
    // A null node ends the process ("nPanSearch == NULL").
    void from_node(qel::XNode *nPanSearch);
    void to_node(qel::XNode *nPanSearch) const;
    // Pattern text, scope and regular-expression switch of the filter.
    void set_content_filter(const qel::find::XContentFilter &filter);
    // A non-empty text not yet in the history (case-sensitive) is appended.
    void add_to_history(const QString &text);
    // Grouped in thousands ("1.234").
    void set_hit_count(std::uint64_t count);

    int index() const { return m_index; }
    // The layer of the text view this row drives.
    std::uint32_t layer_id() const { return 1000u + std::uint32_t(m_index); }
    QColor color() const;
    QString type_as_string() const override { return QStringLiteral("PanelSearch"); }
    QString toString() const override;

    // The standard colours of the three rows: green, yellow, cyan.
    static QColor default_color(int index);
    // The hit count's ground in the dark style.
    static const QColor COLOR_COUNT_DARK;

    qel::XComboBox *comboPattern = nullptr;
    qel::XButton *btRegEx = nullptr;
    qel::XLabel *labelCount = nullptr;
    qel::XColorLabel *labelColor = nullptr;
    qel::XButton *btClear = nullptr;
    qel::XButton *btSearch = nullptr;
    qel::XTypedComboBox<unsigned int> *comboScope = nullptr;

private:
    // At `at` on the screen.
    void on_pattern_menu(const QPoint &at);

    int m_index = 0;
};

} // namespace sorvik
