/*
 * Console application object that joins QCoreApplication with Kernel and records the main thread's
 * id. Every event passes the kernel's filter before Qt delivers it, and quit is handed to the GUI
 * thread.
 */
#include "qel/KernelTerminal.h"

#include "qel/XThread.h"

namespace qel {

KernelTerminal::KernelTerminal(int &argc, char **argv, char **envp, bool insertPlaceholder)
    : QCoreApplication(argc, argv)
    , Kernel(argc, argv, envp, insertPlaceholder)
{
    mainThreadID = getCurrentThreadID();
}

KernelTerminal::~KernelTerminal() = default;

QString KernelTerminal::toString() const { return QStringLiteral("KernelTerminal"); }

int KernelTerminal::execute() { return QCoreApplication::exec(); }

bool KernelTerminal::notify(QObject *receiver, QEvent *event)
{
    // The filter's result is ignored; Qt's normal delivery and its return value follow.
    filterQelEvents(receiver, event);
    return QCoreApplication::notify(receiver, event);
}

void KernelTerminal::quit()
{
    qt::run_in_Gui_Thread([] { QCoreApplication::quit(); }, 0);
}

} // namespace qel
