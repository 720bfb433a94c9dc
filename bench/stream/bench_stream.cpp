// Binary tree stream timings.
//  1. One int32 array of N elements (default 100 M, 400 MB) written to and
//     read from an in-memory device, against memcpy of the same bytes in this
//     program and against `dd if=/dev/zero bs=1M count=... of=/dev/null`.
//  2. A tree of M int32 entries (default 1 M) written and read, against a
//     bare QDataStream writing and reading a QMap<QString, qint32> of the
//     same keys.

#include "qel/XDataStream.h"
#include "qel/XTree.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QProcess>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace qel;

namespace {

// Writing into a volatile variable cannot be optimised out, so the copy into fresh memory must
// really happen.
volatile char sink;

double msSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// Uses decimal megabytes: 400 000 000 bytes in 200 ms give 2000 MB/s.
double mbPerS(double bytes, double ms) { return bytes / 1e6 / (ms / 1000.0); }

// Best of a few runs, to keep page-cache and scheduler noise out.
template <typename F>
double best(int runs, F f)
{
    // Starts from a huge value so the first run always becomes the best, then keeps the minimum.
    double b = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        f();
        b = std::min(b, msSince(t));
    }
    return b;
}

// The measured time includes starting and reaping the dd process. waitForFinished(-1) waits
// without a limit.
double ddMs(qint64 mib)
{
    QElapsedTimer t;
    t.start();
    QProcess dd;
    dd.start(QStringLiteral("dd"), {QStringLiteral("if=/dev/zero"), QStringLiteral("bs=1M"),
                                    QStringLiteral("count=%1").arg(mib), QStringLiteral("of=/dev/null")});
    dd.waitForFinished(-1);
    return msSince(t);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Defaults: 100 M elements, which is 400 MB, and 1 M tree entries.
    const qint64 n = argc > 1 ? std::atoll(argv[1]) : 100000000;
    const int m = argc > 2 ? std::atoi(argv[2]) : 1000000;
    const qint64 bytes = n * 4;

    // ---- 1. one big array ----------------------------------------------------
    XTree tree;
    XTreeArray &array = tree["a"].createArray<qint32>(std::uint64_t(n));
    auto *p = static_cast<qint32 *>(array.getArray());
    for (qint64 i = 0; i < n; ++i)
        p[i] = qint32(i);

    QByteArray image;
    // Reserves the array size plus room for the stream's framing, so the write does not grow the
    // buffer while being timed.
    image.reserve(int(bytes + 4096));
    const double writeMs = best(3, [&] {
        // Each run writes the whole tree from an empty image, so the best-of-three compares equal
        // work.
        image.resize(0);
        QBuffer device(&image);
        device.open(QIODevice::WriteOnly);
        XDataStream s(&device);
        if (!tree.writeToStream(s))
            std::abort();
    });
    const double readMs = best(3, [&] {
        XTree back;
        XDataStream s(image);
        // A failed read or a wrong element count aborts, so a broken stream never shows up as a
        // fast timing.
        if (!back.readFromStream(s) || back.get_tree_array("a").size() != std::uint64_t(n))
            std::abort();
    });

    std::unique_ptr<char[]> from(new char[std::size_t(bytes)]);
    std::unique_ptr<char[]> to(new char[std::size_t(bytes)]);
    // Filling both buffers touches their pages first, so the plain memcpy measures copying alone.
    // The fresh variant allocates again in every run and therefore also pays for page faults.
    std::memset(from.get(), 1, std::size_t(bytes));
    std::memset(to.get(), 2, std::size_t(bytes));
    const double memcpyMs = best(3, [&] { std::memcpy(to.get(), from.get(), std::size_t(bytes)); });
    const double memcpyFreshMs = best(3, [&] {
        std::unique_ptr<char[]> fresh(new char[std::size_t(bytes)]);
        std::memcpy(fresh.get(), from.get(), std::size_t(bytes));
        sink = fresh[std::size_t(bytes) / 2];
    });
    // The byte count turned into MiB for dd: 400 000 000 >> 20 is 381, slightly under the array's
    // size.
    const double ddRun = best(3, [&] { ddMs(bytes >> 20); });

    std::printf("int32 array of %lld elements (%lld MB), in-memory device:\n", n, bytes / 1000000);
    std::printf("  write            %8.1f ms  %7.0f MB/s\n", writeMs, mbPerS(double(bytes), writeMs));
    std::printf("  read             %8.1f ms  %7.0f MB/s\n", readMs, mbPerS(double(bytes), readMs));
    std::printf("  memcpy           %8.1f ms  %7.0f MB/s (into touched memory)\n", memcpyMs,
                mbPerS(double(bytes), memcpyMs));
    std::printf("  memcpy fresh     %8.1f ms  %7.0f MB/s (into new memory with small pages)\n", memcpyFreshMs,
                mbPerS(double(bytes), memcpyFreshMs));
    std::printf("  dd bs=1M         %8.1f ms  %7.0f MB/s (/dev/zero to /dev/null, with process start)\n", ddRun,
                mbPerS(double(bytes), ddRun));
    std::printf("  ratio write/memcpy %.2f, read/memcpy %.2f, read/memcpy-fresh %.2f, write/dd %.2f\n",
                writeMs / memcpyMs, readMs / memcpyMs, readMs / memcpyFreshMs, writeMs / ddRun);
    // Frees the big tree and its image before the second part allocates.
    tree.clear();
    image = QByteArray();

    // ---- 2. a tree of many small entries --------------------------------------
    QStringList keys;
    keys.reserve(m);
    for (int i = 0; i < m; ++i)
        keys.append(QStringLiteral("key%1").arg(i, 7, 10, QLatin1Char('0')));
    XTree small;
    QMap<QString, qint32> map;
    for (int i = 0; i < m; ++i) {
        small.set<qint32>(keys.at(i), i);
        map.insert(keys.at(i), i);
    }

    // Both sides write into memory reserved (and touched) beforehand, so that
    // page faults of a growing buffer do not decide the comparison.
    QByteArray treeImage;
    treeImage.reserve(m * 40 + 4096);
    // An estimate of 40 bytes per entry. The zero fill touches the pages, and each timed run then
    // resizes to 0 before writing.
    treeImage.fill('\0', m * 40);
    const double treeWriteMs = best(3, [&] {
        treeImage.resize(0);
        QBuffer device(&treeImage);
        device.open(QIODevice::WriteOnly);
        XDataStream s(&device);
        small.writeToStream(s);
    });
    const double treeReadMs = best(3, [&] {
        XTree back;
        XDataStream s(treeImage);
        // The read-back tree must hold exactly m entries, or the benchmark aborts.
        if (!back.readFromStream(s) || back.getMap().size() != std::size_t(m))
            std::abort();
    });
    QByteArray mapImage;
    mapImage.reserve(m * 40 + 4096);
    mapImage.fill('\0', m * 40);
    const double mapWriteMs = best(3, [&] {
        mapImage.resize(0);
        QBuffer device(&mapImage);
        device.open(QIODevice::WriteOnly);
        QDataStream s(&device);
        s << map;
    });
    const double mapReadMs = best(3, [&] {
        QMap<QString, qint32> back;
        QDataStream s(mapImage);
        s >> back;
        // The same check for the QMap side, so both reads are verified alike.
        if (back.size() != m)
            std::abort();
    });
    std::printf("tree of %d int32 entries: %d bytes (QMap form %d bytes)\n", m, treeImage.size(), mapImage.size());
    std::printf("  tree write %8.1f ms   QMap write %8.1f ms   ratio %.2f\n", treeWriteMs, mapWriteMs,
                treeWriteMs / mapWriteMs);
    std::printf("  tree read  %8.1f ms   QMap read  %8.1f ms   ratio %.2f\n", treeReadMs, mapReadMs,
                treeReadMs / mapReadMs);
    return 0;
}
