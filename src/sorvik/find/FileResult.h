#pragma once

#include "qel/find/XRamLayer.h"

#include <QFileInfo>
#include <QString>

#include <cstdint>

namespace sorvik {

// One searched file with hits: the marks of the hits (UTF-8 byte ranges of
// the file) and the file. A value; its layer keeps no reader.
class FileResult
{
public:
    FileResult() = default;
    FileResult(qel::find::XRamLayer layer, const QFileInfo &file);

    qel::find::XRamLayer ramLayer;
    QFileInfo fi;

    std::uint64_t hits() const { return ramLayer.size(); }
    bool isValid() const { return ramLayer.isValid(); }
    // The number of hits, or "not-valid" without any.
    QString toString() const;
};

} // namespace sorvik
