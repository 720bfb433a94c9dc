/*
 * Reads and writes the typed value tree over a QDataStream held to one format: big-endian, floats
 * as doubles and a fixed stream version. Strings have three framings: an 8-byte length with UTF-8
 * bytes, a 1-byte length with at most 254 UTF-8 bytes, or Qt's UTF-16 text form. Reads check each
 * count against the bytes left before they allocate. The first failure sets the status and logs
 * once. A value travels as a category byte and a type name, with its payload handled by the
 * XTypeSupporter kept by pointer, which must outlive the stream.
 */
#include "qel/XDataStream.h"

#include "XUtf8Check_p.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XMem.h"
#include "qel/XTypeSupporter.h"
#include "qel/XVal.h"

#include <QByteArray>
#include <QtEndian>

#include <algorithm>

namespace qel {

XDataStream::XDataStream(const XTypeSupporter &supporter)
    : m_supporter(&supporter)
{
    setUp();
}

XDataStream::XDataStream(const QByteArray &bytes, const XTypeSupporter &supporter)
    : QDataStream(bytes)
    , m_supporter(&supporter)
{
    setUp();
}

XDataStream::XDataStream(QByteArray *bytes, QIODevice::OpenMode mode, const XTypeSupporter &supporter)
    : QDataStream(bytes, mode)
    , m_supporter(&supporter)
{
    setUp();
}

XDataStream::XDataStream(QIODevice *device, const XTypeSupporter &supporter)
    : QDataStream(device)
    , m_supporter(&supporter)
{
    setUp();
}

XDataStream::~XDataStream() = default;

void XDataStream::setUp()
{
    // All four constructors end here, so every stream shares this format; DoublePrecision sends
    // each float as an 8-byte double.
    setVersion(QDataStream::Qt_5_6);
    setByteOrder(QDataStream::BigEndian);
    setFloatingPointPrecision(QDataStream::DoublePrecision);
}

// ---- guards ----------------------------------------------------------------

qint64 XDataStream::remaining() const
{
    // These are the bytes a read may still take: none without a device, only what is available now
    // on a sequential device, otherwise size minus position, never below zero.
    const QIODevice *d = device();
    if (!d)
        return 0;
    if (d->isSequential())
        return d->bytesAvailable();
    return std::max<qint64>(0, d->size() - d->pos());
}

bool XDataStream::failRead(const QString &text, Status st)
{
    // A stream that is Ok again after a status reset logs its next failure afresh.
    if (status() == Ok)
        m_failureLogged = false;
    if (!m_failureLogged) {
        m_failureLogged = true;
        logError("$", text);
    }
    // Only the first failure's status is kept; a later one does not overwrite it.
    if (status() == Ok)
        setStatus(st);
    return false;
}

bool XDataStream::checkRead(const char *where)
{
    // Reports a failure that the QDataStream operators already put in the status, and logs it only
    // when nothing has been logged yet.
    if (status() == Ok)
        return true;
    if (!m_failureLogged) {
        m_failureLogged = true;
        logError("$, the stream ends early or is damaged (status $)", where, int(status()));
    }
    return false;
}

bool XDataStream::checkCount(qint64 count, qint64 elementSize, const char *what)
{
    if (status() != Ok)
        return checkRead(what);
    if (count < 0)
        return failRead(xformat("$, negative count $", what, count));
    const qint64 left = remaining();
    // Dividing keeps count times size from overflowing. With 100 bytes left and 8-byte elements, a
    // count of 12 passes and 13 fails. An elementSize of 0 checks only the sign.
    if (elementSize > 0 && count > left / elementSize)
        return failRead(xformat("$, count $ needs more than the $ bytes left", what, count, left));
    return true;
}

bool XDataStream::enterNesting()
{
    // Each successful call adds one level; at maxNesting the read fails instead.
    if (m_nesting >= maxNesting)
        return failRead(xformat("XDataStream, trees nested deeper than $", maxNesting));
    ++m_nesting;
    return true;
}

bool XDataStream::failWrite()
{
    // WriteFailed is set only on an Ok stream, so an earlier status is kept.
    if (status() == Ok)
        setStatus(WriteFailed);
    return false;
}

// ---- Qt's raw calls, replaced --------------------------------------------

int XDataStream::writeRawData(const char *s, int len)
{
    // These hide QDataStream's raw calls, so a call made through an XDataStream is logged as an
    // error and then done anyway. The class's own code calls the QDataStream versions by qualified
    // name and stays silent.
    logError("XDataStream::writeRawData, should NOT be here, len:$", len);
    return QDataStream::writeRawData(s, len);
}

int XDataStream::readRawData(char *s, int len)
{
    logError("XDataStream::readRawData, should NOT be here, len:$", len);
    return QDataStream::readRawData(s, len);
}

int XDataStream::skipRawData(int len)
{
    logError("XDataStream::skipRawData, should NOT be here, len:$", len);
    return QDataStream::skipRawData(len);
}

// ---- primitives ------------------------------------------------------------

void XDataStream::writeCount(qint64 n) { *this << n; }

qint64 XDataStream::readCount()
{
    // The count is an 8-byte big-endian qint64, the form writeCount uses; a failed read gives 0.
    qint64 n = 0;
    *this >> n;
    if (!checkRead("XDataStream::readCount"))
        return 0;
    return n;
}

namespace {

// Short ASCII texts (keys, type names) are the common case: their UTF-8 form
// is made on the stack, after `prefix` bytes left free for a length field.
// Gives the byte count, or -1 when the text is longer or not ASCII.
int asciiInto(const QString &text, char *buffer, int capacity, int prefix)
{
    const int n = text.size();
    // The length is checked before any character is looked at, so a long text costs no scan.
    if (n > capacity - prefix)
        return -1;
    const QChar *c = text.constData();
    char *out = buffer + prefix;
    for (int i = 0; i < n; ++i) {
        const ushort u = c[i].unicode();
        if (u >= 0x80)
            return -1;
        out[i] = char(u);
    }
    return n;
}

} // namespace

bool XDataStream::write_UTF8_String(const QString &text)
{
    // With the 8-byte prefix, the stack path takes up to 248 ASCII characters, and its bytes match
    // the slow path exactly. "abc" goes out as the length 3 in eight big-endian bytes, then its
    // three letters: 11 bytes in one write.
    char buffer[8 + 248];
    const int ascii = asciiInto(text, buffer, int(sizeof buffer), 8);
    if (ascii >= 0) {
        qToBigEndian<qint64>(ascii, buffer);
        if (QDataStream::writeRawData(buffer, 8 + ascii) != 8 + ascii)
            return failWrite();
        return status() == Ok;
    }
    // Longer or non-ASCII text uses the same length-then-bytes layout, with the bytes sent in
    // pieces through writeBigData.
    const QByteArray bytes = text.toUtf8();
    writeCount(bytes.size());
    if (writeBigData(bytes.constData(), bytes.size()) != bytes.size())
        return failWrite();
    return status() == Ok;
}

QString XDataStream::readString()
{
    const qint64 n = readCount();
    // A negative length, or one larger than the bytes left, is rejected before any buffer is made.
    if (!checkCount(n, 1, "XDataStream::readString"))
        return QString();
    if (n == 0)
        return QString::fromUtf8("", 0);
    if (n <= 256) {
        char buffer[256];
        if (QDataStream::readRawData(buffer, int(n)) != int(n)) {
            failRead(QStringLiteral("XDataStream::readString, stream ends early"), ReadPastEnd);
            return QString();
        }
        return QString::fromUtf8(buffer, int(n));
    }
    // QByteArray sizes are int, so a longer length fails here instead of wrapping.
    if (n > std::numeric_limits<int>::max())
        return failRead(xformat("XDataStream::readString, length $ too big", n)), QString();
    QByteArray bytes(int(n), Qt::Uninitialized);
    if (readBigData(bytes.data(), n) != n)
        return QString();
    // Qt's QByteArray overload stops at the first zero byte; the text goes on.
    return QString::fromUtf8(bytes.constData(), bytes.size());
}

bool XDataStream::write_short_UTF8_String(const QString &text)
{
    // One length byte caps the text at 254 bytes; ASCII text of up to 254 characters goes out in
    // one write.
    char buffer[1 + 254];
    const int ascii = asciiInto(text, buffer, int(sizeof buffer), 1);
    if (ascii >= 0) {
        buffer[0] = char(ascii);
        if (QDataStream::writeRawData(buffer, 1 + ascii) != 1 + ascii)
            return failWrite();
        return status() == Ok;
    }
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > 254) {
        logWarn("XDataStream::write_short_UTF8_String, str.length() > 254, $ > 254, cut now", text.length(),
                text.length());
        // Cut before the first byte that does not start a character.
        int cut = 254;
        // Example: if byte 254 continues a character that began at byte 253, cut steps back to
        // 253. That whole character is dropped and the kept bytes stay valid UTF-8.
        while (cut > 0 && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80)
            --cut;
        bytes.truncate(cut);
    }
    *this << quint8(bytes.size());
    if (QDataStream::writeRawData(bytes.constData(), bytes.size()) != bytes.size())
        return failWrite();
    return status() == Ok;
}

