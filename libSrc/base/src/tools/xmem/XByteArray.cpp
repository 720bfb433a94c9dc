/*
 * Extends QByteArray with the error state of AbstractMemory, big-endian integer writers and
 * readers, string helpers and file loading and saving. compress stores a 16-byte MD5 of the
 * qCompress output in front of it; unCompress checks that digest and bounds the length header
 * before inflating. Every failure returns or leaves an array that carries a Qel error code or an
 * errno. loadFromFile reads Qt resources through QFile and other files through FileReader;
 * saveToFile goes through saveAtomically.
 */
#include "qel/XByteArray.h"

#include "AtomicSave_p.h"

#include "qel/FileReader.h"
#include "qel/Logger.h"
#include "qel/MD5.h"
#include "qel/NumberTexts.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <limits>

namespace qel {

namespace {

// Largest byte count a QByteArray can hold, since Qt counts its size in int.
constexpr std::uint64_t kQtMax = std::uint64_t(std::numeric_limits<int>::max());
// zlib's deflate never packs better than about 1032:1, so a length header
// that claims more than that for the bytes we hold is a lie we need not believe.
constexpr std::uint64_t kMaxInflateRatio = 1032;

// Logs the reason and returns an empty array that carries the given error code.
XByteArray damaged(const char *why, std::uint16_t code)
{
    logError("XByteArray::unCompress, CHECKSUM-ERROR, return empty array!");
    logDebug("XByteArray::unCompress, $", why);
    XByteArray result;
    result.setQelError(code);
    return result;
}

} // namespace

XByteArray::XByteArray(int size, char ch) : QByteArray(size, ch) {}

XByteArray::XByteArray(const char *data, int size) : QByteArray(data, size) {}

XByteArray::XByteArray(const QByteArray &bytes) : QByteArray(bytes) {}

XByteArray::XByteArray(QByteArray &&bytes) noexcept : QByteArray(std::move(bytes)) {}

// Only the byte storage moves; the error state is copied from other.
XByteArray::XByteArray(XByteArray &&other) noexcept : QByteArray(std::move(other)), AbstractMemory(other) {}

XByteArray::~XByteArray() = default;

XByteArray &XByteArray::operator=(const XByteArray &other)
{
    QByteArray::operator=(other);
    AbstractMemory::operator=(other);
    return *this;
}

XByteArray &XByteArray::operator=(XByteArray &&other) noexcept
{
    // The error state is copied first, then the bytes are moved in.
    AbstractMemory::operator=(other);
    QByteArray::operator=(std::move(static_cast<QByteArray &>(other)));
    return *this;
}

// Assigning a plain QByteArray leaves this object's error state as it was.
XByteArray &XByteArray::operator=(const QByteArray &bytes)
{
    QByteArray::operator=(bytes);
    return *this;
}

XByteArray &XByteArray::operator=(QByteArray &&bytes) noexcept
{
    QByteArray::operator=(std::move(bytes));
    return *this;
}

XByteArray XByteArray::fromMem(const char *data, std::uint64_t count)
{
    if (count > kQtMax) {
        logError("XByteArray::fromMem, $ bytes do not fit a byte array", count);
        XByteArray refused;
        refused.setQelError(QEL_ERROR_NUMBER_TOO_BIG);
        return refused;
    }
    // fromRawData does not copy: data must stay alive and unchanged while the result or anything
    // sharing it is in use.
    return XByteArray(QByteArray::fromRawData(data, int(count)));
}

// Every line, the last one included, is written as UTF-8 followed by "\n" or "\r\n"; an empty
// vector gives an empty array.
XByteArray XByteArray::fromStringLines(const std::vector<QString> &lines, bool cr)
{
    XByteArray result;
    for (const QString &line : lines) {
        result.append(line.toUtf8());
        if (cr)
            result.append('\r');
        result.append('\n');
    }
    return result;
}

XByteArray XByteArray::from_QString_UTF8(const QString &text)
{
    // Cutting at line feeds never splits a character, so the pieces'
    // UTF-8 forms joined are the UTF-8 form of the whole.
    return XByteArray(text.toUtf8());
}

XByteArray XByteArray::load(const QString &name)
{
    XByteArray result;
    result.loadFromFile(name, 0);
    return result;
}

// The result is the 16-byte MD5 of the qCompress output followed by that output, whose first 4
// bytes hold the big-endian original length; -1 selects zlib's default level.
XByteArray XByteArray::compress(const XByteArray &input)
{
    const QByteArray packed = qCompress(reinterpret_cast<const uchar *>(input.constData()), input.size(), -1);
    XByteArray result(MD5::md5_16(packed));
    result.append(packed);
    return result;
}

XByteArray XByteArray::unCompress(const XByteArray &input)
{
    // 20 bytes are the 16-byte digest plus qCompress's 4-byte length header.
    if (input.size() < 20)
        return damaged("input shorter than digest and length header", QEL_ERROR_TRUNCATE);
    const QByteArray packed = QByteArray::fromRawData(input.constData() + 16, input.size() - 16);
    const QByteArray digest = MD5::md5_16(packed);
    if (std::memcmp(digest.constData(), input.constData(), 16) != 0)
        return damaged("digest differs", QEL_ERROR_CANNOT_READ_RESOURCE);

    const auto *p = reinterpret_cast<const unsigned char *>(packed.constData());
    // Reads the big-endian length header, e.g. bytes 00 00 01 00 claim 256 bytes.
    const std::uint64_t claimed =
        (std::uint64_t(p[0]) << 24) | (std::uint64_t(p[1]) << 16) | (std::uint64_t(p[2]) << 8) | p[3];
    const std::uint64_t streamBytes = std::uint64_t(packed.size() - 4);
    // Refuses a claim the stream cannot produce, e.g. 10 stream bytes allow at most (10 + 1) *
    // 1032 = 11352.
    if (claimed > kQtMax || claimed > (streamBytes + 1) * kMaxInflateRatio)
        return damaged("length header larger than the data can hold", QEL_ERROR_NUMBER_TOO_BIG);

    XByteArray result(qUncompress(packed));
    // Any size that differs from the claim is treated as corruption, including an empty result for
    // a nonzero claim.
    if (std::uint64_t(result.size()) != claimed)
        return damaged("packed stream corrupt", QEL_ERROR_CANNOT_READ_RESOURCE);
    return result;
}

void XByteArray::writeUInt8(unsigned char value) { append(char(value)); }

// Big-endian, e.g. 0x1234 appends 0x12 then 0x34.
void XByteArray::writeUInt16(unsigned short value)
{
    append(char(value >> 8));
    append(char(value & 0xFF));
}

void XByteArray::writeUInt32(unsigned int value)
{
    append(char(value >> 24));
    append(char((value >> 16) & 0xFF));
    append(char((value >> 8) & 0xFF));
    append(char(value & 0xFF));
}

void XByteArray::writePadByte() { append('\0'); }

void XByteArray::writePadBytes(unsigned int count) { append(QByteArray(int(count), '\0')); }

void XByteArray::writeQStringUTF8(const QString &text, bool newline)
{
    append(text.toUtf8());
    if (newline)
        append('\n');
}

// Appending through c_str stops at the first zero byte of text.
void XByteArray::appendStdString(const std::string &text) { append(text.c_str()); }

XByteArray &XByteArray::operator+=(const std::string &text)
{
    appendStdString(text);
    return *this;
}

XByteArray &XByteArray::operator+=(const QString &text)
{
    append(text.toUtf8());
    return *this;
}

void XByteArray::setMemory(const void *pMem, std::uint64_t count)
{
    QEL_CHECK_NULL(pMem);
    if (count > kQtMax) {
        logError("XByteArray::setMemory, $ bytes do not fit a byte array", count);
        setQelError(QEL_ERROR_NUMBER_TOO_BIG);
        return;
    }
    // The bytes are copied; on success the error state is left as it was.
    QByteArray::operator=(QByteArray(static_cast<const char *>(pMem), int(count)));
}

void XByteArray::erase(int position, int count) { remove(position, count); }

// Reads the first two bytes with no size check, so the array must hold at least 2 bytes.
unsigned short XByteArray::readUInt16() const
{
    const auto *p = reinterpret_cast<const unsigned char *>(constData());
    return static_cast<unsigned short>((p[0] << 8) | p[1]);
}

unsigned int XByteArray::readUInt32() const
{
    const auto *p = reinterpret_cast<const unsigned char *>(constData());
    // The array must hold at least 4 bytes; e.g. 00 00 01 02 reads as 258.
    return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | unsigned(p[3]);
}

XByteArray XByteArray::createByteArray() const { return XByteArray(static_cast<const QByteArray &>(*this)); }

// Compares bytes only; the error state plays no part.
bool XByteArray::operator==(const XByteArray &other) const
{
    return size() == other.size() && (size() == 0 || std::memcmp(constData(), other.constData(), size_t(size())) == 0);
}

// Decodes as Latin-1 up to the first zero byte or the end.
QString XByteArray::toQString() const { return QString::fromLatin1(constData(), int(qstrnlen(constData(), uint(size())))); }

std::string XByteArray::toStdString() const { return std::string(constData(), qstrnlen(constData(), uint(size()))); }

std::string XByteArray::substr(int position, int count) const
{
    // Works on the text before the first zero; std::string::substr throws std::out_of_range when
    // position is past it.
    return toStdString().substr(std::size_t(position), std::size_t(count));
}

// The needle is searched in UTF-8, within the text before the first zero; std::string::npos means
// not found.
std::size_t XByteArray::find(const QString &text) const { return toStdString().find(text.toUtf8().toStdString()); }

std::size_t XByteArray::rfind(const QString &text) const { return toStdString().rfind(text.toUtf8().toStdString()); }

std::size_t XByteArray::find_first_not_of(const QString &text) const
{
    return toStdString().find_first_not_of(text.toUtf8().toStdString());
}

// Each character of delimiters splits and runs of them give no empty pieces, e.g. "a,,b" with ","
// gives "a" and "b". The position one past the end counts as a delimiter so the last piece is
// flushed. Pieces are re-encoded as UTF-8 from Latin-1 text, so a byte above 0x7F becomes two
// bytes.
std::vector<XByteArray> XByteArray::splitX(const QString &delimiters) const
{
    std::vector<XByteArray> result;
    const QString text = toQString();
    int start = -1;
    for (int i = 0; i <= text.size(); ++i) {
        const bool isDelimiter = i == text.size() || delimiters.contains(text.at(i));
        if (isDelimiter) {
            if (start >= 0)
                result.push_back(XByteArray(text.mid(start, i - start).toUtf8()));
            start = -1;
        } else if (start < 0) {
            start = i;
        }
    }
    return result;
}

QString XByteArray::md5String() const { return QString::fromLatin1(MD5::md5FromQByteArray(*this, false)); }

// partSize 0 reads the whole file; a nonzero partSize reads that many leading bytes and must not
// exceed the file size.
bool XByteArray::loadFromFile(const QString &name, std::uint64_t partSize)
{
    const char *const openFail = "XMem::loadFromFile, cannot open file '$' for reading";
    // Names starting with ':' are Qt resource paths and are read through QFile.
    if (name.startsWith(QLatin1Char(':'))) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            logError(openFail, name);
            setQelError(QEL_ERROR_CANNOT_READ_RESOURCE);
            return false;
        }
        const std::uint64_t fileSize = std::uint64_t(file.size());
        if (partSize > fileSize || (partSize == 0 && fileSize > kQtMax)) {
            setQelError(QEL_ERROR_NUMBER_TOO_BIG);
            return false;
        }
        const std::uint64_t count = partSize ? partSize : fileSize;
        resize(int(count));
        const qint64 got = count ? file.read(data(), qint64(count)) : 0;
        // Any positive read counts as success here, even when fewer than count bytes arrived.
        return got > 0;
    }

    FileReader reader;
    if (!reader.open(name)) {
        // errno is saved before logging, which could change it.
        const int err = errno;
        logError(openFail, name);
        setErrno(err);
        return false;
    }
    const std::int64_t len = reader.getFileLen();
    if (len <= 0) {
        logError("XMem::loadFromFile, cannot open file '$' for reading, file is empty - 0 bytes", name);
        setQelError(QEL_ERROR_CANNOT_READ_RESOURCE);
        return false;
    }
    const std::uint64_t fileSize = std::uint64_t(len);
    if (partSize > fileSize || (partSize == 0 && fileSize > kQtMax)) {
        if (fileSize > kQtMax)
            logError("XByteArray::loadFromFile, '$' has $ bytes, more than a byte array holds", name, fileSize);
        setQelError(QEL_ERROR_NUMBER_TOO_BIG);
        return false;
    }
    const std::uint64_t count = partSize ? partSize : fileSize;
    resize(int(count));
    std::uint64_t done = 0;
    // readBytes may return fewer bytes than asked; a return of 0 ends the loop.
    while (done < count) {
        const std::uint64_t got = reader.readBytes(data() + done, count - done);
        if (got == 0)
            break;
        done += got;
    }
    if (done != count) {
        // Never hand out a half-read file as its content.
        logError("XByteArray::loadFromFile, '$' came up short: $ of $ bytes", name, done, count);
        clear();
        setQelError(QEL_ERROR_TRUNCATE);
        return false;
    }
    return true;
}

