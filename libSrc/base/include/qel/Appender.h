#pragma once

// An output of the logger. The logger thread calls `append` once for each
// dispatched message while the appender is enabled. The message belongs to
// the logger: an appender may take its attachment, and keeps a `createCopy`
// when it needs the message after `append` returns.

#include "qel/BaseExport.h"

#include <QString>

#include <atomic>

namespace qel {

class LogMessage;

class BASE_EXPORT Appender
{
public:
    Appender() = default;
    Appender(const Appender &) = delete;
    Appender &operator=(const Appender &) = delete;

    virtual void append(LogMessage *msg) = 0;
    virtual ~Appender();
    virtual bool isAppenderConsole() const { return false; }
    virtual bool isAppenderGUI() const { return false; }
    virtual bool isAppenderFile() const { return false; }

    bool isEnabled() const { return m_enabled.load(std::memory_order_relaxed); }
    void setEnabled(bool enabled) { m_enabled.store(enabled, std::memory_order_relaxed); }
    const QString &getName() const { return m_name; }

protected:
    void setName(const QString &name) { m_name = name; }

private:
    std::atomic<bool> m_enabled{true};
    QString m_name;
};

} // namespace qel
