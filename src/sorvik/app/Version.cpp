#include "app/Version.h"

#include "qel/Logger.h"
#include "qel/xformat.h"

namespace sorvik {

const QString strVersion = QStringLiteral("1.00.14");
const QString strBuildDate = QStringLiteral(__DATE__);
const QString strBuildTime = QStringLiteral(__TIME__);

QString getVersion()
{
    return strVersion;
}

QString versionBanner()
{
    return qel::xformat("Sorvik $ - build at $ / $", strVersion, strBuildDate, strBuildTime);
}

namespace {

// Defined after the three texts in this file, so they exist when it runs.
const bool bannerRegistered = qel::XAdditionalLibInfos::addLibInfo(versionBanner(), false);

} // namespace

} // namespace sorvik
