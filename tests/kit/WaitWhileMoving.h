#pragma once

#include "kit/HangGuard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

class QProcess;

namespace kit {

// Waits for long work (a search of many GiB, a listing of a crowded folder, a
// child program) whose total time depends on the machine: no bound is put on
// it. Posted events of the calling thread run between the looks. Returns true
// once `done` holds; false only when `progress` (bytes read, rows, entries:
// the work's own count, never processor time, which a loop that goes round
// and round spends too) gave the same value for `stillMs`, which is a hang
// however slow or loaded the machine.
bool waitWhileMoving(
    const std::function<bool()> &done, const std::function<std::int64_t()> &progress, int stillMs = kit::kHangGuardMs);

// One count of work whose whole is known (the bytes of the files a search
// reads, the files it takes up, the entries of a folder, the rows sent to a
// list), with the name a failure gives it ("bytes read by the search").
struct Count
{
    std::function<std::int64_t()> progress;
    std::int64_t whole;
    const char *what;
};

// The same for work whose whole is known: it fails as soon as a count passes
// twice its whole, or as soon as a count goes down. Work that has done its
// whole twice over goes round again (the same file handed out for ever) and
// would never end, however busy it looks; so would work that starts afresh
// (a listing begun again from its first row), whose count falls before it
// reaches its whole. The work moves while any count moves;
// each count that can show the work going round (a small file read for ever
// adds few bytes, but a file each time) makes that show sooner. The failure
// names the count with both figures: the whole and where it got, or where
// it fell from and to.
::testing::AssertionResult waitForWhole(
    const std::function<bool()> &done, const std::vector<Count> &counts, int stillMs = kit::kHangGuardMs);
::testing::AssertionResult waitForWhole(const std::function<bool()> &done,
    const std::function<std::int64_t()> &progress, std::int64_t whole, const char *what,
    int stillMs = kit::kHangGuardMs);

// Waits for a started tool (a checksum program) that reads its input and
// writes once at its end: it moves while it reads (the bytes its read calls
// returned, /proc/<pid>/io) or writes output. Where the kernel does not count
// a process's reads only its output counts, and the tool's input must then be
// small enough to be read within `stillMs`. The output stays in the process's
// buffers for the caller to read; no other event of the caller runs
// meanwhile. False when the tool neither read nor wrote for `stillMs`; it is
// left running then.
bool finishWhileReading(QProcess &process, int stillMs = kit::kHangGuardMs);

// The same for a program that logs as it goes (a test program, a program with
// windows): only its output counts. Hung in its event loop, such a program
// still spends processor time on its timers and reads its wake-up events, so
// neither can tell it from one that works.
bool finishWhileWriting(QProcess &process, int stillMs = kit::kHangGuardMs);

// The bytes the process `pid` (a child of this one) has passed through
// read(2)-like calls (rchar of /proc/<pid>/io); -1 when the process is gone or
// the kernel does not count them.
std::int64_t processReadBytes(std::int64_t pid);

} // namespace kit
