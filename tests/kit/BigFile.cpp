/*
 * Makes and cuts test files through POSIX calls. ftruncate sets the full length first, so
 * unwritten ranges stay holes, and pwrite then puts each piece at its offset.
 */
#include "kit/BigFile.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace kit {

bool makeSparseFile(const QString &path, std::int64_t size,
                    const std::vector<std::pair<std::int64_t, QByteArray>> &pieces)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    bool ok = ::ftruncate(fd, off_t(size)) == 0;
    for (const auto &piece : pieces) {
        // The first failure stops any further writes.
        if (!ok)
            break;
        const ssize_t n = ::pwrite(fd, piece.second.constData(), std::size_t(piece.second.size()), off_t(piece.first));
        ok = n == piece.second.size();
    }
    // The descriptor is closed on every path after a successful open, and a failed close also
    // yields false.
    return ::close(fd) == 0 && ok;
}

bool truncateFile(const QString &path, std::int64_t size)
{
    return ::truncate(QFile::encodeName(path).constData(), off_t(size)) == 0;
}

} // namespace kit
