// Counts the lines of a file that hold a match, the way `grep -c` does, with
// memSearch (case-sensitive or not) or memSearchWord, and prints the count and
// the time taken: bench_memsearch <file> <case|icase|word> <needle> [runs]
// (the best of `runs`, 3 by default). The file is read in blocks of whole
// lines, as grep reads it, so both sides pay the same for getting the bytes.

#include "qel/StringTools.h"

#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

enum class Mode { Case, IgnoreCase, Word };

long long countLines(const char *begin, const char *end, const QByteArray &needle, const QString &word, Mode mode)
{
    long long lines = 0;
    const char *pos = begin;
    while (end - pos >= needle.size()) {
        const auto size = static_cast<std::uint64_t>(end - pos);
        const char *hit = nullptr;
        if (mode == Mode::Word)
            hit = qel::memSearchWord(pos, size, word, false);
        else
            hit = qel::memSearch(pos, size, needle.constData(), std::uint64_t(needle.size()), mode == Mode::IgnoreCase);
        if (!hit)
            break;
        ++lines;
        const void *lineEnd = std::memchr(hit, '\n', std::size_t(end - hit));
        if (!lineEnd)
            break;
        pos = static_cast<const char *>(lineEnd) + 1;
    }
    return lines;
}

long long countFile(const char *path, const QByteArray &needle, Mode mode)
{
    const int fd = ::open(path, O_RDONLY);
    if (fd < 0)
        return -1;
    const QString word = QString::fromUtf8(needle);
    std::vector<char> buffer(1 << 20);
    std::size_t kept = 0; // an unfinished line carried over from the last block
    long long lines = 0;
    for (;;) {
        if (kept == buffer.size())
            buffer.resize(buffer.size() * 2);
        const ssize_t n = ::read(fd, buffer.data() + kept, buffer.size() - kept);
        if (n < 0) {
            lines = -1;
            break;
        }
        const std::size_t filled = kept + std::size_t(n);
        if (n == 0) {
            lines += countLines(buffer.data(), buffer.data() + filled, needle, word, mode);
            break;
        }
        const char *start = buffer.data();
        const char *lastLine = start + filled;
        while (lastLine > start && lastLine[-1] != '\n')
            --lastLine;
        lines += countLines(start, lastLine, needle, word, mode);
        kept = std::size_t(start + filled - lastLine);
        std::memmove(buffer.data(), lastLine, kept);
    }
    ::close(fd);
    return lines;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: %s <file> <case|icase|word> <needle> [runs]\n", argv[0]);
        return 2;
    }
    const QByteArray modeName(argv[2]);
    const Mode mode = modeName == "icase" ? Mode::IgnoreCase : modeName == "word" ? Mode::Word : Mode::Case;
    const QByteArray needle(argv[3]);
    if (needle.isEmpty())
        return 2;
    const int runs = argc == 5 ? std::max(1, std::atoi(argv[4])) : 3;

    double best = 1e30;
    long long lines = 0;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        lines = countFile(argv[1], needle, mode);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    if (lines < 0) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    std::printf("%lld %.4f\n", lines, best);
    return 0;
}
