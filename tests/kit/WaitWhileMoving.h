#pragma once

#include "kit/HangGuard.h"

#include <cstdint>
#include <functional>

class QProcess;

namespace kit {

// Waits for long work (a search of many GiB, a listing of a crowded folder, a
// child program) whose total time depends on the machine: no bound is put on
// it. Posted events of the calling thread run between the looks. Returns true
// once `done` holds; false only when `progress` (bytes read, rows, entries,
// any count that grows while the work goes on) gave the same value for
// `stillMs`, which is a hang however slow or loaded the machine.
bool waitWhileMoving(
    const std::function<bool()> &done, const std::function<std::int64_t()> &progress, int stillMs = kit::kHangGuardMs);

// Waits for a started child program to end while it moves: runs on a
// processor (it, or children of it it waited for) or writes output. The
// output stays in the process's buffers for the caller to read; no other
// event of the caller runs meanwhile. False when the child neither ran a
// whole second nor wrote for `stillMs`; it is left running then.
bool finishWhileMoving(QProcess &process, int stillMs = kit::kHangGuardMs);

// The same for a program with windows that logs as it goes: only its output
// counts. Hung in its event loop, such a program still spends processor time
// on its timers (seconds a minute under AddressSanitizer), so that time
// cannot tell it from one that works.
bool finishWhileWriting(QProcess &process, int stillMs = kit::kHangGuardMs);

// Progress for work the test cannot count itself, in whole seconds of
// processor time, so that a few timer ticks do not count as moving. An idle
// program under AddressSanitizer may still spend a second a minute on its
// timers: these suit work without them (a checksum tool, a test body, the
// pool's work), not a program with windows (see finishWhileWriting).

// The processor time of the process `pid` (a child of this one) and of its
// children it has waited for; -1 when the process is gone.
std::int64_t processCpuSeconds(std::int64_t pid);

// The processor time of this process's pool threads (Qt names them
// "Thread (pooled)"): work handed to the pool, while the caller waits for it.
// Other threads that go on working meanwhile (a file model's fetching for a
// view) do not count.
std::int64_t poolCpuSeconds();

} // namespace kit
