/*
 * Looks up the effective user's login name with the reentrant getpwuid_r and falls back to the
 * numeric uid as text.
 */
#include "UserNameLinux.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace qel {

QString effectiveUserName()
{
    const uid_t uid = geteuid();
    // getpwuid_r: the serial machine asks from its worker thread.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system sets no limit, and then a 16384-byte buffer is used.
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    struct passwd entry = {};
    struct passwd *found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name)
        return QString::fromLocal8Bit(found->pw_name);
    // With no passwd entry or a failed lookup, the uid itself is returned, for example "1000".
    return QString::number(uid);
}

} // namespace qel
