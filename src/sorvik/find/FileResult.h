#pragma once

#include "qel/find/XRamLayer.h"

#include <QFileInfo>
#include <QString>

#include <cstdint>
#include <type_traits>

namespace sorvik {

// One searched file with hits: the marks of the hits (UTF-8 byte ranges of
// the file) and the file. A value; its layer keeps no reader.
class FileResult
{
public:
    FileResult() = default;
    FileResult(qel::find::XRamLayer layer, const QFileInfo &file);
    FileResult(const FileResult &) = default;
    FileResult &operator=(const FileResult &) = default;
    // Moves that cannot throw: QFileInfo has no move constructor of its own,
    // and without these a growing vector of results copies every entry's
    // marks (an allocation each) instead of moving them.
    FileResult(FileResult &&other) noexcept;
    FileResult &operator=(FileResult &&other) noexcept;
    ~FileResult() = default;

    qel::find::XRamLayer ramLayer;
    QFileInfo fi;

    std::uint64_t hits() const { return ramLayer.size(); }
    bool isValid() const { return ramLayer.isValid(); }
    // The number of hits, or "not-valid" without any.
    QString toString() const;
};

// A vector of results grows by moving its entries only if they move without throwing.
static_assert(std::is_nothrow_move_constructible<FileResult>::value, "results move when a vector grows");

} // namespace sorvik
