#pragma once

#include <QString>

namespace sorvik {

// The program's version and build stamp, fixed at build time.
extern const QString strVersion;
// The compiler's build date ("Sep 11 2022") and time ("16:38:11").
extern const QString strBuildDate;
extern const QString strBuildTime;

QString getVersion();
// "Sorvik <version> - build at <date> / <time>": a line of the log header.
QString versionBanner();

} // namespace sorvik
