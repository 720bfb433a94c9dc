// Folder scan and file-filter throughput.
//
//   bench_scan scan <root> [hidden]   first (walk) and second (cached) scan of a tree
//   bench_scan walk <root> <threads> <runs>
//                                     best of `runs` walks (never the cache) with that many threads
//   bench_scan match <paths-file> <pattern-text>
//                                     XFileFilter::match over every path of the file
//
// Prints "key=value" lines that run.sh reads.

#include "qel/XDirInfo.h"
#include "qel/XFileFilter.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

// Milliseconds since start on the steady clock, as a double.
double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// A first XDirInfo walks the tree. A second, separate instance then scans the same root, and its
// time is printed as cached_ms. The filter is timed on that second result.
int scan(const QString &root, bool hidden)
{
    qel::XDirInfo scanner;
    scanner.setHiddenFiles(hidden);
    auto t0 = std::chrono::steady_clock::now();
    scanner.scan_dir(root);
    const double walk = msSince(t0);
    // countFiles and countDirs are atomics, read with load().
    std::printf("files=%u\ndirs=%u\nwalk_ms=%.1f\n", scanner.countFiles.load(), scanner.countDirs.load(), walk);

    qel::XDirInfo again;
    again.setHiddenFiles(hidden);
    t0 = std::chrono::steady_clock::now();
    again.scan_dir(root);
    std::printf("cached_files=%u\ncached_ms=%.1f\n", again.countFiles.load(), msSince(t0));

    qel::XFileFilter filter;
    // Two space-separated wildcard patterns are matched against the second scanner's listing.
    filter.setPattern(QStringLiteral("*.txt *.c"), false);
    t0 = std::chrono::steady_clock::now();
    // The returned XFindStats carries the atomic count of files that passed the filter, printed as
    // filtered.
    const qel::XFindStats stats = again.setup_filtered_files(filter, true);
    std::printf("filtered=%lld\nfilter_ms=%.1f\n", static_cast<long long>(stats.files.load()), msSince(t0));
    return 0;
}

// Each run builds a fresh XDirInfo with hidden files on, the given thread count and atomicRefresh
// set, so no run reuses an earlier run's state.
int walk(const QString &root, int threads, int runs)
{
    double best = 0;
    std::uint32_t files = 0;
    for (int i = 0; i < runs; ++i) {
        qel::XDirInfo scanner;
        scanner.setHiddenFiles(true);
        scanner.scanThreads = threads;
        scanner.atomicRefresh = true;
        const auto t0 = std::chrono::steady_clock::now();
        scanner.scan_dir(root);
        const double ms = msSince(t0);
        // The first run's time is taken unconditionally, then the minimum. With runs 0 the loop
        // never runs and both best and files print 0.
        best = i == 0 || ms < best ? ms : best;
        // files holds the last run's count.
        files = scanner.countFiles.load();
    }
    std::printf("files=%u\nbest_ms=%.1f\n", files, best);
    return 0;
}

int match(const QString &pathsFile, const QString &patterns)
{
    QFile file(pathsFile);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(pathsFile));
        return 2;
    }
    // One path per line, trimmed, with blank lines skipped; each becomes a QFileInfo.
    std::vector<QFileInfo> infos;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (!line.isEmpty())
            infos.emplace_back(QString::fromUtf8(line));
    }
    for (const QFileInfo &info : infos)
        (void)info.absoluteFilePath(); // fill the path caches outside the timing
    qel::XFileFilter filter;
    filter.setPattern(patterns, false);
    const auto t0 = std::chrono::steady_clock::now();
    std::size_t hits = 0;
    for (const QFileInfo &info : infos)
        hits += filter.match(info) ? 1 : 0;
    std::printf("paths=%zu\npatterns=%zu\nhits=%zu\nmatch_ms=%.1f\n", infos.size(), filter.arPattern.size(), hits,
                msSince(t0));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Dispatch is by the first argument and a minimum argument count. For walk, toInt gives 0 for
    // non-numeric threads or runs.
    if (args.size() >= 3 && args[1] == QLatin1String("scan"))
        return scan(args[2], args.size() > 3 && args[3] == QLatin1String("hidden"));
    if (args.size() >= 5 && args[1] == QLatin1String("walk"))
        return walk(args[2], args[3].toInt(), args[4].toInt());
    if (args.size() >= 4 && args[1] == QLatin1String("match"))
        return match(args[2], args[3]);
    // Anything else prints usage and returns 1; an unreadable paths file in match returns 2
    // instead.
    std::fprintf(stderr, "usage: bench_scan scan <root> [hidden] | match <paths-file> <patterns>\n");
    return 1;
}
