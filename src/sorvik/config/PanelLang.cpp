/*
 * Fills a vertical scroll panel with one PanelMessage row per message of a language table and
 * moves the focus from row to row as edits end. set_lang_root clears the old table's bindings,
 * throws the old rows away and builds new, unbound ones. Rows bind themselves once they make their
 * fields, which happens when they are painted or when the view-change listener reaches them.
 * edit_next relies on rows() returning the rows in layout order.
 */
#include "config/PanelLang.h"

#include "config/PanelMessage.h"
#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/vistra/XPlainTextEdit.h"
#include "qel/vistra/XScrollArea.h"
#include "qel/vistra/XVScrollPanel.h"

#include <QLayout>

#include <algorithm>

namespace sorvik {

namespace {

const QString kMessage = QStringLiteral("Message");
const QString kEnglish = QStringLiteral("en");

// Only the first <en> child counts: a message whose English text is blank or only whitespace, say
// "  ", gets no row.
bool hasEnglishText(const qel::XNode *message)
{
    for (const qel::XNode *child : message->children()) {
        if (child->getType() == kEnglish)
            return !child->getText().trimmed().isEmpty();
    }
    return false;
}

} // namespace

PanelLang::PanelLang()
    : qel::XPanel(Qt::Vertical)
{
    m_scroll = add(new qel::XVScrollPanel(), true);
    m_scroll->setBetweenEvents(500);
    m_scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    // Rows scrolled into view make their fields here, so a row is bound before the user can reach
    // it; rows never seen stay empty and unbound.
    m_scroll->listenerViewChanged += [this]() {
        for (QWidget *w : m_scroll->get_visible_components()) {
            if (auto *row = dynamic_cast<PanelMessage *>(w))
                row->ensure_fields();
        }
    };
}

PanelLang::~PanelLang() = default;

std::vector<PanelMessage *> PanelLang::rows() const
{
    std::vector<PanelMessage *> out;
    const qel::XPanel *inner = m_scroll->panelChildren();
    // Layout order is the table's order, which edit_next uses to find the following row; the
    // spacer and any other widgets that are not rows are skipped.
    for (int i = 0; i < inner->countChildren(); ++i) {
        if (auto *row = dynamic_cast<PanelMessage *>(inner->widgetAt(i)))
            out.push_back(row);
    }
    return out;
}

void PanelLang::edit_next(PanelMessage *row)
{
    const std::vector<PanelMessage *> all = rows();
    const auto at = std::find(all.begin(), all.end(), row);
    // Example: with rows A, B and C, an ended edit in B focuses C; in C, or in a row no longer
    // listed, the focus is only cleared.
    if (at == all.end() || at + 1 == all.end()) {
        row->editTranslation()->clearFocus();
        return;
    }
    // editTranslation makes the next row's fields if it has none yet, so the row can take the
    // focus even if it was never painted.
    qel::XPlainTextEdit *next = (*(at + 1))->editTranslation();
    next->setFocus(Qt::TabFocusReason);
    m_scroll->scrollArea()->ensureWidgetVisible(next);
}

void PanelLang::set_lang_root(qel::XNode *table, const QString &lang)
{
    // The elements must not point at fields that are about to go.
    if (m_table)
        m_table->remove_all_pointer();
    m_table = table;
    qel::XPanel *inner = m_scroll->panelChildren();
    inner->removeAll(true);
    if (!table)
        return;
    qel::logDebug("PanelLang::set_lang_root, lang:'$', ar msg:$", lang, table->getCountTypedChildren(kMessage));
    // Built hidden, so that thousands of rows lay out once, not once each.
    const bool hidden = inner->isHidden();
    inner->setHidden(true);
    // Straight into the layout: the panel's own add looks for the widget
    // among those it holds first, which over thousands of rows adds up.
    QLayout *layout = inner->layout();
    for (qel::XNode *message : table->children()) {
        if (message->getType() != kMessage || !hasEnglishText(message))
            continue;
        auto *row = new PanelMessage();
        row->onEditEnded = [this](PanelMessage *ended) { edit_next(ended); };
        layout->addWidget(row);
        row->set_message(message, lang);
    }
    inner->createSpacer();
    inner->setHidden(hidden);
}

} // namespace sorvik
