// What the walk's own system calls cost on a tree, apart from the search:
// the open of each listed file by its absolute path (as the search threads
// do) against an open relative to a descriptor of its folder, and a walk
// that stats every entry (as ours does, for the sizes it totals) against one
// that goes by the entry's type alone (as grep and rg do).
//
//   bench_search_walkcosts <root> [threads] [rounds]
//
// Every open is followed by an fstat and a close, as in the search. The
// listing is the scan's own, shuffled as the search takes it. Each figure is
// the median of the rounds, the forms taken in turn within a round.

#include "qel/XDirInfo.h"
#include "qel/XFileFilter.h"

#include "../kit/Median3.h"

#include <QCoreApplication>
#include <QFile>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Listed
{
    std::string path;   // absolute
    std::size_t folder; // index into the folders' descriptors
    std::size_t nameAt; // where the name starts in path
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double cpuNow()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

constexpr int kOpen = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Opens, fstats and closes every listed file with `threads` threads; true:
// relative to the folder's descriptor.
void openAll(const std::vector<Listed> &files, const std::vector<int> &folders, int threads, bool relative)
{
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&] {
            for (;;) {
                const std::size_t i = next.fetch_add(1, std::memory_order_relaxed);
                if (i >= files.size())
                    return;
                const Listed &f = files[i];
                const int fd = relative ? ::openat(folders[f.folder], f.path.c_str() + f.nameAt, kOpen)
                                        : ::open(f.path.c_str(), kOpen);
                if (fd < 0)
                    continue;
                struct stat st;
                ::fstat(fd, &st);
                ::close(fd);
            }
        });
    }
    for (std::thread &t : pool)
        t.join();
}

// One thread reads every folder below `fd`; with stats, each entry is
// stat'ed as ours does, else the entry's type decides. Links to folders are
// not followed here (no visited set needed).
std::size_t walkOnce(int parent, const char *name, bool stats)
{
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return 0;
    }
    std::size_t entries = 0;
    std::vector<std::string> subs;
    while (const dirent *e = ::readdir(dir)) {
        if (e->d_name[0] == '.' && (!e->d_name[1] || (e->d_name[1] == '.' && !e->d_name[2])))
            continue;
        ++entries;
        if (stats) {
            struct stat st;
            if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode))
                subs.emplace_back(e->d_name);
        } else if (e->d_type == DT_DIR) {
            subs.emplace_back(e->d_name);
        }
    }
    for (const std::string &s : subs)
        entries += walkOnce(fd, s.c_str(), stats);
    ::closedir(dir);
    return entries;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <root> [threads] [rounds]\n", argv[0]);
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const int threads = argc > 2 ? std::max(1, std::atoi(argv[2])) : 8;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;

    qel::XDirInfo scanner;
    scanner.setHiddenFiles(true);
    scanner.scan_dir(root);
    scanner.setup_filtered_files(qel::XFileFilter(), true);

    std::vector<Listed> files;
    std::vector<int> folders;
    std::unordered_map<std::string, std::size_t> folderIndex;
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    bool allOpen = true;
    for (const QFileInfo *info : scanner.ar_filtered_files) {
        const std::string path = QFile::encodeName(info->absoluteFilePath()).toStdString();
        const std::size_t slash = path.rfind('/');
        const std::string folder = path.substr(0, slash == 0 ? 1 : slash);
        auto it = folderIndex.find(folder);
        if (it == folderIndex.end()) {
            if (folders.size() + 64 >= limit.rlim_cur) {
                allOpen = false;
                break;
            }
            folders.push_back(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            it = folderIndex.emplace(folder, folders.size() - 1).first;
        }
        files.push_back(Listed{path, it->second, slash + 1});
    }
    std::printf("files=%zu\nfolders=%zu\nthreads=%d\n", files.size(), folders.size(), threads);
    if (!allOpen)
        std::printf("note=more folders than descriptors allowed (%llu): the listing is cut\n",
                    static_cast<unsigned long long>(limit.rlim_cur));

    std::vector<double> absMs, relMs, absCpu, relCpu, statMs, typeMs;
    const QByteArray native = QFile::encodeName(root);
    std::size_t walked = 0;
    for (int r = 0; r < rounds; ++r) {
        for (int form = 0; form < 2; ++form) {
            const double c0 = cpuNow();
            const auto t0 = std::chrono::steady_clock::now();
            openAll(files, folders, threads, form == 1);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            (form ? relMs : absMs).push_back(ms);
            (form ? relCpu : absCpu).push_back(cpuNow() - c0);
        }
        for (int form = 0; form < 2; ++form) {
            const auto t0 = std::chrono::steady_clock::now();
            walked = walkOnce(AT_FDCWD, native.constData(), form == 0);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
            (form ? typeMs : statMs).push_back(ms);
        }
    }
    for (int fd : folders)
        ::close(fd);
    std::printf("open_absolute_ms=%.1f\nopen_absolute_cpu_s=%.3f\n", median(absMs), median(absCpu));
    std::printf("open_relative_ms=%.1f\nopen_relative_cpu_s=%.3f\n", median(relMs), median(relCpu));
    std::printf("walk_entries=%zu\nwalk_stat_ms=%.1f\nwalk_type_ms=%.1f\n", walked, median(statMs), median(typeMs));
    std::printf("peak_mb=%ld\n", benchkit::peakMiB());
    return 0;
}
