/*
 * String helpers covering several tasks: space padding with size caps, eliding, quoting,
 * incrementing a numeric suffix, numeric character entities, and base64. They also cover
 * byte-buffer copies, path splitting, drive letters, file writes through QSaveFile, and
 * aspect-ratio fitting. The functions share only the caps and the separator test below; none keeps
 * state between calls.
 */
#include "qel/StringTools.h"

#include "qel/Logger.h"

#include <QByteArray>
#include <QFileInfo>
#include <QSaveFile>

#include <climits>

namespace qel {

namespace {

// createSpace and fillUpTo cap their counts at a million and log an error, while xspace caps
// silently at kMaxStringSize.
constexpr std::uint32_t kMaxSpaces = 1000000;
// QString cannot hold more; asking for more would end the process.
constexpr std::uint32_t kMaxStringSize = (1u << 30) - 64;

bool isSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }

} // namespace

// A count of zero gives a null string, not merely an empty one.
QString createSpace(std::uint32_t count)
{
    if (count == 0)
        return QString();
    if (count > kMaxSpaces) {
        logError("createSpace, countSpaces >maxSpace !, $ > $, cut to:$", count, kMaxSpaces, kMaxSpaces);
        count = kMaxSpaces;
    }
    return QString(int(count), QLatin1Char(' '));
}

QString xspace(std::uint32_t count)
{
    if (count > kMaxStringSize)
        count = kMaxStringSize;
    return QString(int(count), QLatin1Char(' '));
}

// Padding never truncates: a text already at or past the length comes back unchanged.
QString fillUpTo(const QString &text, std::uint32_t length)
{
    if (length > kMaxSpaces) {
        logError("fillUpTo, len to big, cut to:$", kMaxSpaces);
        length = kMaxSpaces;
    }
    if (std::uint32_t(text.length()) >= length)
        return text;
    return text + QString(int(length) - text.length(), QLatin1Char(' '));
}

// Keeps head characters, then "...", then tail characters. The sum is taken in 64 bits so huge
// counts cannot wrap. "abcdef" with 2 and 2 gives "ab...ef"; with 3 and 3 the text is covered, and
// "abcdef" comes back as is.
QString elidedString(const QString &text, std::uint32_t head, std::uint32_t tail)
{
    if (text.isEmpty())
        return QString();
    if (std::uint64_t(head) + tail >= std::uint64_t(text.length()))
        return text;
    QString out = text.left(int(head)) + QStringLiteral("...");
    if (tail != 0)
        out += text.right(int(tail));
    return out;
}

// An empty text becomes "\"\"": the prepend gives a lone quote, and the length test then adds the
// closing one.
QString ensureStringIsQuoted(const QString &text)
{
    QString out = text;
    if (!out.startsWith(QLatin1Char('"')))
        out.prepend(QLatin1Char('"'));
    // A lone quote is an opening quote, not a quoted text.
    if (out.length() < 2 || !out.endsWith(QLatin1Char('"')))
        out.append(QLatin1Char('"'));
    return out;
}

// Trims, drops one trailing comma or bar, then trims again, so "a, b, " gives "a, b".
QString format_toString_arguments(const QString &text)
{
    if (text.isEmpty())
        return QString();
    QString out = text.trimmed();
    if (out.endsWith(QLatin1Char(',')) || out.endsWith(QLatin1Char('|')))
        out.chop(1);
    return out.trimmed();
}

// Increments the trailing run of digits, or appends "0" when there is none. Leading zeros of the
// run are dropped: "file9" gives "file10", "x007" gives "x8", "99" gives "100", "abc" gives
// "abc0", and an empty text gives "0".
QString createNextNumberString(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("0");
    int start = text.length();
    while (start > 0 && text.at(start - 1) >= QLatin1Char('0') && text.at(start - 1) <= QLatin1Char('9'))
        --start;
    if (start == text.length())
        return text + QLatin1Char('0');

    // Decimal increment on the digits themselves, so no run of digits overflows.
    QString digits = text.mid(start);
    int firstNonZero = 0;
    while (firstNonZero < digits.length() - 1 && digits.at(firstNonZero) == QLatin1Char('0'))
        ++firstNonZero;
    digits = digits.mid(firstNonZero);
    int i = digits.length() - 1;
    while (i >= 0 && digits.at(i) == QLatin1Char('9')) {
        digits[i] = QLatin1Char('0');
        --i;
    }
    if (i < 0)
        digits.prepend(QLatin1Char('1'));
    else
        digits[i] = QChar(digits.at(i).unicode() + 1);
    return text.left(start) + digits;
}

// Writes the UTF-16 unit as a decimal entity, e.g. 'é' gives "&#233;".
QString encode_char(QChar c) { return QStringLiteral("&#%1;").arg(c.unicode()); }

QString encode_entities(const QString &text, const QString &characters)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        // Units above 128 are always encoded, together with any listed in characters; 128 itself
        // passes through unchanged. A surrogate pair is encoded as two separate entities.
        if (c.unicode() > 128 || characters.contains(c))
            out += encode_char(c);
        else
            out += c;
    }
    return out;
}

