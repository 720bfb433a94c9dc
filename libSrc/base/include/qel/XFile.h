#pragma once

#include "qel/BaseExport.h"

#include <QString>

#include <cstdint>
#include <cstdio>

namespace qel {

// A text file written through a C stream (LF line ends). The object owns its
// stream: it moves, never copies, and closes the stream when it goes. Writes
// report failure by false (an object without a stream logs an ERROR line);
// each write is flushed, so a full disk shows in its result.
class BASE_EXPORT XFile
{
public:
    enum MODE : std::uint32_t {
        MODE_NONE = 0,
        // Creates or truncates the file; the only mode that opens anything.
        MODE_WRITE_TEXT = 2,
    };

    XFile(const QString &name, MODE mode);
    virtual ~XFile();

    XFile(XFile &&other) noexcept;
    XFile &operator=(XFile &&other) noexcept;
    XFile(const XFile &) = delete;
    XFile &operator=(const XFile &) = delete;

    bool is_valid() const { return fp != nullptr; }
    explicit operator bool() const { return is_valid(); }
    const QString &name() const { return fileName; }
    MODE getMode() const { return mode; }

    // The text's UTF-8 bytes, then a line feed when asked.
    bool write(const QString &text, bool lineEnd);
    // A null pointer ends the process (a caller's fault, not a file's).
    bool write_cstring(const char *pData);
    // count lines of `length` random letters A-Z, each numbered "000001_"...
    // in front when asked.
    bool write_random_line(std::uint32_t length, std::uint32_t count, bool numbered);

    // A new, empty file (mode 0600) in the temporary folder named with count
    // random letters A-Z and ".txt" when asked; created exclusively, so no
    // one else's file or link is ever taken over. Empty (logged) when the
    // folder cannot be written.
    static QString createTmpFileName(std::uint32_t count, bool textEnding);

private:
    bool checkStream(const char *where) const;
    void close();

    std::FILE *fp = nullptr;
    QString fileName;
    MODE mode = MODE_NONE;
};

} // namespace qel
