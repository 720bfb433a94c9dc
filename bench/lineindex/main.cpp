// Times the line index build of a file (and, in "detect" mode, the UTF-8
// detector over it), printing one line the run.sh script reads.
//
//   bench_lineindex index  <file> [maxLineLength]
//   bench_lineindex read   <file> [maxLineLength]   (index, then lineAt of every record)
//   bench_lineindex detect <file>

#include "qel/XFileMapper.h"
#include "qel/XLineReaderDA.h"
#include "qel/XUTF8_Detector.h"

#include <QString>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

double seconds(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s index|read|detect <file> [maxLineLength]\n", argv[0]);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[2]);
    const bool read = std::strcmp(argv[1], "read") == 0;
    if (read || std::strcmp(argv[1], "index") == 0) {
        const unsigned long long L = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 65536;
        const auto t0 = std::chrono::steady_clock::now();
        qel::XLineReaderDA reader;
        if (!reader.openFile(file, L, true)) {
            std::fprintf(stderr, "cannot open %s\n", argv[2]);
            return 1;
        }
        const double t = seconds(t0);
        unsigned long long physical = 0;
        for (const qel::XLineInfo &li : reader.lineInfos())
            physical += li.lineFeed ? 1 : 0;
        // "read": every record as text once, as the content search reads it.
        const auto t1 = std::chrono::steady_clock::now();
        unsigned long long chars = 0;
        if (read) {
            for (const qel::XLineInfo &li : reader.lineInfos())
                chars += static_cast<unsigned long long>(reader.lineAt(li).size());
        }
        const double tRead = seconds(t1);
        std::printf("records %llu lines %llu bytes %llu seconds %.4f read %.4f chars %llu\n",
                    static_cast<unsigned long long>(reader.countLines()), physical,
                    static_cast<unsigned long long>(reader.countAllBytes()), t, tRead, chars);
        return 0;
    }
    if (std::strcmp(argv[1], "detect") == 0) {
        qel::XFileMapper mapper(file, nullptr);
        if (!mapper.mapReadOnly() || mapper.mem() == nullptr) {
            std::fprintf(stderr, "cannot map %s\n", argv[2]);
            return 1;
        }
        const auto t0 = std::chrono::steady_clock::now();
        qel::XUTF8_Detector detector;
        detector.analyze(mapper.mem(), mapper.length());
        const double t = seconds(t0);
        std::printf("characters %u undetected %u seconds %.4f\n", detector.count_detected_characters(),
                    detector.count_un_detected_bytes(), t);
        return 0;
    }
    std::fprintf(stderr, "unknown mode %s\n", argv[1]);
    return 2;
}
