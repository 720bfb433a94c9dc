/*
 * Reports the version fields held by the class. getVersion appends the suffix only when one is
 * set, while all() joins the name, the plain version, the date and the time with spaces.
 */
#include "qel/QelVersion.h"

namespace qel {

QString QelVersion::getVersion()
{
    if (versionSuffix.isEmpty())
        return version;
    return version + versionSuffix;
}

QString QelVersion::getTimestamp_Date() { return timestampDate; }

QString QelVersion::getTimestamp_Time() { return timestampTime; }

double QelVersion::getVersionNumber() { return versionNumber; }

QString QelVersion::all()
{
    return QStringLiteral("qel ") + version + QLatin1Char(' ') + timestampDate + QLatin1Char(' ') + timestampTime;
}

} // namespace qel
