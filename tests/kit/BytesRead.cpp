/*
 * Reads kernel counters for tests. Bytes read come from the rchar line of the thread's I/O file,
 * page faults from getrusage, and cached pages of a file range from mincore on an untouched
 * mapping. Each function returns -1 when the kernel does not answer.
 */
#include "kit/BytesRead.h"

#include "kit/KernelCounter.h"

#include <QFile>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace kit {

std::int64_t threadReadBytes()
{
    std::FILE *io = KernelCounter::open(KernelCounter::ThreadIo);
    if (!io)
        return -1;
    std::int64_t result = -1;
    char line[128];
    while (std::fgets(line, sizeof line, io)) {
        long long value = 0;
        // The first rchar line wins; -1 is returned when none is found.
        if (std::sscanf(line, "rchar: %lld", &value) == 1) {
            result = value;
            break;
        }
    }
    std::fclose(io);
    return result;
}

std::int64_t threadPageFaults()
{
    struct rusage usage = {};
    if (::getrusage(RUSAGE_THREAD, &usage) != 0)
        return -1;
    return static_cast<std::int64_t>(usage.ru_minflt) + static_cast<std::int64_t>(usage.ru_majflt);
}

std::int64_t cachedFileBytes(const QString &path, std::int64_t from, std::int64_t to)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st = {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return -1;
    }
    const std::int64_t size = st.st_size;
    // A negative to, or one past the end, means the file's end. A negative from becomes 0, and an
    // empty range returns 0 without mapping.
    if (to < 0 || to > size)
        to = size;
    from = std::max<std::int64_t>(0, from);
    if (from >= to) {
        ::close(fd);
        return 0;
    }
    // The mapping is never touched, so it brings no page in; mincore tells
    // which of the file's pages the cache holds.
    const std::int64_t page = ::sysconf(_SC_PAGESIZE);
    const std::int64_t first = from / page;
    const std::int64_t offset = first * page;
    // The mapping starts on the page boundary below from. With a 4096-byte page, from 5000 and to
    // 10000, offset is 4096, length is 5904, and two pages are checked.
    const std::size_t length = static_cast<std::size_t>(to - offset);
    void *map = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, fd, static_cast<off_t>(offset));
    ::close(fd);
    if (map == MAP_FAILED)
        return -1;
    std::vector<unsigned char> resident((length + static_cast<std::size_t>(page) - 1) / static_cast<std::size_t>(page));
    std::int64_t result = -1;
    if (::mincore(map, length, resident.data()) == 0) {
        result = 0;
        for (unsigned char r : resident)
            result += (r & 1) ? page : 0;
    }
    ::munmap(map, length);
    return result;
}

} // namespace kit
