#pragma once

#include "qel/BaseExport.h"

#include <QString>

#include <memory>

namespace qel {

// Lets one instance of a program per key and user run on the machine: the
// instance holds a small shared memory segment for as long as its guard lives.
// A holder that was killed does not block the next start. When the system
// refuses the semaphore or the segment, the guard logs an ERROR line and lets
// the program run unguarded.
class BASE_EXPORT XRunGuard
{
public:
    explicit XRunGuard(const QString &key);
    ~XRunGuard();
    XRunGuard(const XRunGuard &) = delete;
    XRunGuard &operator=(const XRunGuard &) = delete;

    bool is_another_instance_running();
    // True when this process is now the one instance (or runs unguarded).
    bool run_instance_of_program();

    const QString &key() const;
    // The names of the system semaphore and the shared memory segment.
    const QString &lockKey() const;
    const QString &sharedMemKey() const;
    // The 40 lower-case hex digits of the SHA-1 of the UTF-8 bytes of the text and the suffix.
    static QString deriveName(const QString &text, const QString &suffix);
    // The key as hashed: the given key and the user id.
    static QString userKey(const QString &key);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace qel
