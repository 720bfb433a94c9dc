#pragma once

#include "qel/BaseExport.h"

namespace qel {

class XSharedMemory;

// Holds a shared segment's lock for its scope. A lock that cannot be taken
// is logged and reported by isLocked(); the destructor releases only a lock
// it holds.
class BASE_EXPORT XLockerSharedMem
{
public:
    explicit XLockerSharedMem(XSharedMemory &shared);
    ~XLockerSharedMem();

    XLockerSharedMem(const XLockerSharedMem &) = delete;
    XLockerSharedMem &operator=(const XLockerSharedMem &) = delete;

    bool isLocked() const { return m_locked; }

private:
    XSharedMemory &m_shared;
    bool m_locked = false;
};

} // namespace qel
