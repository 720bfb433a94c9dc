#pragma once

#include "kit/HangGuard.h"
#include "qel/Appender.h"
#include "qel/LogMessage.h"
#include "qel/Logger.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <mutex>
#include <vector>

namespace kit {

struct LogLine
{
    std::uint32_t level = 0;       // the level bits of the flag word
    std::uint32_t indentation = 0;
    QString text;
};

// An appender that records every message the logger thread hands it.
class CaptureAppender : public qel::Appender
{
public:
    void append(qel::LogMessage *msg) override;
    std::vector<LogLine> lines() const;
    void clear();

private:
    mutable std::mutex m_mutex;
    std::vector<LogLine> m_lines;
};

// Captures what the process-wide logger dispatches while it lives; starts the
// logger (all levels) when it does not run. Logging is asynchronous: every
// query first waits until the logger thread has passed everything logged
// before it, so results are complete.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    // Waits until every message logged before the call has been captured; the
    // default limit only catches a hang.
    bool sync(int timeoutMs = kit::kHangGuardMs);

    std::vector<LogLine> lines();
    QStringList texts();
    // The texts of the lines with any of the given level bits.
    QStringList texts(std::uint32_t levelBits);

    // Substring tests.
    bool contains(const QString &part) { return count(part) > 0; }
    int count(const QString &part);
    // Exact tests.
    bool hasText(const QString &text) { return countText(text) > 0; }
    int countText(const QString &text);
    // A line at exactly this level with exactly this text.
    bool has(std::uint32_t level, const QString &text);

    void clear();

private:
    CaptureAppender m_appender;
};

} // namespace kit
