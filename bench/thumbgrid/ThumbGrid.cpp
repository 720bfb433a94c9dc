// A folder of pictures turned into thumbnails, in a shown 1000 x 700 window:
//
//   bench_thumbgrid grid  <folder>|--make N [--runs R]           the program's folder preview (Ctrl+1)
//   bench_thumbgrid panel <folder>|--make N [--runs R] [--before] its grid filled from a ready listing
//   bench_thumbgrid list  <folder>|--make N [--runs R] [--before] the library's scrolling list of thumbnails
//
// --make N writes N small JPEGs (160 x 120, Qt) into a temporary folder first.
// --before makes every tile at once on the GUI thread, as the grid and the
// list did before they were filled in parts (the figures to compare with).
// Per run: the GUI thread's longest wait (a 5 ms timer), the time until the
// first tile is painted, until every tile exists, and the time the window
// takes to close with all its tiles. "grid" counts from the request, which
// includes the preview's deliberate half-second wait before it fills; "panel"
// and "list" count from the fill. Each line: key=value pairs with the aims,
// the process's CPU seconds and peak memory.

#include "preview/PanThumb.h"
#include "preview/PanelThumbs.h"
#include "preview/PreviewDir.h"
#include "preview/ThumbLoader.h"

#include "qel/XThreadPool.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XThumb.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XVScrollPanel.h"

#include "../kit/EventWait.h"
#include "../kit/Median3.h"
#include "../kit/ProgramNode.h"
#include "../kit/StallProbe.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QImage>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

extern char **environ;

namespace {

constexpr double kAimGapMs = 100;
constexpr double kAimFirstMs = 500;
constexpr double kAimCloseMs = 300;
constexpr int kTile = 128;

// The moment the first thumbnail tile is painted.
class FirstPaint : public QObject
{
public:
    QElapsedTimer clock;
    double firstMs = -1;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (firstMs < 0 && e->type() == QEvent::Paint && dynamic_cast<qel::XThumb *>(o))
            firstMs = double(clock.nsecsElapsed()) / 1e6;
        return false;
    }
};

void makePictures(const QString &folder, int count)
{
    // A few different pictures, each written many times: the decoding cost
    // per file is that of a small photo, the making of the folder stays short.
    std::vector<QByteArray> pictures;
    for (int i = 0; i < 8; ++i) {
        QImage image(160, 120, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 45, 160, 200));
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "jpg", 85);
        pictures.push_back(bytes);
    }
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        QFile file(QStringLiteral("%1/p%2.jpg").arg(folder).arg(i, 5, 10, QLatin1Char('0')));
        if (file.open(QIODevice::WriteOnly))
            file.write(pictures[std::size_t(i) % pictures.size()]);
    }
}

std::vector<QFileInfo> listing(const QString &folder)
{
    const QFileInfoList list = QDir(folder).entryInfoList(QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot,
        QDir::Name | QDir::DirsFirst | QDir::IgnoreCase);
    return std::vector<QFileInfo>(list.begin(), list.end());
}

struct Figures
{
    double gapMs = 0;
    double firstMs = -1;
    double allMs = -1;
    double closeMs = 0;
    std::size_t tiles = 0;
    QString longGaps;
};

void print(const char *mode, bool before, const QString &folder, int run, const Figures &f)
{
    std::printf("mode=%s%s run=%d tiles=%zu gap_max_ms=%.0f(aim<=%.0f) first_ms=%.0f(aim<=%.0f) all_ms=%.0f "
                "close_ms=%.0f(aim<=%.0f) cpu_s=%.2f peak_kib=%ld folder=%s\n",
        mode, before ? "-before" : "", run, f.tiles, f.gapMs, kAimGapMs, f.firstMs, kAimFirstMs, f.allMs, f.closeMs, kAimCloseMs,
        benchkit::cpuSeconds(), benchkit::peakKiB(), folder.toLocal8Bit().constData());
    std::fflush(stdout);
    // At what time (ms), how long, and with how many tiles made.
    std::fprintf(stderr, "long gaps (at:ms:tiles): %s\n", f.longGaps.toLocal8Bit().constData());
}

// A shown top-level window of the bench's size holding `content`.
std::unique_ptr<QWidget> windowFor(QWidget *content)
{
    auto window = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    window->resize(1000, 700);
    window->show();
    benchkit::waitUntil([] { return false; }, 200);
    return window;
}

