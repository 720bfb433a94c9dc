#pragma once

#include "kit/HangGuard.h"

#include <QByteArray>
#include <QStringList>

#include <functional>

namespace kit {

struct ChildResult
{
    int exitCode = -1;      // the child's exit code; -1 when it did not exit normally
    int signal = 0;         // the signal that ended it, or 0
    QByteArray out;         // everything the child wrote to its standard output
    QByteArray err;         // everything the child wrote to its standard error
};

// Forks, runs `body` in the child with its standard output and error captured,
// and ends the child with the body's result. Only for bodies that start no
// threads of the parent's kind: the child has the forking thread alone, and a
// lock another thread held at the fork stays held there. However long the
// child takes, only one that writes nothing for `stillMs` is killed (signal 9
// in the result): a body that loops without end spends processor time too.
ChildResult runInChild(const std::function<int()> &body, int stillMs = kit::kHangGuardMs);

// Runs this test executable again, limited to `testName` ("Suite.Case"), with
// KIT_CHILD=1 in its environment; the test checks isChild() and does the part
// that ends the process. Use this when the body needs a clean process (the
// logger running, fatal handlers). A child under AddressSanitizer on two
// loaded cores may take minutes: only one that writes nothing (no test line,
// no log line) for `stillMs` is killed.
ChildResult runSelf(
    const QString &testName, const QStringList &extraEnv = QStringList(), int stillMs = kit::kHangGuardMs);

// Starts the child runs of these tests, those of them the filter selects, all
// at once when the tests begin, so that their waits overlap (the fatal
// handlers pause five seconds before the exit). runSelf(name) without extra
// environment then collects the run already under way. For children that
// share no files or other state. Call at file scope:
//   const bool ahead = kit::runSelfAhead({"Suite.A", "Suite.B"});
bool runSelfAhead(const QStringList &testNames);

// True inside a process started by runSelf.
bool isChild();

// Runs `body` on the calling thread as user and group 65534 with no
// supplementary groups when we are root (files mode 000 are then unreadable),
// and gives the thread its rights back afterwards; without root rights the
// body simply runs. Only the calling thread and the threads the body starts
// lose their rights; threads already running keep theirs. There is no child
// process: what the body changes stays changed. Returns the body's result, or
// 125 when the rights could not be dropped.
int runWithoutRoot(const std::function<int()> &body);

} // namespace kit
