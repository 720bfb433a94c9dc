// sorvik.settings: the settings dialog (600 x 400, centred) on a
// configuration record with the stored defaults (text extensions, hidden
// folders), opened on the tab N (0 General, 1 Tree, 2 Filter, 3 Text View).
// OK logs the result and changes nothing else.
//
//   QELTESTING=X sorvik sorvik.settings [--tab N] [--closeAfterMs N]

#include "config/DiaSorvikConfig.h"
#include "config/WinSorvikConfig.h"
#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XTabWidget.h"
#include "qel/vistra/XTools.h"

namespace sorvik {

namespace {

int settings(qel::KernelGUI &kernel)
{
    kernel.addOptionalKeys(QStringLiteral("tab,closeAfterMs"));
    qel::XNode node;
    node.setType(QStringLiteral("Config"));
    WinSorvikConfig record = gConfig;
    record.fromNode(&node);
    DiaSorvikConfig dialog;
    dialog.setup(record);
    const int tab = kernel.getInt(QStringLiteral("tab"), 0);
    if (tab >= 0 && tab < dialog.tabs->count())
        dialog.tabs->setCurrentIndex(tab);
    else
        qel::logWarn("sorvik.settings, no tab $, the first shows", tab);
    dialog.setBounds(50, 50, 600, 400);
    qel::XTools::centerOnScreen(&dialog);
    if (dialog.exec() == QDialog::Accepted) {
        qel::logDebug("sorvik.settings, accepted, font scale $", dialog.font_scale());
        dialog.get_cfg().print(0);
    }
    return 0;
}

const qel::TestGuiContextAdder settingsContext(settings, QStringLiteral("sorvik.settings"),
    QStringLiteral("The settings dialog on the program's configuration; --tab N opens tab N"));

} // namespace

} // namespace sorvik
