#pragma once

// Version and build stamp of the core library, and the hook through which the
// framework asks for a library's name by id (bound to
// QelLibraries::libNameByIdent at load; a program may bind its own).

#include "qel/BaseExport.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace qel {

class BASE_EXPORT QelVersion
{
public:
    QelVersion() = delete;

    // The version text, followed by the suffix when the suffix is not empty.
    static QString getVersion();
    static QString getTimestamp_Date();
    static QString getTimestamp_Time();
    static double getVersionNumber();
    // "qel <version> <date> <time>", without the suffix.
    static QString all();

    // Defined in the library's load-time unit, in its set-up order.
    static QString version;
    static QString versionSuffix;
    static QString timestampDate;
    static QString timestampTime;
    static const double versionNumber;
    static std::function<const char *(uint32_t)> getQelLibName;
};

} // namespace qel
