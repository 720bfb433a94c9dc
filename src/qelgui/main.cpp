// qelgui: runs a registered context of the GUI library through the GUI runtime.
//
//   QELTESTING=X qelgui <context> [--closeAfterMs N] [--key value ...]
//   qelgui                          lists the registered contexts
//   qelgui --HELP                   the runtime's help box

#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/KernelGUIConfig.h"
#include "qel/vistra/XRuntime.h"

#include <QTimer>
#include <QWidget>

namespace {

// With --closeAfterMs N every window and box of the run is closed N ms after
// it shows, so demonstration contexts end on their own (tests, screenshots).
bool closeAfter(qel::KernelGUI &kernel)
{
    const int ms = kernel.getInt(QStringLiteral("closeAfterMs"), 0);
    if (ms <= 0)
        return true;
    auto *timer = new QTimer(&kernel);
    QObject::connect(timer, &QTimer::timeout, []() {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            modal->close();
            return;
        }
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window->isVisible())
                window->close();
        }
    });
    timer->start(ms);
    return true;
}

} // namespace

int main(int argc, char **argv, char **envp)
{
    qel::KernelGUIConfig::extraInitialization = closeAfter;
    return qel::XRuntime::runStandard(argc, argv, envp, QStringLiteral("qelvane"), QStringLiteral("vistra.contexts"));
}
