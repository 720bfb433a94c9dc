#pragma once

#include "qel/BaseExport.h"
#include "qel/LogMessage.h"
#include "qel/xformat.h"

#include <QString>

namespace qel {

// A log message with a text.
class BASE_EXPORT LogMessageString : public LogMessage
{
public:
    // The text is taken without change, `$` included.
    explicit LogMessageString(const QString &text);
    explicit LogMessageString(QString &&text);

    // The text built from a `$` format and its arguments; a null format gives
    // an empty text. Flag word and indentation are stamped by Logger::log.
    template <typename... Args>
    explicit LogMessageString(const char *format, const Args &...args)
        : LogMessage(LOG_LEVEL_DEBUG)
    {
        // The same text as xformat, written straight into the message's string.
        if (format) {
            XStringStream stream(m_text);
            detail::formatNext(stream, format, args...);
            stream.flush();
        }
    }

    LogMessage *createCopy() const override;
    std::uint64_t getSize() const override;
    QString toString() const override { return m_text; }

protected:
    explicit LogMessageString(const LogMessageString *source);

private:
    QString m_text;
};

} // namespace qel
