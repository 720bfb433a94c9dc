#pragma once

#include "qel/Appender.h"

#include <QString>
#include <QStringList>

#include <mutex>

namespace kit {

// Captures the texts the process-wide logger dispatches while it lives; starts
// the logger (all levels) when it does not run. Logging is asynchronous:
// use waitFor() or sync() before looking at texts().
class LogCapture : public qel::Appender
{
public:
    LogCapture();
    ~LogCapture() override;

    void append(qel::LogMessage *msg) override;

    // Logs a marker and waits until the logger thread has passed it: every
    // message logged before the call has then been seen.
    bool sync(int timeoutMs = 5000);
    // True when a captured text contains `part` (after a sync).
    bool contains(const QString &part);
    // Number of captured texts containing `part` (after a sync).
    int count(const QString &part);
    QStringList texts();
    void clear();

private:
    std::mutex m_mutex;
    QStringList m_texts;
    int m_marker = 0;
};

} // namespace kit
