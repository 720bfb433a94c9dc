#pragma once

#include <cstdint>

namespace kit {

// Counts the calls of the stat family (stat, lstat, statx, fstatat and their
// 64-bit forms) the whole program makes while the object lives, on every
// thread: whatever asks for a file's size, type or times by its path (a
// QFileInfo, a plain stat) comes down to one of them, also on a helper thread
// the code under test starts and joins. The calling thread's own share is kept
// apart, so a failure can say where the calls were made. A test that counts
// must see no other work of its program run meanwhile (an earlier test's pool
// threads that still read). Calls on an open file (fstat) are not counted:
// they need no path.
//
// The counting versions live in the test program itself, which the dynamic
// linker prefers to the C library's for every library (Qt included); they
// pass each call on to the C library's own.
class StatCalls
{
public:
    StatCalls();

    // The calls of every thread since construction.
    std::int64_t count() const;

    // Those the constructing thread made.
    std::int64_t onThisThread() const;

private:
    std::int64_t m_start;
    std::int64_t m_startHere;
};

} // namespace kit
