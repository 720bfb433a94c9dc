// Thumbnails loaded on 8 pool threads at 128 pixels.
//
//   bench_thumbs icons DIR    every PNG and SVG below DIR
//   bench_thumbs photos DIR   every JPEG in DIR
//   bench_thumbs visible      get_visible_components of a shown grid of 5 000 tiles
//
// For a set of files: the loading steps of XThumb cold (no cache file) and warm
// (cache files present) against a bare loop doing the same decode on the same
// threads (QImageReader with orientation applied, read, fast scaling to 128).
// Each figure is the median of 3 runs: wall time, CPU seconds, and the peak
// resident size of the process so far.

#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XThumb.h"
#include "qel/vistra/XVScrollPanel.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QImageReader>
#include <QTemporaryDir>
#include <QThreadPool>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include "../kit/ProgramNode.h"

namespace {

constexpr int kSize = 128;
constexpr int kThreads = 8;

struct Figure
{
    double wall = 0;
    double cpu = 0;
};

double cpuSeconds()
{
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long peakMb()
{
    struct rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

Figure runJobs(const std::vector<std::function<void()>> &jobs)
{
    QThreadPool pool;
    pool.setMaxThreadCount(kThreads);
    QElapsedTimer t;
    t.start();
    const double cpu0 = cpuSeconds();
    for (const auto &job : jobs)
        pool.start(job);
    pool.waitForDone();
    return {double(t.nsecsElapsed()) / 1e9, cpuSeconds() - cpu0};
}

Figure median(std::vector<Figure> v)
{
    std::sort(v.begin(), v.end(), [](const Figure &a, const Figure &b) { return a.wall < b.wall; });
    return v[v.size() / 2];
}

void print(const char *what, const Figure &f)
{
    std::printf("  %-28s wall %8.3f s   cpu %8.3f s   peak %5ld MB\n", what, f.wall, f.cpu, peakMb());
}

Figure thumbRun(const QStringList &files, const QString &cacheRoot, bool cold)
{
    if (cold)
        QDir(cacheRoot + QStringLiteral("/cache")).removeRecursively();
    std::vector<std::unique_ptr<qel::XThumb>> thumbs;
    std::vector<std::function<void()>> jobs;
    for (const QString &f : files) {
        thumbs.push_back(std::make_unique<qel::XThumb>());
        thumbs.back()->set_file(f, unsigned(kSize));
        jobs.push_back(thumbs.back()->create_work());
    }
    return runJobs(jobs);
}

Figure bareRun(const QStringList &files)
{
    std::vector<std::function<void()>> jobs;
    for (const QString &f : files)
        jobs.push_back([f]() {
            QImageReader reader(f);
            reader.setAutoTransform(true);
            const QImage image = reader.read();
            if (!image.isNull())
                (void)image.scaled(kSize, kSize, Qt::KeepAspectRatio, Qt::FastTransformation);
        });
    return runJobs(jobs);
}

int files(const QString &dir, const QStringList &filters)
{
    QStringList list;
    QDirIterator it(dir, filters, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        list << it.next();
    std::printf("%d files below %s\n", list.size(), qPrintable(dir));
    // The cache folder lies beside the configuration, in the temporary home.
    const QString cacheRoot = qel::XTools::get_absolute_config_dir().absolutePath();
    std::vector<Figure> bare, cold, warm;
    for (int run = 0; run < 3; ++run) {
        bare.push_back(bareRun(list));
        cold.push_back(thumbRun(list, cacheRoot, true));
        warm.push_back(thumbRun(list, cacheRoot, false));
    }
    const Figure b = median(bare), c = median(cold), w = median(warm);
    print("bare QImageReader loop", b);
    print("XThumb cold", c);
    print("XThumb warm", w);
    std::printf("  ratio cold/bare %.2f   warm/bare %.2f\n", c.wall / b.wall, w.wall / b.wall);
    return 0;
}

int visible()
{
    qel::XVScrollPanel scroll;
    scroll.panelChildren()->set_flow_layout();
    for (int i = 0; i < 5000; ++i) {
        auto *thumb = new qel::XThumb;
        thumb->set_file(QStringLiteral("/nonexistent/%1").arg(i), unsigned(kSize));
        scroll.panelChildren()->add(thumb);
    }
    scroll.resize(1000, 700);
    scroll.show();
    QApplication::processEvents();
    std::vector<double> runs;
    size_t count = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < 100; ++i)
            count = scroll.get_visible_components().size();
        runs.push_back(double(t.nsecsElapsed()) / 1e6 / 100);
    }
    std::sort(runs.begin(), runs.end());
    std::printf("get_visible_components over 5000 tiles: %.3f ms per call (%zu widgets visible)\n", runs[1], count);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // The framework's application (configuration and cache folders, the GUI
    // hand-over of loaded tiles) on a temporary home, so no user file is touched.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/.local/share")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    int qtArgc = 1;
    qel::KernelGUI app(qtArgc, argv, environ, false);
    qel::Qelvane config;
    benchkit::ProgramNode::install(config.createNode(QStringLiteral("App")));
    QDir().mkpath(home.path() + QStringLiteral("/config"));
    config.setFile(home.path() + QStringLiteral("/config/qelvane.xml"));
    int rc = 2;
    if (argc >= 3 && std::strcmp(argv[1], "icons") == 0)
        rc = files(QString::fromLocal8Bit(argv[2]), {QStringLiteral("*.png"), QStringLiteral("*.svg")});
    else if (argc >= 3 && std::strcmp(argv[1], "photos") == 0)
        rc = files(QString::fromLocal8Bit(argv[2]), {QStringLiteral("*.jpg")});
    else if (argc >= 2 && std::strcmp(argv[1], "visible") == 0)
        rc = visible();
    else
        std::fprintf(stderr, "usage: bench_thumbs icons DIR | photos DIR | visible\n");
    benchkit::ProgramNode::install(nullptr);
    return rc;
}
