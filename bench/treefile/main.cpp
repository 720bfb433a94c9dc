// Tree files: a tree holding a 100 MB int8 array saved and loaded as a plain
// file and as a checksummed compressed file (best of 5 each: the machine is
// shared, the fastest run is the least disturbed). run.sh
// compares with cp of the plain file and gzip -6 / gunzip of it.
//
//   bench_treefile DIR   prints "<plain> <packed> <save> <load> <csave> <cload>"
//                        (file sizes in bytes, times in seconds)

#include "qel/XTree.h"
#include "qel/XTypeSupporter.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double best5(const std::function<bool()> &f)
{
    std::vector<double> t;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!f()) {
            std::fprintf(stderr, "bench_treefile: a save or load failed\n");
            std::exit(1);
        }
        t.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return *std::min_element(t.begin(), t.end());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s DIR [plain]\n", argv[0]);
        return 2;
    }
    const QString dir = QString::fromLocal8Bit(argv[1]);
    const QString plain = dir + QStringLiteral("/tree.bin");
    const QString packed = dir + QStringLiteral("/tree.packed");
    const qel::XTypeSupporter &sup = qel::XTypeSupporter::basicTypes();

    // Small values from a fixed seed: data that packs to about half, like
    // stored images and records do.
    constexpr std::size_t kCount = 100 * 1000 * 1000;
    qel::XTree tree;
    qel::XTreeArray &array = tree[QStringLiteral("data")].createArray<qint8>(kCount);
    auto *p = static_cast<qint8 *>(array.getArray());
    QRandomGenerator gen(42);
    for (std::size_t i = 0; i < kCount; i += 4) {
        const quint32 r = gen.generate();
        for (std::size_t k = 0; k < 4 && i + k < kCount; ++k)
            p[i + k] = qint8((r >> (8 * k)) & 0x0F);
    }
    tree.set<qint32>("version", 1);

    const double save = best5([&] { return tree.saveAsFile(plain, sup); });
    qel::XTree loaded;
    const double load = best5([&] { return loaded.loadFromFile(plain, sup); });
    // "plain": the plain file only (for profiles).
    const bool plainOnly = argc == 3 && QString::fromLocal8Bit(argv[2]) == QLatin1String("plain");
    const double csave = plainOnly ? 0.0 : best5([&] { return tree.save_as_compressed_file(packed, sup); });
    qel::XTree unpacked;
    const double cload = plainOnly ? 0.0 : best5([&] { return unpacked.load_from_compressed_file(packed, sup); });
    if (loaded.calc_MD5(sup) != tree.calc_MD5(sup) || (!plainOnly && unpacked.calc_MD5(sup) != tree.calc_MD5(sup))) {
        std::fprintf(stderr, "bench_treefile: a loaded tree differs\n");
        return 1;
    }
    std::printf("%lld %lld %.3f %.3f %.3f %.3f\n", static_cast<long long>(QFileInfo(plain).size()),
                static_cast<long long>(QFileInfo(packed).size()), save, load, csave, cload);
    return 0;
}
