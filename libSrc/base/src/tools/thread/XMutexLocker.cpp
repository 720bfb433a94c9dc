/*
 * Locks one of four mutex kinds for the lifetime of the locker and unlocks it in the destructor.
 * Each constructor stores the mutex as an untyped pointer, together with unlockAs built for its
 * real type, so the destructor can unlock without knowing which kind it holds.
 */
#include "qel/XMutexLocker.h"

#include <QMutex>

namespace qel {

namespace {
template <typename M>
void unlockAs(void *m)
{
    static_cast<M *>(m)->unlock();
}
} // namespace

XMutexLocker::XMutexLocker(std::recursive_mutex *mutex)
{
    // A null mutex leaves the locker empty, and the destructor then does nothing.
    if (mutex) {
        mutex->lock();
        locked = mutex;
        unlocker = &unlockAs<std::recursive_mutex>;
    }
}

XMutexLocker::XMutexLocker(std::mutex *mutex)
{
    if (mutex) {
        mutex->lock();
        locked = mutex;
        unlocker = &unlockAs<std::mutex>;
    }
}

XMutexLocker::XMutexLocker(QMutex *mutex)
{
    if (mutex) {
        mutex->lock();
        locked = mutex;
        unlocker = &unlockAs<QMutex>;
    }
}

XMutexLocker::XMutexLocker(QRecursiveMutex *mutex)
{
    if (mutex) {
        mutex->lock();
        locked = mutex;
        unlocker = &unlockAs<QRecursiveMutex>;
    }
}

XMutexLocker::~XMutexLocker()
{
    if (locked)
        unlocker(locked);
}

} // namespace qel
