/*
 * Writes binary values and Latin-1 text through the stdio stream inherited from XAbstractFile,
 * under the same m_mutex. open truncates or creates the file. A failed write or flush closes the
 * stream and restores errno, so every later call fails until open is called again. Values go out
 * as raw host-order bytes, with no length prefix or terminator.
 */
#include "qel/FileWriter.h"

#include "qel/Logger.h"
#include "qel/XError.h"

#include <QFile>

#include <cerrno>
#include <cstring>

namespace qel {

AbstractWriter::~AbstractWriter() = default;

FileWriter::FileWriter() = default;

FileWriter::~FileWriter()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    closeLocked();
}

bool FileWriter::open(const QString &path)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    closeLocked();
    m_fileName = path;
    // "wbe" empties an existing file, creates a missing one and sets close-on-exec. Any previous
    // stream was closed just above.
    m_fp = std::fopen(QFile::encodeName(path).constData(), "wbe");
    if (!m_fp) {
        const int err = errno;
        logError("FileWriter::open, file problems - cannot open '$'", path);
        errno = err;
        return false;
    }
    return true;
}

bool FileWriter::write(const QByteArray &bytes) { return write(bytes.constData(), std::uint64_t(bytes.size())); }

bool FileWriter::write(const char *values, std::uint64_t count)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    FILE *fp = m_fp;
    QEL_CHECK_NULL(fp);
    QEL_CHECK_NULL(values);
    // Zero bytes succeed without touching the stream, but only after both null checks.
    if (count == 0)
        return true;
    const std::size_t wrote = std::fwrite(values, 1, std::size_t(count), fp);
    // A partial write counts as failure, and the bytes already written stay in the file.
    if (wrote != count) {
        const int err = errno;
        logDebug("::writeBytes, errno:$", err);
        closeLocked();
        errno = err;
        return false;
    }
    return true;
}

bool FileWriter::flush()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_fp)
        return false;
    if (std::fflush(m_fp) != 0) {
        const int err = errno;
        logDebug("::writeBytes, errno:$", err);
        closeLocked();
        errno = err;
        return false;
    }
    return true;
}

bool FileWriter::writeChar(char value) { return write(&value, 1); }

bool FileWriter::writeShort(short value) { return write(reinterpret_cast<const char *>(&value), sizeof value); }

bool FileWriter::writeInt(int value) { return write(reinterpret_cast<const char *>(&value), sizeof value); }

bool FileWriter::writeUINT(std::uint32_t value) { return write(reinterpret_cast<const char *>(&value), sizeof value); }

bool FileWriter::writeLONG(std::int64_t value) { return write(reinterpret_cast<const char *>(&value), sizeof value); }

bool FileWriter::writeFloat(float value) { return write(reinterpret_cast<const char *>(&value), sizeof value); }

bool FileWriter::writeDouble(double value) { return write(reinterpret_cast<const char *>(&value), sizeof value); }

bool FileWriter::writeBool(bool value)
{
    const char byte = value ? 1 : 0;
    return write(&byte, 1);
}

// Writes no terminator. readString stops only at a 0 byte or end of file, so text followed by more
// data needs a writeChar(0) after it to read back alone.
bool FileWriter::writeString(const QString &text)
{
    const QByteArray latin1 = text.toLatin1();
    return write(latin1.constData(), std::uint64_t(latin1.size()));
}

// The trailing "\n" is what readAsciiLine splits on when reading back.
bool FileWriter::writeLineAscii(const QString &text)
{
    QByteArray latin1 = text.toLatin1();
    latin1.append('\n');
    return write(latin1.constData(), std::uint64_t(latin1.size()));
}

} // namespace qel
