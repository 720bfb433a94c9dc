#pragma once

#include <QString>

#include <cstdint>

namespace qel {
namespace xmem {

// How an atomic save ended: the step that failed (or Ok), the bytes written
// and the errno seen at the failure.
struct SaveResult
{
    enum Step { Ok, Open, Write, Short, Commit };
    Step step = Ok;
    std::uint64_t written = 0;
    int err = 0;
};

// Writes `count` bytes to a temporary file beside `name` that replaces it only
// when every byte was written; the old file is intact after any failure.
SaveResult saveAtomically(const QString &name, const char *data, std::uint64_t count);

} // namespace xmem
} // namespace qel
