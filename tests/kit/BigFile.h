#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

namespace kit {

// A file of `size` bytes that takes no disk space: holes read as zero bytes,
// and each piece is written at its offset. False when the file system cannot
// make it.
bool makeSparseFile(const QString &path, std::int64_t size,
                    const std::vector<std::pair<std::int64_t, QByteArray>> &pieces = {});

// Cuts a file to `size` bytes through its path, as another process would
// while the file is open or mapped here.
bool truncateFile(const QString &path, std::int64_t size);

} // namespace kit
