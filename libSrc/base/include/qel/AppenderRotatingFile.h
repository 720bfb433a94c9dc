#pragma once

#include "qel/Appender.h"
#include "qel/BaseExport.h"

#include <QFile>
#include <QString>

#include <atomic>
#include <cstdint>

namespace qel {

// The file appender of a rotation period: the same lines as AppenderFile, but
// a file that already exists is continued, so a restart within one period does
// not wipe what the period logged before it. With a maximum length, once the
// file has reached it every later message is dropped.
class BASE_EXPORT AppenderRotatingFile : public Appender
{
public:
    AppenderRotatingFile() = default;
    ~AppenderRotatingFile() override;

    // Opens path for appending (creating it); false when it cannot be opened.
    bool open(const QString &path, std::uint64_t maxLen);
    void append(LogMessage *msg) override;
    bool isAppenderFile() const override { return true; }
    void close();

    bool isFull() const { return m_full.load(std::memory_order_relaxed); }
    std::uint64_t getMaxLen() const { return m_maxLen; }
    QString getFileName() const { return m_file.fileName(); }

private:
    QFile m_file;
    std::atomic<bool> m_full{false};
    std::uint64_t m_maxLen = 0;
};

} // namespace qel
