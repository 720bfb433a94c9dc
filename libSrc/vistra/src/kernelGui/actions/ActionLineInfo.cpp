#include "qel/vistra/ActionLineInfo.h"

#include "qel/Logger.h"

#include <QKeySequence>

#include <atomic>

namespace qel {

namespace {
std::atomic<unsigned> infoLineCounter{0};
} // namespace

ActionLineInfo::ActionLineInfo(QWidget *owner)
    : XAction(owner, QStringLiteral("qel.tools.log.line.info"), QKeySequence(Qt::CTRL | Qt::Key_I))
{
}

void ActionLineInfo::doAction()
{
    logInfo("-------------------------[info line $]---------------------------------", ++infoLineCounter);
}

} // namespace qel
