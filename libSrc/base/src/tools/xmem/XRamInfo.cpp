/*
 * Describes a block of memory by its byte count, an optional digest and a timing, and compares
 * such descriptions. ramInfoFromRawMemory builds one by streaming the block through a digesting
 * XNullDevice.
 */
#include "qel/XRamInfo.h"

#include "qel/NumberTexts.h"
#include "qel/XNullDevice.h"

#include <QTextStream>

namespace qel {

bool XRamInfo::operator==(const XRamInfo &other) const
{
    if (m_size != other.m_size)
        return false;
    const bool mine = m_digest.isValid();
    const bool theirs = other.m_digest.isValid();
    // Two records without digests match on size alone, while a digest on one side only is a
    // mismatch.
    if (!mine && !theirs)
        return true;
    if (mine != theirs)
        return false;
    return m_digest.isSame(other.m_digest);
}

QString XRamInfo::toString(bool withTime) const
{
    QString text;
    if (m_digest.isValid())
        text = QStringLiteral("size:") + format1000(std::int64_t(m_size)) + QStringLiteral(", md5-sum:") +
               m_digest.hexdigest(true, true);
    else
        text = QStringLiteral("size:") + format1000(std::int64_t(m_size)) + QStringLiteral(" bytes");
    if (withTime) {
        QString rate;
        // Runs per second from the elapsed microseconds; a zero time yields infinity in double
        // arithmetic.
        QTextStream(&rate) << 1.0 / double(m_microseconds) * 1000000.0;
        text += QStringLiteral(", delta t:") + formatMicrosecond_as_Sec(m_microseconds) + QStringLiteral(" sec, ") +
                rate + QStringLiteral(" times / sec");
    }
    return text;
}

XRamInfo XRamInfo::ramInfoFromRawMemory(const void *p, std::uint64_t count)
{
    XNullDevice device(true);
    const char *bytes = static_cast<const char *>(p);
    // QIODevice::write takes a signed 64-bit count; larger blocks go in pieces.
    constexpr std::uint64_t kPiece = std::uint64_t(1) << 30;
    for (std::uint64_t done = 0; done < count;) {
        // Example: a 3 GiB block goes in as three writes of 1 GiB each.
        const std::uint64_t n = std::min(kPiece, count - done);
        device.write(bytes + done, qint64(n));
        done += n;
    }
    device.finalizeWriting();
    return device.ramInfo();
}

} // namespace qel
