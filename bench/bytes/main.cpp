// Timings of byte-array compression and of FileReader::readBytes; run.sh
// compares them with gzip -6 and dd.

#include "qel/FileReader.h"
#include "qel/XByteArray.h"

#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Wall time in seconds from start to now, on the steady clock so that changes to the system time
// do not skew it.
double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int compressFile(const char *path)
{
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    // The whole file is read before the clock starts, so only the compression is timed.
    const qel::XByteArray input(file.readAll());
    const auto start = std::chrono::steady_clock::now();
    const qel::XByteArray packed = qel::XByteArray::compress(input);
    const double seconds = secondsSince(start);
    // Qt's compression alone, to show what the digest and framing add.
    const auto qtStart = std::chrono::steady_clock::now();
    // Level -1 asks zlib for its default level.
    const QByteArray qtOnly = qCompress(input, -1);
    const double qtSeconds = secondsSince(qtStart);
    // Output fields: compress seconds, input bytes, packed bytes, qCompress seconds.
    std::printf("%.3f %d %d qCompress-alone %.3f\n", seconds, input.size(), packed.size(), qtSeconds);
    // Exit status 0 only when the packed result is longer than 20 bytes.
    return packed.size() > 20 ? 0 : 1;
}

int readFile(const char *path)
{
    // The clock starts before the reader is built, so opening the file counts in the time.
    const auto start = std::chrono::steady_clock::now();
    qel::FileReader reader(path);
    if (!reader.isOpen())
        return 1;
    std::vector<char> buffer(1 << 20);
    std::uint64_t total = 0;
    while (true) {
        // Reads in 1 MiB chunks until readBytes gives 0, which ends the loop.
        const std::uint64_t got = reader.readBytes(buffer.data(), buffer.size());
        if (got == 0)
            break;
        total += got;
    }
    const double seconds = secondsSince(start);
    std::printf("%.3f %llu\n", seconds, static_cast<unsigned long long>(total));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "compress") == 0)
        return compressFile(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "read") == 0)
        return readFile(argv[2]);
    std::fprintf(stderr, "usage: %s compress|read FILE\n", argv[0]);
    return 2;
}
