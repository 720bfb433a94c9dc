#pragma once

#include <QString>

#include <cstdint>

namespace kit {

// Counts of bytes read that do not depend on how long the reading took, for
// tests that prove a reader stopped early or never read a whole file.

// The bytes the calling thread has passed through read(2)-like calls so far
// (rchar of /proc/thread-self/io): every file, the holes of a sparse file
// included. Reads through a mapping are not counted. -1 when not known: a
// test checks KernelCounter::presentOrSkip(KernelCounter::ThreadIo) before it
// bounds a difference of two of these.
std::int64_t threadReadBytes();

// The page faults of the calling thread so far, minor and major: a read
// through a mapping of a file makes one at least every 64 KiB (the kernel's
// default fault-around) it touches. Allocations make them too.
std::int64_t threadPageFaults();

// The bytes of [from, to) of a file (to -1: its end) held in the page cache:
// what was read of it, through read(2) or a mapping, since it was written,
// in whole pages, read-ahead included. Memory pressure can only make it
// smaller. -1 when not known (the caller must own the file).
std::int64_t cachedFileBytes(const QString &path, std::int64_t from = 0, std::int64_t to = -1);

} // namespace kit
