#pragma once

#include "qel/vistra/XPanel.h"

#include <QString>

#include <vector>

namespace qel {
class XNode;
class XVScrollPanel;
} // namespace qel

namespace sorvik {

class PanelMessage;

// The scrolling list of the language editor: one row per message that has an
// English text, in the table's order; a row makes its text fields when it
// comes into view. GUI thread only.
class PanelLang : public qel::XPanel
{
public:
    PanelLang();
    ~PanelLang() override;

    // Rebuilds the rows for the table's messages in the language; a null
    // table leaves the list empty. Messages without English text get no row
    // and stay as they are.
    void set_lang_root(qel::XNode *table, const QString &lang);

    qel::XVScrollPanel *scrollPanel() const { return m_scroll; }
    std::vector<PanelMessage *> rows() const;
    // The row's edit ended (Return): the next row's translation takes the
    // focus and comes into view; after the last row the focus just leaves.
    void edit_next(PanelMessage *row);

private:
    qel::XVScrollPanel *m_scroll = nullptr;
    // The table the rows are bound to: its bindings go before the rows do.
    qel::XNode *m_table = nullptr;
};

} // namespace sorvik
