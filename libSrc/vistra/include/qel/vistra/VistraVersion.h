#pragma once

#include "qel/vistra/VistraExport.h"

#include <QString>

namespace qel {

// The GUI library's version text and build stamp.
class VISTRA_EXPORT VistraVersion
{
public:
    VistraVersion() = delete;

    // The version followed by the suffix.
    static QString getVersion();
    static double getVersionNumber();
    static QString getTimestamp_Date();
    static QString getTimestamp_Time();
    // "lib:Vistra <version> - build at <date> / <time>", the library's log-header line.
    static QString all();

    // Defined in the library's load-time unit, in its set-up order.
    static QString strVersion;
    static QString strVersionSuffix;
    static QString strBuildDate;
    static QString strBuildTime;
};

} // namespace qel
