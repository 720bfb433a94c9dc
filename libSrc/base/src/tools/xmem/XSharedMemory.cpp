/*
 * Wraps QSharedMemory so that AbstractMemory blocks can be copied into and out of a shared
 * segment, and the segment itself can be read as an AbstractMemory. Each copy first checks
 * attachment and that the size fits Qt's int, then holds an XLockerSharedMem lock for the copy.
 * writeCreateMem creates and fills a segment in one step, writeMem needs an attached segment at
 * least as large as the source, and readMem copies the whole segment out.
 */
#include "qel/XSharedMemory.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/XByteArray.h"
#include "qel/XLockerSharedMem.h"

#include <climits>
#include <cstring>

namespace qel {

XSharedMemory::XSharedMemory(const QString &key, QObject *parent) : QSharedMemory(key, parent)
{
    if (isDebug())
        logDebug("XSharedMemory::XSharedMemory, key:'$'", key);
}

XSharedMemory::XSharedMemory()
{
    if (isDebug())
        logDebug("XSharedMemory::XSharedMemory");
}

XSharedMemory::~XSharedMemory()
{
    // Detaches only when attached; when debugging, it logs at the destruct level either way.
    if (isAttached()) {
        if (isDebug())
            detail::logAt(LOG_LEVEL_DESTRUCT, 0, "XSharedMemory::~XSharedMemory, detach");
        detach();
    } else if (isDebug()) {
        detail::logAt(LOG_LEVEL_DESTRUCT, 0, "XSharedMemory::~XSharedMemory");
    }
}

// Returns the source length as an int, or -1 when it exceeds INT_MAX, so callers test for a
// negative result.
int XSharedMemory::checkedCount(const AbstractMemory &source, const char *where)
{
    const std::uint64_t count = source.length();
    if (count > std::uint64_t(INT_MAX)) {
        // Qt sizes segments in int: a larger block would wrap to a wrong size.
        logError("XSharedMemory::$, a block of $ bytes does not fit into shared memory", where,
                 format1000(std::int64_t(count)));
        return -1;
    }
    return int(count);
}

bool XSharedMemory::createMem(std::uint32_t size, QSharedMemory::AccessMode mode)
{
    // Example: 3,000,000,000 fits a uint32 but would turn negative as an int, so it is refused.
    if (size > std::uint32_t(INT_MAX)) {
        logError("XSharedMemory::createMem, a block of $ bytes does not fit into shared memory",
                 format1000(std::int64_t(size)));
        return false;
    }
    return create(int(size), mode);
}

bool XSharedMemory::writeCreateMem(AbstractMemory &source)
{
    const int count = checkedCount(source, "writeCreateMem");
    // Testing count <= 0 also rejects an empty source here, unlike writeMem, which accepts one.
    if (count <= 0)
        return false;
    if (!create(count, QSharedMemory::ReadWrite)) {
        logError("XSharedMemory::writeCreateMem, cannot create_growable shared memory $ bytes, err:$",
                 format1000(count), errorString());
        return false;
    }
    // The lock is taken after create; if locking fails, the segment stays created but unfilled.
    XLockerSharedMem locker(*this);
    if (!locker.isLocked())
        return false;
    std::memcpy(data(), source.mem(), std::size_t(count));
    logInfo("XSharedMemory::writeCreateMem, size is now:$", size());
    return true;
}

bool XSharedMemory::writeMem(AbstractMemory &source)
{
    if (!isAttached()) {
        logError("XSharedMemory::writeMem, NOT ATTACHED !");
        return false;
    }
    const int count = checkedCount(source, "writeMem");
    if (count < 0)
        return false;
    // The source may be smaller than the segment; bytes past it keep their old content.
    if (count > size()) {
        logError("XSharedMemory::writeMem, xmem.size() > sharedMem.Size(), $ > $", count, size());
        return false;
    }
    XLockerSharedMem locker(*this);
    if (!locker.isLocked())
        return false;
    // An empty source copies nothing but still counts as success.
    if (count > 0)
        std::memcpy(data(), source.mem(), std::size_t(count));
    return true;
}

bool XSharedMemory::readMem(AbstractMemory &target)
{
    if (!isAttached()) {
        logError("XSharedMemory::readMem, NOT ATTACHED !, size:$", size());
        return false;
    }
    logDebug("XSharedMemory::readMem, size:$", size());
    XLockerSharedMem locker(*this);
    if (!locker.isLocked())
        return false;
    const void *pData = constData();
    if (pData == nullptr) {
        logError("XSharedMemory::readMem, pData == nullptr !");
        return false;
    }
    // The target receives the full segment size, which can exceed what the last writeMem wrote.
    return target.setMem(pData, std::uint64_t(size()));
}

const char *XSharedMemory::mem() const { return static_cast<const char *>(constData()); }

char *XSharedMemory::mem() { return static_cast<char *>(data()); }

// An unattached segment reads as zero length.
std::uint64_t XSharedMemory::length() const { return isAttached() ? std::uint64_t(size()) : 0; }

XByteArray XSharedMemory::createByteArray() const
{
    if (!isAttached()) {
        logError("XSharedMemory::createByteArray, not attached !");
        return XByteArray();
    }
    if (error() != QSharedMemory::NoError) {
        logError("XSharedMemory::createByteArray, shared error:$", int(error()));
        return XByteArray();
    }
    // Locking changes Qt's state of the segment, not its bytes.
    auto *self = const_cast<XSharedMemory *>(this);
    XLockerSharedMem locker(*self);
    if (!locker.isLocked())
        return XByteArray();
    // The copy is made while the lock is held, so it does not interleave with the locked copies in
    // writeMem.
    return XByteArray(static_cast<const char *>(constData()), size());
}

QString XSharedMemory::toString() const
{
    QString text = isAttached() ? QStringLiteral("attached, size:") + format1000(size())
                                : QStringLiteral("not attached");
    if (error() != QSharedMemory::NoError)
        text += QStringLiteral(", ") + errorString();
    return text;
}

} // namespace qel
