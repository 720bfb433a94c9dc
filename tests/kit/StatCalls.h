#pragma once

#include <cstdint>

namespace kit {

// Counts the calls of the stat family (stat, lstat, statx, fstatat and their
// 64-bit forms) the calling thread makes while the object lives: whatever
// asks for a file's size, type or times by its path (a QFileInfo, a plain
// stat) comes down to one of them. Calls on other threads do not count, so
// the pool's work and an earlier test's leftovers never add to it. Calls on an
// open file (fstat) are not counted: they need no path.
//
// The counting versions live in the test program itself, which the dynamic
// linker prefers to the C library's for every library (Qt included); they
// pass each call on to the C library's own.
class StatCalls
{
public:
    StatCalls();

    // The calls since construction.
    std::int64_t count() const;

private:
    std::int64_t m_start;
};

} // namespace kit
