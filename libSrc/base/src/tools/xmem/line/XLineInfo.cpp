#include "qel/XLineInfo.h"

#include "tools/xmem/line/LineDeps_p.h"

#include <cstring>

namespace qel {

// Millions of records sit in one vector: keep the record at 32 bytes.
static_assert(sizeof(void *) != 8 || sizeof(XLineInfo) == 32, "XLineInfo grew");

namespace {

// Bytes that Qt's UTF-8 encoder writes for the UTF-16 units [i, end) of s,
// without building the encoding: a lone surrogate becomes one '?'.
qint64 utf8Length(const QChar *p, const QChar *end)
{
    qint64 n = 0;
    while (p < end) {
        const ushort u = p->unicode();
        if (u < 0x80) {
            n += 1;
        } else if (u < 0x800) {
            n += 2;
        } else if (QChar::isHighSurrogate(u)) {
            if (p + 1 < end && QChar::isLowSurrogate(p[1].unicode())) {
                n += 4;
                ++p;
            } else {
                n += 1;
            }
        } else if (QChar::isLowSurrogate(u)) {
            n += 1;
        } else {
            n += 3;
        }
        ++p;
    }
    return n;
}

// Characters that `count` UTF-8 bytes of the encoding of [p, end) decode to:
// whole characters are counted from the UTF-16 side, a character cut at the
// end is decoded for real so that its replacement characters count as Qt
// counts them.
int charsOfEncodedPrefix(const QChar *p, const QChar *end, qint64 count)
{
    // Qt's decoder drops a byte-order mark at the very start.
    int chars = (p < end && p->unicode() == 0xFEFF && count >= 3) ? -1 : 0;
    while (p < end && count > 0) {
        const ushort u = p->unicode();
        int bytes = 3;
        int units = 1;
        if (u < 0x80) {
            bytes = 1;
        } else if (u < 0x800) {
            bytes = 2;
        } else if (QChar::isHighSurrogate(u)) {
            if (p + 1 < end && QChar::isLowSurrogate(p[1].unicode())) {
                bytes = 4;
                units = 2;
            } else {
                bytes = 1;
            }
        } else if (QChar::isLowSurrogate(u)) {
            bytes = 1;
        }
        if (bytes > count) {
            const QByteArray tail = QString(p, units).toUtf8().left(int(count));
            return chars + QString::fromUtf8(tail).size();
        }
        count -= bytes;
        chars += units;
        p += units;
    }
    return chars;
}

} // namespace

QString XLineInfo::toString() const
{
    const QString label = wrapPart <= 0 ? format1000(qint64(lineNr))
                                        : format1000(qint64(lineNr)) + QLatin1Char('/') + QString::number(wrapPart);
    return xformat("{ [$] $/$ => LEN:$,($), $, LF:$ }", label, format1000(posMemory), format1000(posEnd()),
                   format1000(len), format1000(lenConsumed),
                   wrapPart < 0 ? "WRAPPED-LINE" : "FULL-LINE", lineFeed);
}

int XLineInfo::countBytes(const QString &s)
{
    return int(utf8Length(s.constData(), s.constData() + s.size()));
}

int XLineInfo::countBytes(QChar c)
{
    return int(utf8Length(&c, &c + 1));
}

QByteArray XLineInfo::get_UTF8_Bytes(const QString &s)
{
    return s.toUtf8();
}

QByteArray XLineInfo::get_UTF8_Bytes(QChar c)
{
    return QString(c).toUtf8();
}

int XLineInfo::get_UTF8_Bytes_CountFromString(const QString &s, unsigned pos, unsigned n)
{
    if (quint64(pos) >= quint64(s.length())) {
        logError("XLineInfo::get_UTF8_Bytes_CountFromString, pos >= s.length(), $ >= $", pos, s.length());
        return -1;
    }
    if (n == 0)
        return 0;
    if (quint64(pos) + n > quint64(s.length())) {
        logError("XLineInfo::get_UTF8_Bytes_CountFromString, (pos+len) >= s.length(), ($+$) >= $", pos, n,
                 s.length());
        return -1;
    }
    return int(utf8Length(s.constData() + pos, s.constData() + pos + n));
}

int XLineInfo::get_UTF8_Chars_CountFromBytes(const QString &s, unsigned n)
{
    if (s.isEmpty())
        return 0;
    return get_UTF8_Chars_CountFromBytes(QStringRef(&s), n);
}

int XLineInfo::get_UTF8_Chars_CountFromBytes(const QStringRef &s, unsigned n)
{
    const QChar *begin = s.unicode();
    const QChar *end = begin ? begin + s.size() : begin;
    const qint64 m = begin ? utf8Length(begin, end) : 0;
    if (qint64(n) > m) {
        logWarn("XLineInfo::get_UTF8_Chars_CountFromBytes, countBytes >= (uint)ar.length(), $ >= $", n, m);
        return -1;
    }
    return charsOfEncodedPrefix(begin, end, n);
}

int XLineInfo::get_UTF8_Chars_CountFromBytes(const char *pMem, unsigned n)
{
    QEL_CHECK_NULL(pMem);
    // Well-formed UTF-8 is counted in place: one unit per lead byte, two for a
    // four-byte sequence. Anything else is left to Qt's decoder, whose
    // replacement characters count.
    const auto *p = reinterpret_cast<const unsigned char *>(pMem);
    const unsigned char *end = p + n;
    // Qt's decoder drops a byte-order mark at the very start.
    int units = (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) ? -1 : 0;
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            ++units;
            ++p;
            continue;
        }
        int need;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            need = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need = 2;
            if (b == 0xE0)
                lo = 0xA0;
            else if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need = 3;
            if (b == 0xF0)
                lo = 0x90;
            else if (b == 0xF4)
                hi = 0x8F;
        } else {
            return QString::fromUtf8(pMem, int(n)).size();
        }
        if (end - p <= need || p[1] < lo || p[1] > hi)
            return QString::fromUtf8(pMem, int(n)).size();
        for (int k = 2; k <= need; ++k) {
            if (p[k] < 0x80 || p[k] > 0xBF)
                return QString::fromUtf8(pMem, int(n)).size();
        }
        units += need == 3 ? 2 : 1;
        p += need + 1;
    }
    return units;
}

QString XLineInfo::elidedText(const QString &s, unsigned n)
{
    if (n == 0)
        n = 8;
    logDebug("len:$", n);
    if (qint64(n) < qint64(s.length())) {
        logDebug("a");
        return s.left(int(n)) + QLatin1String("...");
    }
    logDebug("b");
    return s;
}

} // namespace qel