// The program's path: the folder preview switched to thumbnails opens the folder.
Figures runGrid(const QString &folder, bool fromListing, bool before)
{
    const std::size_t expected = listing(folder).size();
    Figures f;
    f.tiles = expected;
    auto preview = std::make_unique<sorvik::PreviewDir>();
    preview->ini();
    preview->switch_view(sorvik::PreviewDir::THUMB);
    std::unique_ptr<QWidget> window = windowFor(preview->widget_preview());
    sorvik::PanelThumbs *grid = preview->thumbs();
    const std::vector<QFileInfo> entries = fromListing ? listing(folder) : std::vector<QFileInfo>();

    FirstPaint first;
    qApp->installEventFilter(&first);
    benchkit::StallProbe probe;
    probe.state = [grid]() { return int(grid->scroll_panel()->panelChildren()->countChildren()); };
    probe.start();
    QElapsedTimer clock;
    clock.start();
    first.clock.start();
    if (fromListing && before) {
        // The former fill: every tile made, set up and added in one go.
        preview->thumb_loader()->clear();
        qel::XPanel *panel = grid->scroll_panel()->panelChildren();
        panel->setUpdatesEnabled(false);
        for (const QFileInfo &entry : entries) {
            auto *tile = panel->add(new sorvik::PanThumb);
            tile->set_file(entry, kTile);
            tile->thumb()->listenerLoaded += [tile]() { tile->thumb()->update(); };
        }
        panel->setUpdatesEnabled(true);
        panel->updateGeometry();
        grid->trigger_thumbs_appear_event();
    } else if (fromListing) {
        preview->thumb_loader()->clear();
        grid->set_dirs_and_files(nullptr, entries, kTile);
        grid->trigger_thumbs_appear_event();
    } else {
        preview->open_file(QFileInfo(folder));
    }
    benchkit::waitUntil([&] { return grid->thumbs().size() >= expected; }, 600000);
    f.allMs = double(clock.nsecsElapsed()) / 1e6;
    benchkit::waitUntil([&] { return first.firstMs >= 0; }, 60000);
    f.firstMs = first.firstMs;
    // The visible tiles' loads end and their reports are shown.
    benchkit::waitUntil([&] { return preview->thumb_loader()->started() > 0; }, 10000);
    preview->thumb_loader()->wait_for_done(60000);
    benchkit::waitUntil([] { return false; }, 100);
    probe.stop();
    f.gapMs = probe.maxMs();
    f.longGaps = probe.longGaps();
    qApp->removeEventFilter(&first);

    clock.restart();
    preview.reset();
    window.reset();
    f.closeMs = double(clock.nsecsElapsed()) / 1e6;
    return f;
}

// The library's list: a scrolling flow of thumbnail widgets, each loading on
// the pool once it has been visible.
Figures runList(const QString &folder, bool before)
{
    const std::vector<QFileInfo> entries = listing(folder);
    Figures f;
    f.tiles = entries.size();
    auto *scroll = new qel::XVScrollPanel;
    scroll->panelChildren()->set_flow_layout();
    scroll->setBetweenEvents(500);
    std::unique_ptr<QWidget> window = windowFor(scroll);
    int started = 0;
    scroll->listenerViewChanged += [scroll, &started]() {
        for (QWidget *w : scroll->get_visible_components()) {
            auto *thumb = dynamic_cast<qel::XThumb *>(w);
            if (thumb && thumb->is_ini()) {
                ++started;
                qel::XThreadPool::start_function_global(thumb->create_work());
            }
        }
    };
    const auto count = [scroll]() {
        std::size_t n = 0;
        for (QObject *child : scroll->panelChildren()->children())
            n += dynamic_cast<qel::XThumb *>(child) ? 1 : 0;
        return n;
    };

    FirstPaint first;
    qApp->installEventFilter(&first);
    benchkit::StallProbe probe;
    probe.state = [scroll]() { return int(scroll->panelChildren()->countChildren()); };
    probe.start();
    QElapsedTimer clock;
    clock.start();
    first.clock.start();
    const auto make = [&entries](std::size_t i) {
        auto *thumb = new qel::XThumb;
        thumb->set_file(entries[i].absoluteFilePath(), QSize(kTile, kTile));
        thumb->listenerLoaded += [thumb]() { thumb->update(); };
        return thumb;
    };
    if (before) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            scroll->panelChildren()->add(make(i));
    } else {
        scroll->add_in_parts(entries.size(), make);
    }
    scroll->listenerViewChanged.fire();
    benchkit::waitUntil([&] { return count() >= entries.size(); }, 600000);
    f.allMs = double(clock.nsecsElapsed()) / 1e6;
    benchkit::waitUntil([&] { return first.firstMs >= 0; }, 60000);
    f.firstMs = first.firstMs;
    benchkit::waitUntil([&] { return started > 0; }, 10000);
    qel::XThreadPool::wait_for_all(60000);
    benchkit::waitUntil([] { return false; }, 100);
    probe.stop();
    f.gapMs = probe.maxMs();
    f.longGaps = probe.longGaps();
    qApp->removeEventFilter(&first);

    clock.restart();
    window.reset();
    f.closeMs = double(clock.nsecsElapsed()) / 1e6;
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s grid|panel|list <folder>|--make N [--runs R]\n", argv[0]);
        return 2;
    }
    // A temporary home: configuration and thumbnail cache start empty and no
    // user file is touched.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    int runs = 3;
    int make = 0;
    bool before = false;
    QString folder;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--before") == 0)
            before = true;
        else if (std::strcmp(argv[i], "--make") == 0 && i + 1 < argc)
            make = std::max(1, std::atoi(argv[++i]));
        else
            folder = QString::fromLocal8Bit(argv[i]);
    }
    int qtArgc = 1;
    qel::KernelGUI app(qtArgc, argv, environ, false);
    qel::Qelvane config;
    benchkit::ProgramNode::install(config.createNode(QStringLiteral("App")));
    QDir().mkpath(home.path() + QStringLiteral("/config"));
    config.setFile(home.path() + QStringLiteral("/config/qelvane.xml"));
    if (make > 0) {
        folder = home.path() + QStringLiteral("/pictures");
        makePictures(folder, make);
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    for (int run = 0; run < runs; ++run) {
        // Each run starts without cached thumbnails.
        QDir(qel::XTools::get_absolute_cache_file_path(QString()).absoluteFilePath()).removeRecursively();
        Figures f;
        if (mode == QLatin1String("grid"))
            f = runGrid(folder, false, false);
        else if (mode == QLatin1String("panel"))
            f = runGrid(folder, true, before);
        else if (mode == QLatin1String("list"))
            f = runList(folder, before);
        else
            return 2;
        print(argv[1], before && mode != QLatin1String("grid"), folder, run, f);
    }
    QThreadPool::globalInstance()->clear();
    qel::XThreadPool::wait_for_all(30000);
    benchkit::ProgramNode::install(nullptr);
    return 0;
}
