// COBS stuffing and unstuffing of 100 MB of random bytes (and of a real file
// when one is given) against memcpy of the same bytes.

#include "qel/ArrayTools.h"
#include "qel/MersenneTwister.h"

#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Fastest of five runs, in seconds; the first run always beats the start value of 1e9.
template <typename F>
double best(F &&f)
{
    double result = 1e9;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        f();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        result = s < result ? s : result;
    }
    return result;
}

int measure(const char *name, const std::vector<unsigned char> &data)
{
    const std::uint64_t n = data.size();
    // Room for the COBS worst case of one extra byte per 254 plus one: 100000000 bytes need
    // 100393701.
    std::vector<unsigned char> stuffed(n + 1 + n / 254);
    std::vector<unsigned char> back(stuffed.size());
    std::vector<unsigned char> copy(n);
    std::uint64_t stuffedLength = 0;
    std::uint64_t backLength = 0;
    // Each call overwrites stuffedLength, so unstuffing uses the length from the last stuff run.
    const double tStuff = best([&] { stuffedLength = qel::ArrayTools::stuffData(data.data(), n, stuffed.data()); });
    const double tUnstuff =
        best([&] { backLength = qel::ArrayTools::unStuffData(stuffed.data(), stuffedLength, back.data()); });
    const double tCopy = best([&] { std::memcpy(copy.data(), data.data(), n); });
    // Checked after timing: the unstuffed bytes must match the input in length and content.
    if (backLength != n || std::memcmp(back.data(), data.data(), n) != 0) {
        std::printf("bench_cobs: %s round trip differs\n", name);
        return 1;
    }
    const double mb = double(n) / 1e6;
    // Growth is the stuffed size's excess over the input in percent; ratios above 1 mean slower
    // than memcpy.
    std::printf("bench_cobs: %s %.1f MB (%.2f%% growth)  stuff %.0f MB/s  unstuff %.0f MB/s  memcpy %.0f MB/s  "
                "ratio memcpy/stuff %.1f  memcpy/unstuff %.1f\n",
                name, mb, 100.0 * double(stuffedLength - n) / double(n), mb / tStuff, mb / tUnstuff, mb / tCopy,
                tStuff / tCopy, tUnstuff / tCopy);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    qel::MersenneTwister mt(false, 16);
    std::vector<unsigned char> data(100000000);
    // Four bytes per draw; 100000000 is a multiple of 4, so the last memcpy stays inside the
    // vector.
    for (std::size_t i = 0; i < data.size(); i += 4) {
        const std::uint32_t v = mt.genrand_int32();
        std::memcpy(&data[i], &v, 4);
    }
    int rc = measure("random", data);
    for (int i = 1; i < argc; ++i) {
        QFile file(QString::fromLocal8Bit(argv[i]));
        // Unreadable files are skipped without changing the exit status.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        std::vector<unsigned char> real(bytes.begin(), bytes.end());
        // Any failing measurement leaves rc at 1.
        rc |= measure(argv[i], real);
    }
    return rc;
}
