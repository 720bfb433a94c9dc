/*
 * A write-only QIODevice that discards its bytes while counting them, optionally feeding them into
 * a digest, and timing the span from construction to finalizeWriting. ramInfo packages count,
 * digest and elapsed microseconds; before finalizeWriting runs, the time field still holds the
 * start timestamp.
 */
#include "qel/XNullDevice.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/QelTime.h"
#include "qel/XError.h"

namespace qel {

XNullDevice::XNullDevice(bool withDigest) : m_withDigest(withDigest)
{
    if (!open(QIODevice::ReadWrite))
        logError("XNullDevice::XNullDevice, cannot open, err:$", errorString());
    // Start time, which finalizeWriting turns into the elapsed span.
    m_time = getMicroseconds();
}

XNullDevice::~XNullDevice() { close(); }

qint64 XNullDevice::writeData(const char *data, qint64 count)
{
    if (m_withDigest && count > 0)
        m_digest.update64(reinterpret_cast<const unsigned char *>(data), std::uint64_t(count));
    m_total += count;
    return count;
}

qint64 XNullDevice::readData(char *data, qint64)
{
    QEL_CHECK_NULL(data);
    logError("XNullDevice::readData, useless !");
    // A reader that took the count for bytes read would use an unwritten buffer.
    return -1;
}

qint64 XNullDevice::size() const
{
    logDebug("XNullDevice::size");
    return QIODevice::size();
}

qint64 XNullDevice::bytesAvailable() const
{
    logDebug("XNullDevice::bytesAvailable");
    return QIODevice::bytesAvailable();
}

qint64 XNullDevice::bytesToWrite() const
{
    logDebug("XNullDevice::bytesToWrite");
    return QIODevice::bytesToWrite();
}

void XNullDevice::finalizeWriting()
{
    if (m_withDigest)
        m_digest.finalize();
    // Meant to run once after the last write: a second call would subtract from a span instead of
    // a timestamp.
    m_time = getMicroseconds() - m_time;
}

XRamInfo XNullDevice::ramInfo() const { return XRamInfo(m_digest, std::uint64_t(m_total), m_time); }

QString XNullDevice::toString() const
{
    return format1000(m_total) + QStringLiteral(" => ") + formatBytes(double(m_total));
}

} // namespace qel
