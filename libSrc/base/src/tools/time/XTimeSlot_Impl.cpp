/*
 * One timed section: a stopwatch, begin and end messages, a thread id, a number and a type, with
 * flags making start and stop each take effect once. The messages sit behind a Qt mutex and the
 * other fields are atomics. Copies and moves take a snapshot of the other record through copyFrom,
 * and a move then resets the source's flags and stopwatch. toString builds one report line whose
 * middle part depends on whether the record was measured, is still running, or never ran.
 */
#include "qel/XTimeSlot_Impl.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/QelTime.h"
#include "qel/XTimeStats.h"
#include "qel/xformat.h"

#include <QMutexLocker>

namespace qel {

namespace {
// A record with this begin message may be started again without an error being logged.
const QString dummyName = QStringLiteral("DUMMY-LOOP");
}

XTimeSlot_Impl::XTimeSlot_Impl(const XTimeSlot_Impl &other)
{
    copyFrom(other);
}

XTimeSlot_Impl &XTimeSlot_Impl::operator=(const XTimeSlot_Impl &other)
{
    if (this != &other)
        copyFrom(other);
    return *this;
}

XTimeSlot_Impl::XTimeSlot_Impl(XTimeSlot_Impl &&other) noexcept
{
    copyFrom(other);
    // The source is left unstarted with a reset stopwatch, so only the destination carries the
    // measurement.
    other.flagStarted.store(false);
    other.flagStopped.store(false);
    other.stopwatch.reset();
}

XTimeSlot_Impl &XTimeSlot_Impl::operator=(XTimeSlot_Impl &&other) noexcept
{
    if (this != &other) {
        copyFrom(other);
        other.flagStarted.store(false);
        other.flagStopped.store(false);
        other.stopwatch.reset();
    }
    return *this;
}

XTimeSlot_Impl::~XTimeSlot_Impl() = default;

void XTimeSlot_Impl::copyFrom(const XTimeSlot_Impl &other)
{
    QString begin;
    QString end;
    {
        // The two mutexes are never held at once: the source's messages are copied out first and
        // then stored under this record's lock, so two records copying each other cannot deadlock.
        QMutexLocker lock(&other.mutex);
        begin = other.message;
        end = other.messageEnd_;
    }
    {
        QMutexLocker lock(&mutex);
        message = begin;
        messageEnd_ = end;
    }
    flagStarted.store(other.flagStarted.load());
    flagStopped.store(other.flagStopped.load());
    stopwatch = other.stopwatch;
    threadId.store(other.threadId.load());
    number.store(other.number.load());
    slotType.store(other.slotType.load());
}

void XTimeSlot_Impl::start()
{
    // exchange sets the flag and returns its old value in one step, so of two racing starts only
    // one starts the stopwatch; the other logs an error when statistics are enabled.
    if (!flagStarted.exchange(true)) {
        stopwatch.start();
        return;
    }
    if (XTimeStats::atomicFlagEnabled && messageBegin() != dummyName)
        logError("XTimeSlot_Impl::start_global, already started!, msg '$'", messageBegin());
}

void XTimeSlot_Impl::stop()
{
    if (!flagStopped.exchange(true)) {
        stopwatch.stop();
        return;
    }
    // Unlike start, a repeated stop always logs.
    logError("XTimeSlot_Impl::stop, already stopped!");
}

void XTimeSlot_Impl::stopIfRunning()
{
    // Used when a handle goes away: it does nothing, and logs nothing, for a record never started
    // or already stopped.
    if (flagStarted.load() && !flagStopped.exchange(true))
        stopwatch.stop();
}

void XTimeSlot_Impl::setMessage(const QString &text)
{
    QMutexLocker lock(&mutex);
    message = text;
}

void XTimeSlot_Impl::setMessageEnd(const QString &text)
{
    QMutexLocker lock(&mutex);
    messageEnd_ = text;
    // Setting the end message also stops the measurement once, and the text is stored even if the
    // record was already stopped.
    if (!flagStopped.exchange(true))
        stopwatch.stop();
}

QString XTimeSlot_Impl::messageBegin() const
{
    QMutexLocker lock(&mutex);
    return message;
}

QString XTimeSlot_Impl::messageEnd() const
{
    QMutexLocker lock(&mutex);
    return messageEnd_;
}

QString XTimeSlot_Impl::toString(std::uint64_t total) const
{
    // Layout: the number padded to 3 digits, the thread id to 6, the type name, a middle part,
    // then the messages, with * for no begin message and ~ for no end message.
    QString line = formatFillZero(3, number.load()) + QLatin1String(", ") + formatFillZero(6, threadId.load())
        + QLatin1String(", ") + slotTypeToString(slotType.load()) + QLatin1String(", ");
    if (isValid()) {
        line += QelTime(stopwatch.getTimeStart()).getTimeString(0x170) + QLatin1String(", ")
            + stopwatch.toStringMicroseconds(true) + QLatin1String(", ");
        if (total == 0)
            line += QLatin1String("??,000");
        else
            line += formatPercent(double(delta()) / double(total) * 100.0, 3);
        line += QLatin1String(" %");
    } else if (isStartedButNotStopped()) {
        line += QelTime(stopwatch.getTimeStart()).getTimeString(0x170) + QLatin1String(", ") + QLatin1String("RUNNING")
            + QString(22, QLatin1Char(' '));
    } else {
        line += QLatin1String("SLOT-NOT-VALID") + QString(32, QLatin1Char(' '));
    }
    const QString begin = messageBegin();
    const QString end = messageEnd();
    line += QLatin1String(", ") + (begin.isEmpty() ? QStringLiteral("*") : begin) + QLatin1String(", ")
        + (end.isEmpty() ? QStringLiteral("~") : end);
    return line;
}

void XTimeSlot_Impl::show(unsigned indentation) const
{
    logDebugIndented(indentation, "$", toString(0));
}

// Each name is padded with leading underscores to eight characters, keeping report columns even;
// slot_type_to_string gives the same names without padding. Unknown types show their number.
QString XTimeSlot_Impl::slotTypeToString(int type)
{
    switch (type) {
    case SLOT::STANDARD: return QStringLiteral("STANDARD");
    case SLOT::READ: return QStringLiteral("____READ");
    case SLOT::WRITE: return QStringLiteral("___WRITE");
    case SLOT::CALC: return QStringLiteral("____CALC");
    case SLOT::CREATE: return QStringLiteral("__CREATE");
    case SLOT::PARSE: return QStringLiteral("___PARSE");
    case SLOT::CONVERT: return QStringLiteral("_CONVERT");
    case SLOT::GUI: return QStringLiteral("_____GUI");
    case SLOT::OPENGL: return QStringLiteral("__OPENGL");
    case SLOT::TESTING: return QStringLiteral("_TESTING");
    case SLOT::SLEEP: return QStringLiteral("___SLEEP");
    default: return xformat("UNKNOWN-SLOT:$", type);
    }
}

QString XTimeSlot_Impl::slot_type_to_string(int type)
{
    switch (type) {
    case SLOT::STANDARD: return QStringLiteral("STANDARD");
    case SLOT::READ: return QStringLiteral("READ");
    case SLOT::WRITE: return QStringLiteral("WRITE");
    case SLOT::CALC: return QStringLiteral("CALC");
    case SLOT::CREATE: return QStringLiteral("CREATE");
    case SLOT::PARSE: return QStringLiteral("PARSE");
    case SLOT::CONVERT: return QStringLiteral("CONVERT");
    case SLOT::GUI: return QStringLiteral("GUI");
    case SLOT::OPENGL: return QStringLiteral("OPENGL");
    case SLOT::TESTING: return QStringLiteral("TESTING");
    case SLOT::SLEEP: return QStringLiteral("SLEEP");
    default: return xformat("SLOT:$ ?", type);
    }
}

} // namespace qel