bool XByteArray::saveToFile(const QString &name, std::uint64_t partSize)
{
    logDebug("XByteArray::saveToFile,  '$'  - bytes:$", name, format1000(size()));
    // Checked before the file is touched, so a refused save leaves it as it was.
    if (partSize > std::uint64_t(size())) {
        setQelError(QEL_ERROR_OUT_OF_RANGE);
        return false;
    }
    const std::uint64_t count = partSize ? partSize : std::uint64_t(size());
    const xmem::SaveResult result = xmem::saveAtomically(name, constData(), count);
    // An open failure is reported as a Qel error; the other failed steps as the errno carried in
    // the result.
    switch (result.step) {
    case xmem::SaveResult::Ok:
        return true;
    case xmem::SaveResult::Open:
        logError("XMem::saveToFile, cannot open file '$' for writing", name);
        setQelError(QEL_ERROR_CANNOT_READ_RESOURCE);
        return false;
    case xmem::SaveResult::Write:
        logError("XByteArray::saveToFile, problems saving '$'", name);
        break;
    case xmem::SaveResult::Short:
    case xmem::SaveResult::Commit:
        logError("XByteArray::saveToFile, problems saving '$', ret:$, szToWrite:$", name, result.written, count);
        break;
    }
    setErrno(result.err);
    return false;
}

} // namespace qel
