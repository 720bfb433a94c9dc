#pragma once

#include "qel/BaseExport.h"

#include <QString>

namespace qel {

// The framework's source folder (the first folder above the application's
// folder whose path ends in "qel") and its "data" subfolder, for tests and
// developer runs. Nothing walks up unless one of these is called.
class BASE_EXPORT QelResource
{
public:
    QelResource() = delete;
    static QString getQelSourcePath();
    static QString getQelSourceDataPath();
    static QString buildQelPath(const QString &relativePath);
    static QString buildQelDataPath(const QString &relativePath);
    // The file's bytes up to the first zero byte, as Latin-1; empty when it cannot be read.
    static QString load(const QString &relativePath);
    static QString loadQelData(const QString &relativePath);
    // The walk up from a given folder (getQelSourcePath starts at the application's folder).
    static QString findQelPathFrom(const QString &startFolder);
};

} // namespace qel