QString XDataStream::readShortString()
{
    quint8 n = 0;
    *this >> n;
    if (!checkRead("XDataStream::readShortString"))
        return QString();
    // The length byte allows 0 to 255, which always fits this buffer.
    char buffer[256];
    if (QDataStream::readRawData(buffer, n) != n) {
        failRead(QStringLiteral("XDataStream::readShortString, stream ends early"), ReadPastEnd);
        return QString();
    }
    // This check runs before the lookup and the conversion, so damaged bytes end the read instead
    // of becoming replacement characters.
    if (!detail::isUtf8(buffer, n)) {
        failRead(QStringLiteral("XDataStream::readShortString, bytes are no UTF-8 text"));
        return QString();
    }
    // Short strings are mostly type names: hand out the shared text.
    if (const QString *known = XTypeSupporter::knownTypeName(buffer, n))
        return *known;
    return QString::fromUtf8(buffer, n);
}

QString XDataStream::readQtText(bool &ok)
{
    // Reads Qt's QString form: a 32-bit byte count, 0xFFFFFFFF for a null string, then big-endian
    // UTF-16 units. ok is false only when the read fails; a null string is a valid result.
    ok = false;
    quint32 bytes = 0;
    *this >> bytes;
    if (!checkRead("XDataStream::readQtText"))
        return QString();
    ok = true;
    if (bytes == 0xFFFFFFFFu)
        return QString();
    // Each unit takes two bytes, so an odd count cannot be a text. The second failRead adds no log
    // line when checkCount has already failed.
    if ((bytes & 1u) != 0 || !checkCount(qint64(bytes), 1, "XDataStream::readQtText")) {
        ok = false;
        return failRead(xformat("XDataStream::readQtText, byte count $ does not fit", bytes)), QString();
    }
    QString text(int(bytes / 2), Qt::Uninitialized);
    if (QDataStream::readRawData(reinterpret_cast<char *>(text.data()), int(bytes)) != int(bytes)) {
        ok = false;
        failRead(QStringLiteral("XDataStream::readQtText, stream ends early"), ReadPastEnd);
        return QString();
    }
    // Turns each unit from big-endian into host order in place; the bytes 00 41 become the unit
    // 0x0041.
    qFromBigEndian<quint16>(text.data(), text.size(), text.data());
    return text;
}

