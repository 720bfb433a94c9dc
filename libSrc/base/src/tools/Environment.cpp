#include "qel/Environment.h"

#include <QSysInfo>

namespace qel {

QString getOSVersion()
{
    return QSysInfo::prettyProductName() + QStringLiteral(", kernel ") + QSysInfo::kernelVersion() + QStringLiteral(" ")
        + QSysInfo::currentCpuArchitecture();
}

} // namespace qel
