#include "qel/vistra/ActionHardQuitApplication.h"

#include "qel/Logger.h"
#include "qel/QelTime.h"

#include <QKeySequence>

#include <cstdlib>

namespace qel {

ActionHardQuitApplication::ActionHardQuitApplication(QWidget *owner)
    : XAction(owner, QString(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Q))
{
}

// Ends the process after a three-second countdown through std::abort, so no configuration is saved
// and no destructors run.
void ActionHardQuitApplication::doAction()
{
    // The object name is given only when triggered, since the constructor passes an empty id.
    setObjectName(QStringLiteral("qel.hardQuit"));
    Logger::printToCout("Hard quit application");
    Logger::printToCout("Without saving config");
    for (int n = 3; n > 0; --n) {
        Logger::printToCout(QStringLiteral("    ActionHardQuitApplication::doAction, waiting %1 sec now...").arg(n));
        xSleep(1000);
    }
    std::abort();
}

} // namespace qel