// ---- big data --------------------------------------------------------------

qint64 XDataStream::writeBigData(const void *pData, qint64 len)
{
    QEL_CHECK_NULL(pData);
    const char *p = static_cast<const char *>(pData);
    // QDataStream's raw calls take an int length, so the block goes in bigDataPiece pieces plus
    // one rest.
    const qint64 pieces = len / bigDataPiece;
    const qint64 rest = len % bigDataPiece;
    qint64 done = 0;
    for (qint64 i = 0; i < pieces; ++i) {
        const int r = QDataStream::writeRawData(p + done, int(bigDataPiece));
        if (r == -1) {
            logError("XDataStream::writeBigData failed");
            failWrite();
            return -1;
        }
        done += r;
    }
    if (rest) {
        const int r = QDataStream::writeRawData(p + done, int(rest));
        if (r == -1) {
            logError("XDataStream::writeBigData,REST failed");
            failWrite();
            return -1;
        }
        done += r;
    }
    if (done != len) {
        logError("XDataStream::writeBigData, bytesWritten:$, len:$", done, len);
        failWrite();
    }
    return done;
}

qint64 XDataStream::writeBigData(const XMem &block)
{
    if (block.length() == 0)
        return 0;
    return writeBigData(block.mem(), qint64(block.length()));
}

