/*
 * Adds polling helpers to a thread object. break_sleep naps in 10 ms steps for up to the given
 * time and returns early once the thread stops running. toString lists the state bits that are
 * set.
 */
#include "qel/AbstractThread.h"

#include "qel/QelTime.h"

namespace qel {

AbstractThread::~AbstractThread() = default;

void AbstractThread::break_sleep(std::uint32_t milliseconds) const
{
    const std::uint64_t start = getMilliseconds();
    // The running state is checked between naps, so the wait overshoots the limit by at most one
    // 10 ms step.
    while (isRunning() && getMilliseconds() - start < milliseconds)
        xSleep(10);
}

QString AbstractThread::toString() const
{
    static const struct
    {
        std::uint32_t bit;
        const char *name;
    } names[] = {{INITIALIZED, "INITIALIZED"}, {RUNNING, "RUNNING"}, {FINISHED, "FINISHED"}, {JOINED, "JOINED"}};
    // Example: with RUNNING and FINISHED set the result is "{RUNNING | FINISHED}"; with no bits
    // set it is "{}".
    QString text = QStringLiteral("{");
    bool first = true;
    for (const auto &n : names) {
        if (!state.isFlag(n.bit))
            continue;
        if (!first)
            text += QLatin1String(" | ");
        text += QLatin1String(n.name);
        first = false;
    }
    text += QLatin1Char('}');
    return text;
}

} // namespace qel
