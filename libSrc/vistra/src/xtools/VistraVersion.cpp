/*
 * Gives the library's version string with its suffix, a fixed version number and the build date
 * and time. all() joins them into one line.
 */
#include "qel/vistra/VistraVersion.h"

#include "qel/xformat.h"

namespace qel {

QString VistraVersion::getVersion() { return strVersion + strVersionSuffix; }
double VistraVersion::getVersionNumber() { return 1.1144; }
QString VistraVersion::getTimestamp_Date() { return strBuildDate; }
QString VistraVersion::getTimestamp_Time() { return strBuildTime; }

QString VistraVersion::all()
{
    // Each $ is filled in order: version, date, time.
    return xformat("lib:Vistra $ - build at $ / $", getVersion(), strBuildDate, strBuildTime);
}

} // namespace qel
