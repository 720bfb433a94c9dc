/*
 * Tells whether another instance of a program for the same user and key is running, and marks this
 * one as running. A shared memory segment marks a running instance, and a system semaphore with
 * one slot serialises the creates, attaches and detaches on it. Both names are SHA-1 hex digests
 * of the key, the user id and a suffix. When the system refuses either the semaphore or the
 * segment, the guard marks itself unguarded and lets the program run.
 */
#include "qel/XRunGuard.h"

#include "qel/Logger.h"

#include <QCryptographicHash>
#include <QSharedMemory>
#include <QSystemSemaphore>

#include <unistd.h>

namespace qel {

struct XRunGuard::Private
{
    Private(const QString &k)
        : key(k)
        , lockKey(deriveName(userKey(k), QStringLiteral("_memLockKey")))
        , sharedMemKey(deriveName(userKey(k), QStringLiteral("_sharedmemKey")))
        , sharedMemory(sharedMemKey)
        , memoryLock(lockKey, 1, QSystemSemaphore::Open)
    {
    }

    bool lockUsable() const { return memoryLock.error() == QSystemSemaphore::NoError; }

    // Runs the function under the semaphore; false (the function not run)
    // when the semaphore cannot be taken.
    template <typename F>
    bool locked(F &&function)
    {
        if (!memoryLock.acquire())
            return false;
        function();
        memoryLock.release();
        return true;
    }

    QString key;
    QString lockKey;
    QString sharedMemKey;
    QSharedMemory sharedMemory;
    QSystemSemaphore memoryLock;
    // The system refused the semaphore or the segment: the program runs unguarded.
    bool unguarded = false;
};

QString XRunGuard::deriveName(const QString &text, const QString &suffix)
{
    // The result is forty hex digits, the same for equal text and suffix, so all processes of one
    // user derive equal names.
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(text.toUtf8());
    hash.addData(suffix.toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

QString XRunGuard::userKey(const QString &key)
{
    // Another user's instance must never block this user's program.
    return key + QLatin1String("_uid") + QString::number(::getuid());
}

XRunGuard::XRunGuard(const QString &key)
    : d(new Private(key))
{
    const auto removeLeftover = [this] {
        // A segment left by a holder that was killed has no process attached;
        // attaching and detaching once more removes it.
        QSharedMemory leftover(d->sharedMemKey);
        if (leftover.attach())
            leftover.detach();
    };
    // The leftover removal runs under the semaphore, so it cannot interleave with another
    // instance's create or attach; a refused semaphore leaves the guard unguarded.
    if (!d->lockUsable() || !d->locked(removeLeftover)) {
        logError("XRunGuard::XRunGuard, system semaphore for '$' refused: $", key, d->memoryLock.errorString());
        d->unguarded = true;
    }
}

XRunGuard::~XRunGuard()
{
    if (!d->sharedMemory.isAttached())
        return;
    // If the semaphore cannot be taken, the segment is detached anyway, so this process does not
    // stay attached.
    if (!d->locked([this] { d->sharedMemory.detach(); }))
        d->sharedMemory.detach();
}

const QString &XRunGuard::key() const { return d->key; }

const QString &XRunGuard::lockKey() const { return d->lockKey; }

const QString &XRunGuard::sharedMemKey() const { return d->sharedMemKey; }

bool XRunGuard::is_another_instance_running()
{
    // A guard that holds the segment itself does not count as another instance.
    if (d->sharedMemory.isAttached() || d->unguarded)
        return false;
    bool attached = false;
    // Attaching and detaching at once only tests whether the segment exists; if the lock fails,
    // attached stays false and no instance is reported.
    d->locked([this, &attached] {
        attached = d->sharedMemory.attach();
        if (attached)
            d->sharedMemory.detach();
    });
    return attached;
}

bool XRunGuard::run_instance_of_program()
{
    if (d->unguarded)
        return true;
    if (is_another_instance_running())
        return false;
    if (d->sharedMemory.isAttached())
        return true;
    bool created = false;
    QSharedMemory::SharedMemoryError error = QSharedMemory::UnknownError;
    d->locked([this, &created, &error] {
        // Creating attaches this process, and the error is read inside the lock. Another process
        // may create the segment between the check above and this call, and AlreadyExists then
        // counts as a running instance.
        created = d->sharedMemory.create(8);
        error = d->sharedMemory.error();
    });
    if (created)
        return true;
    if (error == QSharedMemory::AlreadyExists)
        return false;
    // Any other failure lets the program run unguarded.
    logError("XRunGuard::run_instance_of_program, shared memory for '$' refused: $", d->key,
             d->sharedMemory.errorString());
    d->unguarded = true;
    return true;
}

} // namespace qel
