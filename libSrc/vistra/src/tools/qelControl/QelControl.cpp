#include "qel/vistra/QelControl.h"

#include "qel/Logger.h"

namespace qel {

void QelControl::showControl(QWidget *)
{
    logInfo("QelControl::showControl, no control dialog in this build");
}

} // namespace qel
