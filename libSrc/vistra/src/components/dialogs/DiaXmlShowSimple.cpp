/*
 * A dialog with no parent that shows the whole text of one node in a plain text edit filling the
 * panel. Below it, a close button is pushed to the right by a spacer.
 */
#include "qel/vistra/DiaXmlShowSimple.h"

#include "qel/XNode.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XTextEdit.h"

#include <QBoxLayout>

namespace qel {

DiaXmlShowSimple::DiaXmlShowSimple() : XDialog(nullptr)
{
    XMainPanel *panel = createContentPanel(true);
    panel->setMargins(0, 0, 0, 0);
    m_text = panel->createTextEdit();
    m_text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The stretch factor applies only when the panel lays out with a box layout; otherwise the
    // expanding size policy alone lets the text grow.
    if (auto *box = dynamic_cast<QBoxLayout *>(panel->layout()))
        box->setStretchFactor(m_text, 1);
    XPanel *row = panel->createPanelHorizontal(false);
    row->setMargins(0, 0, 0, 0);
    row->createSpacer();
    *row->createButton(QStringLiteral("&close")) += [this] { close(); };
}

void DiaXmlShowSimple::setShowNode(const XNode *node)
{
    // A null node clears the view.
    m_text->setPlainText(node ? node->allAsString(0) : QString());
}

} // namespace qel
