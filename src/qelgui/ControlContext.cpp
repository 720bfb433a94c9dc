// vistra.control: the control dialog over the running switches, shown without
// applying anything.
//   --tab N   the tab shown first (0 General, 1 Logger, 2 QEvent)

#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XDiaQelControl.h"
#include "qel/vistra/XTabWidget.h"

namespace {

int control(qel::KernelGUI &kernel)
{
    auto *dialog = new qel::XDiaQelControl(nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->resize(760, 420);
    const int tab = kernel.getString(QStringLiteral("tab"), QStringLiteral("0")).toInt();
    if (tab >= 0 && tab < dialog->getTabs()->count())
        dialog->getTabs()->setCurrentIndex(tab);
    dialog->show();
    return kernel.exec();
}

const qel::TestGuiContextAdder controlContext(
    control, QStringLiteral("vistra.control"), QStringLiteral("the control dialog, nothing applied; --tab N"));

} // namespace
