// vistra.split: two text editors divided by a bar; dragging it writes each
// step's percentage and limit state into the status label below. A double
// click on the bar flips the orientation; its context menu swaps or flips.

#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XPanelOldSplit.h"
#include "qel/vistra/XTextEdit.h"

namespace {

int split(qel::KernelGUI &kernel)
{
    auto *root = new qel::XPanel(Qt::Vertical);
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setWindowTitle(QStringLiteral("vistra.split"));
    auto *panel = root->add(new qel::XPanelOldSplit(true), true);
    panel->setWidgets(new qel::XTextEdit(QStringLiteral("Left side.\n\nDrag the bar to the right of this text, "
                                                        "double-click it to flip the orientation, "
                                                        "right-click it to swap the two sides.")),
        new qel::XTextEdit(QStringLiteral("Right side.")), 50.0f);
    auto *status = root->add(new qel::XLabel(QStringLiteral("drag the bar")), false);
    status->setSunken();
    status->setMinimumHeight(28);
    panel->listenerSplit += [status](qel::XSplitPanelEvent e) { status->setString(e.toString()); };
    root->resize(640, 400);
    root->show();
    return kernel.exec();
}

const qel::TestGuiContextAdder splitContext(split, QStringLiteral("vistra.split"),
    QStringLiteral("split panel of two text editors whose bar reports each drag step"));

} // namespace
