#pragma once

#include "qel/BaseExport.h"

#include <mutex>

class QMutex;
class QRecursiveMutex;

namespace qel {

// Scope lock used by listener lists and other framework classes. It locks on
// every thread, the main thread included, so the GUI thread may change a list
// while a pool thread fires it. A null mutex is not locked.
class BASE_EXPORT XMutexLocker
{
public:
    explicit XMutexLocker(std::recursive_mutex *mutex);
    explicit XMutexLocker(std::mutex *mutex);
    explicit XMutexLocker(QMutex *mutex);
    explicit XMutexLocker(QRecursiveMutex *mutex);
    ~XMutexLocker();

    XMutexLocker(const XMutexLocker &) = delete;
    XMutexLocker &operator=(const XMutexLocker &) = delete;

private:
    void *locked = nullptr;
    void (*unlocker)(void *) = nullptr;
};

} // namespace qel
