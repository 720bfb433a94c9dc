#pragma once

#include "qel/BaseExport.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringRef>

#include <cstdint>

namespace qel {

// One line of text inside a byte block: a display line of a line index, a
// paragraph or a sentence of the content search. Positions are UTF-8 byte
// offsets from the start of the block; the static functions are the one place
// where byte offsets and UTF-16 string indexes are converted into each other.
// A plain value; it owns nothing.
class BASE_EXPORT XLineInfo
{
public:
    std::int64_t posMemory = 0;     // offset of the first byte
    std::uint32_t len = 0;          // text bytes, without the line end of a display line
    std::uint32_t lenConsumed = 0;  // bytes up to the next record of an index
    std::uint64_t lineNr = 0;       // zero-based physical line
    std::int32_t wrapPart = -1;     // piece of a soft-wrapped line; -1 without soft wrap
    bool lineFeed = false;          // the record ends its physical line

    XLineInfo() = default;

    // posMemory <= pos <= posMemory + len: the position just past the text is inside.
    bool isInRange(std::uint64_t pos) const
    {
        return posMemory >= 0 && std::uint64_t(posMemory) <= pos && pos <= std::uint64_t(posMemory) + len;
    }
    bool containsRange(std::uint64_t a, std::uint64_t b) const { return isInRange(a) && isInRange(b); }
    // pos - posMemory when the position is in range, else -1.
    std::int64_t getRelPos(std::uint64_t pos) const
    {
        return isInRange(pos) ? std::int64_t(pos - std::uint64_t(posMemory)) : -1;
    }
    std::int64_t posEnd() const { return posMemory + std::int64_t(len); }
    // A consumed count of 0 stands for the text length.
    void setLengths(std::uint32_t length, std::uint32_t consumed)
    {
        len = length;
        lenConsumed = consumed == 0 ? length : consumed;
    }

    QString toString() const;

    // Bytes of the UTF-8 form.
    static int countBytes(const QString &s);
    static int countBytes(QChar c);
    static QByteArray get_UTF8_Bytes(const QString &s);
    static QByteArray get_UTF8_Bytes(QChar c);

    // UTF-8 bytes of the n characters of s from index pos; -1 (logged) when
    // the range leaves the string.
    static int get_UTF8_Bytes_CountFromString(const QString &s, unsigned pos, unsigned n);
    // Characters (UTF-16 units) that the first n bytes of the UTF-8 form decode
    // to; a cut multi-byte character decodes to replacement characters, which
    // count. -1 (logged) when n exceeds the UTF-8 form.
    static int get_UTF8_Chars_CountFromBytes(const QString &s, unsigned n);
    static int get_UTF8_Chars_CountFromBytes(const QStringRef &s, unsigned n);
    static int get_UTF8_Chars_CountFromBytes(const char *pMem, unsigned n);

    // The first n characters (0 stands for 8) and "..." when s is longer.
    static QString elidedText(const QString &s, unsigned n);
};

} // namespace qel
