#pragma once

#include "qel/Appender.h"
#include "qel/BaseExport.h"

#include <QFile>
#include <QString>

#include <atomic>
#include <cstdint>

namespace qel {

// Writes each message as one UTF-8 line to a file:
// [sequence] [tag] [HH:MM:SS,uuuuuu] [thread id] text
// With a maximum length, the size is checked before each line; once the
// file has reached it, every later message is dropped.
class BASE_EXPORT AppenderFile : public Appender
{
public:
    AppenderFile();
    ~AppenderFile() override;

    // A new appender writing to folder + "/" + fileName (the file truncated),
    // or null when the folder cannot be made or the file cannot be opened.
    static AppenderFile *createAppenderFile(const QString &folder, const QString &fileName, std::uint64_t maxLen);

    void append(LogMessage *msg) override;
    bool isAppenderFile() const override { return true; }
    void close();

    bool isFull() const { return m_full.load(std::memory_order_relaxed); }
    std::uint64_t getMaxLen() const { return m_maxLen; }
    QString getFileName() const { return m_file.fileName(); }

    // The file line of a message, without the line feed.
    static QString lineFromLogMessage(const LogMessage *msg);

protected:
    void setFull(bool full) { m_full.store(full, std::memory_order_relaxed); }

private:
    QFile m_file;
    std::atomic<bool> m_full{false};
    std::uint64_t m_maxLen = 0;
    // The file's size: it is made empty and only this appender writes it.
    std::uint64_t m_written = 0;
};

} // namespace qel
