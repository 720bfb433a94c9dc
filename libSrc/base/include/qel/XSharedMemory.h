#pragma once

#include "qel/AbstractMemory.h"
#include "qel/BaseExport.h"

#include <QSharedMemory>
#include <QString>

#include <cstdint>

class QObject;

namespace qel {

// A named shared memory segment (System V on Linux) seen as a byte block:
// mem() and length() are the attached segment, null and 0 while detached.
// writeCreateMem, writeMem, readMem and createByteArray copy whole blocks
// under the segment's lock; when the lock cannot be taken they copy nothing
// and fail. The inherited setMem copies without the lock. Segments hold at
// most 2 GiB - 1 bytes (Qt counts them in int). One object per thread.
class BASE_EXPORT XSharedMemory : public QSharedMemory, public AbstractMemory
{
public:
    XSharedMemory(const QString &key, QObject *parent);
    XSharedMemory();
    ~XSharedMemory() override;

    XSharedMemory(const XSharedMemory &) = delete;
    XSharedMemory &operator=(const XSharedMemory &) = delete;

    bool createMem(std::uint32_t size, QSharedMemory::AccessMode mode);
    bool writeCreateMem(AbstractMemory &source);
    bool writeMem(AbstractMemory &source);
    // The result is the target's setMem result: a fixed-size target smaller
    // than the segment takes nothing and makes this false.
    bool readMem(AbstractMemory &target);

    using AbstractMemory::mem;
    const char *mem() const override;
    char *mem() override;
    std::uint64_t length() const override;
    XByteArray createByteArray() const override;

    using AbstractMemory::toString;
    QString toString() const;

private:
    // The byte count of a source block, or -1 (logged) when it is too large.
    static int checkedCount(const AbstractMemory &source, const char *where);
};

} // namespace qel
