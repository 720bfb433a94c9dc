// Console content search over a folder, the way the program's search threads
// work: scan the folder, filter the files, then N threads each take the next
// file under a mutex, open it with the line index, evaluate their own copy of
// the compiled query and keep the files whose layer holds marks.
//
//   bench_search <root> <threads> <query> [--regex] [--scope file|paragraph|sentence]
//                [--plain] [--indexed] [--list <out-file>] [--files <out-file>]
//
// Prints "key=value" lines that run.sh reads; --list writes the matching
// paths, --files every scanned path (NUL-separated, for other tools to read
// exactly the same files). Files are opened without their line index, which
// the query builds only where a hit is possible; --indexed opens every file
// with its index (the reference path).

#include "qel/XDirInfo.h"
#include "qel/XFileFilter.h"
#include "qel/XLineReaderDA.h"
#include "qel/find/XContentFilter.h"

#include "../kit/Median3.h"
#include "../kit/RssSampler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

double msSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

// The same search through the program's own classes: bench_search_sorvik
// (SorvikMode.cpp).

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: bench_search <root> <threads> <query> [--regex] [--scope file|paragraph|sentence] "
                             "[--plain] [--list <file>]\n");
        return 2;
    }
    const QString root = args.at(1);
    const int threads = std::clamp(args.at(2).toInt(), 1, 64);
    const QString text = args.at(3);
    bool regex = false;
    bool indexed = false;
    QString listFile;
    QString filesFile;
    qel::find::XContentFilter::Scope scope = qel::find::XContentFilter::Paragraph;
    for (int i = 4; i < args.size(); ++i) {
        if (args.at(i) == "--regex")
            regex = true;
        else if (args.at(i) == "--indexed")
            indexed = true;
        else if (args.at(i) == "--plain")
            qel::find::XContentFilter::setFastPaths(false);
        else if (args.at(i) == "--scope" && i + 1 < args.size()) {
            const QString s = args.at(++i);
            scope = s == "file" ? qel::find::XContentFilter::File
                                : (s == "sentence" ? qel::find::XContentFilter::Sentence
                                                   : qel::find::XContentFilter::Paragraph);
        } else if (args.at(i) == "--list" && i + 1 < args.size())
            listFile = args.at(++i);
        else if (args.at(i) == "--files" && i + 1 < args.size())
            filesFile = args.at(++i);
    }

    qel::find::XContentFilter compiled;
    compiled.scope = scope;
    if (!compiled.createSymbols(text, regex)) {
        std::fprintf(stderr, "query does not compile: %s\n", qPrintable(text));
        return 2;
    }

    benchkit::RssSampler rss;
    const auto t0 = std::chrono::steady_clock::now();
    qel::XDirInfo scanner;
    scanner.setHiddenFiles(true);
    scanner.scan_dir(root);
    const qel::XFileFilter fileFilter;
    scanner.setup_filtered_files(fileFilter, true);
    // The search threads make each file's path, as the program's do.
    const std::vector<QFileInfo *> &paths = scanner.ar_filtered_files;
    const double scanMs = msSince(t0);
    // The listing's share of the peak: what the search threads add comes after.
    const long scanPeakMiB = benchkit::peakMiB();
    if (!filesFile.isEmpty()) {
        QFile out(filesFile);
        if (out.open(QIODevice::WriteOnly)) {
            for (const QFileInfo *info : paths)
                out.write(info->absoluteFilePath().toUtf8() + '\0');
        }
    }

    const bool absoluteRoot = QDir::isAbsolutePath(root);
    const auto t1 = std::chrono::steady_clock::now();
    std::mutex mutex;
    std::size_t next = 0;
    std::vector<QString> matched;
    std::atomic<std::uint64_t> marks{0};
    std::atomic<std::uint64_t> opened{0};
    std::atomic<std::uint64_t> unreadable{0};
    std::atomic<std::uint64_t> openNs{0}, findNs{0}, closeNs{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            qel::find::XContentFilter own = compiled;
            for (;;) {
                std::size_t i;
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    if (next >= paths.size())
                        return;
                    i = next++;
                }
                const auto a = std::chrono::steady_clock::now();
                // The listing holds the paths as the walk made them (absolute
                // for an absolute root); only a relative root needs the work.
                const QString path = absoluteRoot ? paths[i]->filePath() : paths[i]->absoluteFilePath();
                auto reader = std::make_unique<qel::XLineReaderDA>();
                if (!reader->openFile(path, 65536, indexed)) {
                    if (reader->isFaulted())
                        unreadable.fetch_add(1, std::memory_order_relaxed);
                    continue; // empty or unreadable: nothing to find
                }
                const auto b = std::chrono::steady_clock::now();
                opened.fetch_add(1, std::memory_order_relaxed);
                own.seekHome();
                qel::find::XRamLayer layer = own.find(0, *reader);
                own.seekHome();
                const auto c = std::chrono::steady_clock::now();
                layer.reader = nullptr;
                reader.reset();
                const auto d = std::chrono::steady_clock::now();
                using ns = std::chrono::nanoseconds;
                openNs.fetch_add(std::uint64_t(std::chrono::duration_cast<ns>(b - a).count()), std::memory_order_relaxed);
                findNs.fetch_add(std::uint64_t(std::chrono::duration_cast<ns>(c - b).count()), std::memory_order_relaxed);
                closeNs.fetch_add(std::uint64_t(std::chrono::duration_cast<ns>(d - c).count()), std::memory_order_relaxed);
                if (!layer.isComplete())
                    unreadable.fetch_add(1, std::memory_order_relaxed);
                if (layer.isValid()) {
                    marks.fetch_add(layer.size(), std::memory_order_relaxed);
                    std::lock_guard<std::mutex> lock(mutex);
                    matched.push_back(path);
                }
            }
        });
    }
    for (std::thread &t : pool)
        t.join();
    const double searchMs = msSince(t1);
    rss.stop();

    std::printf("files=%zu\nopened=%llu\nmatched=%zu\nmarks=%llu\nscan_ms=%.1f\nsearch_ms=%.1f\n", paths.size(),
                static_cast<unsigned long long>(opened.load()), matched.size(),
                static_cast<unsigned long long>(marks.load()), scanMs, searchMs);
    // Summed over the threads: opening with the index, evaluating, closing.
    std::printf("unreadable=%llu\n", static_cast<unsigned long long>(unreadable.load()));
    std::printf("scan_peak_mb=%ld\npeak_mb=%ld\n", scanPeakMiB, benchkit::peakMiB());
    // The peak without the pages of the large files mapped for reading, and those apart.
    std::printf("peak_own_mb=%ld\npeak_mapped_mb=%ld\n", rss.peakOwnMiB(), rss.peakMappedMiB());
    std::printf("open_ms=%.1f\nfind_ms=%.1f\nclose_ms=%.1f\n", openNs.load() / 1e6, findNs.load() / 1e6,
                closeNs.load() / 1e6);
    if (!listFile.isEmpty()) {
        std::sort(matched.begin(), matched.end());
        QFile out(listFile);
        if (out.open(QIODevice::WriteOnly)) {
            for (const QString &p : matched)
                out.write(p.toUtf8() + '\n');
        }
    }
    // Done, as a console search is once it has printed: the listing and the
    // cache are the system's to take back (the program keeps them for the
    // next search), not something to free entry by entry.
    std::fflush(stdout);
    std::_Exit(0);
}
