/*
 * Holds a lock on an XSharedMemory for the lifetime of the object. The constructor locks and
 * remembers whether that worked; the destructor unlocks only a lock it took. Either failure is
 * logged as a warning with the segment's error text.
 */
#include "qel/XLockerSharedMem.h"

#include "qel/Logger.h"
#include "qel/XSharedMemory.h"

namespace qel {

XLockerSharedMem::XLockerSharedMem(XSharedMemory &shared) : m_shared(shared)
{
    m_locked = m_shared.lock();
    if (!m_locked)
        detail::logAt(LOG_LEVEL_WARNING, 4, "XLockerSharedMem::XLockerSharedMem - locker problems, err:$",
                      m_shared.errorString());
}

XLockerSharedMem::~XLockerSharedMem()
{
    if (m_locked && !m_shared.unlock())
        detail::logAt(LOG_LEVEL_WARNING, 4, "XLockerSharedMem::~XLockerSharedMem - un-locker problems, err:$",
                      m_shared.errorString());
}

} // namespace qel