qint64 XDataStream::readBigData(void *pData, qint64 len)
{
    QEL_CHECK_NULL(pData);
    char *p = static_cast<char *>(pData);
    const qint64 pieces = len / bigDataPiece;
    const qint64 rest = len % bigDataPiece;
    qint64 done = 0;
    for (qint64 i = 0; i < pieces; ++i) {
        const int r = QDataStream::readRawData(p + done, int(bigDataPiece));
        if (r == -1) {
            failRead(QStringLiteral("XDataStream::readBigData failed"), ReadPastEnd);
            return -1;
        }
        done += r;
        // A short piece means the data ended, so the loop stops and the rest is not tried.
        if (r != int(bigDataPiece))
            break;
    }
    if (rest && done == pieces * bigDataPiece) {
        const int r = QDataStream::readRawData(p + done, int(rest));
        if (r == -1) {
            failRead(QStringLiteral("XDataStream::readBigData,REST failed"), ReadPastEnd);
            return -1;
        }
        done += r;
    }
    // A short read sets ReadPastEnd but still returns the count read, which callers compare with
    // len.
    if (done != len)
        failRead(xformat("XDataStream::readBigData, bytesRead:$, len:$", done, len), ReadPastEnd);
    return done;
}

XMem XDataStream::readBigData(qint64 len)
{
    // The length is checked against the bytes left before allocating, so a damaged length cannot
    // ask for a huge block; failure gives an empty XMem.
    if (!checkCount(len, 1, "XDataStream::readBigData"))
        return XMem();
    XMem block(std::uint64_t(len), -1);
    if (len > 0 && readBigData(block.mem(), len) != len)
        return XMem();
    return block;
}

qint64 XDataStream::skipBigData(qint64 len)
{
    const qint64 pieces = len / skipPiece;
    const qint64 rest = len % skipPiece;
    qint64 done = 0;
    for (qint64 i = 0; i < pieces; ++i) {
        const int r = QDataStream::skipRawData(int(skipPiece));
        if (r == -1) {
            failRead(QStringLiteral("XDataStream::skipBigData failed"), ReadPastEnd);
            return -1;
        }
        done += r;
    }
    if (rest) {
        const int r = QDataStream::skipRawData(int(rest));
        if (r == -1) {
            failRead(QStringLiteral("XDataStream::skipBigData,REST failed"), ReadPastEnd);
            return -1;
        }
        done += r;
    }
    if (done != len)
        failRead(xformat("XDataStream::skipBigData, bytesSkipped:$, len:$", done, len), ReadPastEnd);
    return done;
}

// ---- value frames ----------------------------------------------------------

bool XDataStream::writeVal(const XVal &value)
{
    // Category byte and type name in one write when the name is ASCII.
    char buffer[2 + 254];
    // The category byte, the length byte and the ASCII name go in one write, with the same bytes
    // as a quint8 category followed by write_short_UTF8_String.
    const int ascii = asciiInto(value.getType(), buffer, int(sizeof buffer), 2);
    if (ascii >= 0) {
        buffer[0] = char(value.getCategory());
        buffer[1] = char(ascii);
        if (QDataStream::writeRawData(buffer, 2 + ascii) != 2 + ascii)
            return failWrite();
    } else {
        *this << quint8(value.getCategory());
        if (!write_short_UTF8_String(value.getType()))
            return false;
    }
    if (!m_supporter->writeVal(*this, value))
        return false;
    return status() == Ok;
}

bool XDataStream::readVal(XVal &value)
{
    quint8 category = 0;
    *this >> category;
    // Both reads run before a single status check; on a failed stream readShortString returns
    // empty text.
    const QString type = readShortString();
    if (!checkRead("XDataStream::readVal"))
        return false;
    const std::uint8_t expected = m_supporter->expectedCategory(type);
    // An expected category of 0 means the supporter knows no such type.
    if (expected == 0)
        return failRead(
            xformat("XDataStream::readVal, type problems <$>, typeSupporter@$", type, m_supporter->getName()));
    if (expected != category)
        return failRead(xformat("XDataStream::readVal, category $ does not fit type <$>", category, type));
    // The payload is read into a temporary, so value keeps its old content when the read fails.
    XVal temp;
    if (!m_supporter->readVal(*this, type, temp)) {
        return failRead(
            xformat("XDataStream::readVal, type problems <$>, typeSupporter@$", type, m_supporter->getName()));
    }
    if (!checkRead("XDataStream::readVal"))
        return false;
    value = std::move(temp);
    value.setCategory(category);
    return true;
}

} // namespace qel
