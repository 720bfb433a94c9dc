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

// Progress for work the test cannot count itself, in whole seconds of
// processor time: an idle program's timers take a few milliseconds a minute,
// which must not count as moving, while work does many seconds even on a
// loaded machine.

// The processor time of the process `pid` (a child of this one) and of its
// children it has waited for; -1 when the process is gone.
std::int64_t processCpuSeconds(std::int64_t pid);

// The processor time of this process's threads other than the calling one:
// the pool's work, while the caller only waits for it.
std::int64_t otherThreadsCpuSeconds();

} // namespace kit