// Only "&#", at least one digit and a closing ';' decode. Any other text, including values past
// 0x10FFFF, is copied through character by character.
QString decode_entities(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const int n = text.length();
    int i = 0;
    while (i < n) {
        if (text.at(i) == QLatin1Char('&') && i + 2 < n && text.at(i + 1) == QLatin1Char('#')) {
            int j = i + 2;
            std::uint64_t value = 0;
            bool tooBig = false;
            while (j < n && text.at(j) >= QLatin1Char('0') && text.at(j) <= QLatin1Char('9')) {
                value = value * 10 + std::uint64_t(text.at(j).unicode() - '0');
                if (value > 0x10FFFF) {
                    tooBig = true;
                    value = 0x110000; // keeps the sum small while the digits run on
                }
                ++j;
            }
            if (j > i + 2 && j < n && text.at(j) == QLatin1Char(';') && !tooBig) {
                const auto code = static_cast<char32_t>(value);
                // Entities made per UTF-16 unit decode back unit by unit.
                if (code <= 0xFFFF)
                    out += QChar(static_cast<ushort>(code));
                else
                    out += QString::fromUcs4(&code, 1);
                i = j + 1;
                continue;
            }
        }
        out += text.at(i);
        ++i;
    }
    return out;
}

// Works on the UTF-8 bytes of the text. Decoding stops at the first zero byte of the decoded data.
QString base64_encode(const QString &text) { return QString::fromLatin1(text.toUtf8().toBase64()); }

QString base64_decode(const QString &text)
{
    const QByteArray bytes = QByteArray::fromBase64(text.toUtf8());
    const int zero = bytes.indexOf('\0');
    return QString::fromUtf8(bytes.constData(), zero < 0 ? bytes.size() : zero);
}

// Copies the low byte of each UTF-16 unit, so characters outside Latin-1 lose their high bits. At
// most size-1 characters are copied and a terminator always follows. A null buffer, or a size
// below 1, is returned untouched.
char *qStringTo_char_buffer(const QString &text, char *buffer, int size)
{
    if (!buffer || size < 1)
        return buffer;
    const int n = qMin(text.length(), size - 1);
    const QChar *data = text.constData();
    for (int i = 0; i < n; ++i)
        buffer[i] = static_cast<char>(data[i].unicode() & 0xFF);
    buffer[n] = '\0';
    return buffer;
}

// A count of zero means the loop runs until the terminator. Only ASCII letters change.
void toUpperCase(char *buffer, std::uint64_t count)
{
    if (!buffer)
        return;
    for (std::uint64_t i = 0; count == 0 ? buffer[i] != '\0' : i < count; ++i) {
        if (buffer[i] >= 'a' && buffer[i] <= 'z')
            buffer[i] = char(buffer[i] - 'a' + 'A');
    }
}

// Searches down to index 1 only, so a separator in the first position never splits. "a/b" gives
// "a", while "/a" and texts without a separator come back whole; texts shorter than two characters
// give an empty result.
QString getDirPath(const QString &path)
{
    if (path.length() < 2)
        return QString();
    for (int i = path.length() - 1; i >= 1; --i) {
        if (isSeparator(path.at(i)))
            return path.left(i);
    }
    return path;
}

QString getAbsPath(const QString &base, const QString &relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A path starting with a slash is taken as absolute and replaces the base entirely.
    if (rel.startsWith(QLatin1Char('/')))
        return rel;
    QString dir = base;
    dir.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The folder of the base is everything up to its last separator; a base
    // without one is a file in the working folder, a base "/x" a file in the root.
    const int slash = dir.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return rel;
    // Base "dir/file.txt" with relative "x.png" gives "dir/x.png".
    return dir.left(slash + 1) + rel;
}

// Returns the drive letter as 0 for A, 1 for B, and so on, or -1 when the second character is not
// a colon.
int drive_num_from_path(const QFileInfo &info)
{
    const QString path = info.absoluteFilePath();
    if (path.length() > 1 && path.at(1) == QLatin1Char(':'))
        return path.at(0).toUpper().unicode() - 'A';
    return -1;
}

// True only for forms like "C:", "C:/" or "C:\".
bool is_drive(const QFileInfo &info)
{
    const QString path = info.absoluteFilePath();
    if (path.length() != 2 && path.length() != 3)
        return false;
    const QChar letter = path.at(0).toUpper();
    if (letter < QLatin1Char('A') || letter > QLatin1Char('Z') || path.at(1) != QLatin1Char(':'))
        return false;
    return path.length() == 2 || isSeparator(path.at(2));
}

// QSaveFile replaces the target only on commit. On any failure, including a short write, writing
// is cancelled, so the old file stays as it was.
bool writeByteArrayToFile(const QByteArray &bytes, const QString &path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        file.cancelWriting();
        logWarn("qel::writeByteArrayToFile, cannot write to '$'", path);
        return false;
    }
    return true;
}

// Fits the shape's aspect ratio into the frame, anchored at the frame's top-left. A 200x100 shape
// in a 100x100 frame has ratio 2 > 1, giving 100x50. The negated tests also reject NaN, and any
// degenerate input gives a zero size.
QRectF getRectFAspect(const QRectF &shape, const QRectF &frame)
{
    if (!(shape.width() > 0) || !(shape.height() > 0) || !(frame.height() > 0))
        return QRectF(frame.topLeft(), QSizeF(0, 0));
    const double ratio = shape.width() / shape.height();
    if (ratio > frame.width() / frame.height())
        return QRectF(frame.topLeft(), QSizeF(frame.width(), frame.width() / ratio));
    return QRectF(frame.topLeft(), QSizeF(frame.height() * ratio, frame.height()));
}

} // namespace qel
