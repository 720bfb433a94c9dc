// The text viewer's model and row painter over a big file.
//
//   bench_textview open  <file>   time of XTextViewModel_File::open (one line for run.sh)
//   bench_textview rows  <file>   logicalRow of the last byte, row fetch against Qt's
//                                 string-list model, and the paint of a 50-row screen
//                                 with 0, 10 000 and 1 000 000 marks against a bare
//                                 QListView with Qt's default delegate over the same rows
//   bench_textview view  <file>   the whole viewer (1400x900, 16 px): loadFile to the
//                                 first painted screen with a 20 ms probe timer on the
//                                 GUI thread, anonymous memory per row, page down plus
//                                 paint at start, middle and end with 0, 10 000 and
//                                 1 000 000 marks against a bare QListView, hover, and
//                                 scrollToRam to the last hit; "key value" lines for run.sh
//   bench_textview preview <file> the text preview against the bare viewer (bench_preview.cpp)

#include "qel/vistra/RendererText.h"
#include "qel/vistra/XTextView.h"
#include "qel/vistra/XStringListView.h"
#include "qel/vistra/XTextViewModel_File.h"
#include "qel/vistra/XTools.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QMouseEvent>
#include <QTemporaryFile>
#include <QTimer>
#include <QFileInfo>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using qel::viewText::RendererText;
using qel::viewText::XTextViewModel_File;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Qt's view over the same rows: the display role is the model's row text.
class SameRows : public QAbstractListModel
{
public:
    explicit SameRows(const XTextViewModel_File &rows) : m_rows(rows) {}
    int rowCount(const QModelIndex & = QModelIndex()) const override { return m_rows.rowCount(); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(m_rows.stringAtRow(index.row())) : QVariant();
    }

private:
    const XTextViewModel_File &m_rows;
};

// Median time of a synchronous repaint of the viewport, in ms.
double paintMs(QAbstractItemView *view, int runs)
{
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        view->viewport()->repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

int openOnly(const QString &file)
{
    QElapsedTimer timer;
    timer.start();
    XTextViewModel_File model;
    if (!model.open(file)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
        return 1;
    }
    std::printf("rows %d lines %d seconds %.4f\n", model.rowCount(), model.countRealLines(),
                double(timer.nsecsElapsed()) / 1e9);
    return 0;
}

int rows(const QString &file)
{
    XTextViewModel_File model;
    if (!model.open(file)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
        return 1;
    }
    const int n = model.rowCount();
    const std::uint64_t size = std::uint64_t(model.bytesCount());
    std::printf("file: %s, %llu bytes, %d rows, %d lines\n", qPrintable(file), (unsigned long long)size, n,
                model.countRealLines());

    // Position to row: a binary search over the row index.
    QElapsedTimer timer;
    timer.start();
    const int calls = 100000;
    long long sum = 0;
    for (int i = 0; i < calls; ++i)
        sum += model.logicalRow(size - 1 - std::uint64_t(i % 7));
    std::printf("logicalRow of the last byte: %.3f us per call (row %lld)\n",
                double(timer.nsecsElapsed()) / 1e3 / calls, sum / calls);

    // Row fetch: random rows of the mapped file against Qt's string-list model
    // holding the first million rows (built from our rows, not timed).
    std::mt19937 rng(5);
    const int fetches = 200000;
    timer.start();
    long long chars = 0;
    for (int i = 0; i < fetches; ++i)
        chars += model.stringAtRow(int(rng() % unsigned(n))).size();
    const double oursUs = double(timer.nsecsElapsed()) / 1e3 / fetches;
    const int held = std::min(n, 1000000);
    QStringList texts;
    texts.reserve(held);
    for (int i = 0; i < held; ++i)
        texts << model.stringAtRow(i);
    QStringListModel qtModel(texts);
    texts.clear();
    timer.start();
    for (int i = 0; i < fetches; ++i)
        chars += qtModel.data(qtModel.index(int(rng() % unsigned(held)), 0)).toString().size();
    const double qtUs = double(timer.nsecsElapsed()) / 1e3 / fetches;
    std::printf("row fetch: ours %.3f us (any of %d rows), QStringListModel %.3f us (%d rows held), ratio %.2f\n",
                oursUs, n, qtUs, held, oursUs / qtUs);

    // Paint of one screen of 50 rows in the middle of the file.
    QFont font = qel::XTools::getMonoFont(14);
    qel::XStringListView ours;
    ours.setFont(font);
    ours.setModelStringList(&model, false);
    RendererText renderer;
    renderer.setListView(&ours);
    renderer.setStringListModel(&model);
    ours.setItemDelegate(&renderer);
    SameRows same(model);
    QListView bare;
    bare.setUniformItemSizes(true);
    bare.setFont(font);
    bare.setModel(&same);
    for (QListView *view : {static_cast<QListView *>(&ours), &bare}) {
        const int rowHeight = view->sizeHintForRow(0);
        view->resize(900, 50 * rowHeight + 2 * view->frameWidth() + view->horizontalScrollBar()->sizeHint().height());
        view->show();
        view->scrollTo(view->model()->index(n / 2, 0), QAbstractItemView::PositionAtTop);
        QApplication::processEvents();
    }
    const double bareMs = paintMs(&bare, 21);
    std::printf("paint of a 50-row screen: bare QListView with Qt's delegate %.2f ms\n", bareMs);
    qel::find::XRamLayer &layer = renderer.layerGroupSearch.add_layer(1000, false);
    for (int marks : {0, 10000, 1000000}) {
        layer.clear();
        layer.arMarkRam.reserve(std::size_t(marks));
        for (int i = 0; i < marks; ++i) {
            const std::int64_t start = std::int64_t(rng() % size);
            layer.add_mark(qel::find::XRam(start, start + 3 + std::int64_t(rng() % 8)));
        }
        // Plus hits on the screen itself, so the rows have something to paint.
        const std::int64_t first = model.lineInfoAt(unsigned(n / 2)).posMemory;
        if (marks > 0) {
            for (int i = 0; i < 200; ++i)
                layer.add_mark(qel::find::XRam(first + i * 37, first + i * 37 + 5));
        }
        timer.start();
        ours.viewport()->repaint();
        const double firstMs = double(timer.nsecsElapsed()) / 1e6;
        const double oursMs = paintMs(&ours, 21);
        std::printf("  RendererText, %7d marks: %.2f ms (first paint, with the index build %.2f ms), ratio %.2f\n",
                    int(layer.size()), oursMs, firstMs, oursMs / bareMs);
    }
    return 0;
}

// Resident kilobytes of the process from /proc/self/smaps_rollup: anonymous
// memory, and what is backed by files (the mapped text among it).
struct Resident
{
    long long anonymousKb = 0;
    long long fileKb = 0;
};

Resident resident()
{
    Resident r;
    QFile f(QStringLiteral("/proc/self/smaps_rollup"));
    if (!f.open(QIODevice::ReadOnly))
        return r;
    long long rss = 0;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> parts = line.simplified().split(' ');
        if (parts.size() < 2)
            continue;
        if (parts[0] == "Rss:")
            rss = parts[1].toLongLong();
        else if (parts[0] == "Anonymous:")
            r.anonymousKb = parts[1].toLongLong();
    }
    r.fileKb = rss - r.anonymousKb;
    return r;
}

// Median ms of `runs` page downs of a view, each with its synchronous paint.
double pageDownMs(QAbstractItemView *view, int runs)
{
    std::vector<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
        view->viewport()->repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

void moveTo(QAbstractItemView *view, int row)
{
    view->scrollTo(view->model()->index(row, 0), QAbstractItemView::PositionAtTop);
    view->viewport()->repaint();
}

// Median ms of a hover (the five marks) at the middle of a row.
double hoverMs(qel::viewText::XTextView &view, int row, int runs)
{
    std::vector<double> times;
    QElapsedTimer timer;
    const QPoint at(view.viewport()->width() / 2, view.visualRect(view.model()->index(row, 0)).center().y());
    if (view.rowAt(at) != row)
        std::fprintf(stderr, "hover: row %d is not under the mouse\n", row);
    for (int i = 0; i < runs; ++i) {
        QMouseEvent move(QEvent::MouseMove, at + QPoint(i % 3, 0), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        timer.start();
        QApplication::sendEvent(view.viewport(), &move);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

int viewBench(const QString &file)
{
    using qel::viewText::XTextView;
    {
        // The index build alone in this process, for the view's overhead over it.
        QElapsedTimer build;
        build.start();
        XTextViewModel_File alone;
        if (!alone.open(file))
            return 1;
        std::printf("model_open_s %.4f\n", double(build.nsecsElapsed()) / 1e9);
    }
    const QFont font = qel::XTools::getMonoFont(16);
    XTextView view;
    view.setFont(font);
    view.resize(1400, 900);
    view.show();
    QApplication::processEvents();
    const Resident before = resident();

    // The probe: how late a 20 ms timer of the GUI thread fires during the load.
    QElapsedTimer clock;
    clock.start();
    qint64 lastTick = 0;
    qint64 worstLate = 0;
    qint64 worstAt = 0;
    qint64 worstBuild = 0;
    qint64 worstHandover = 0;
    qint64 worstIdle = 0;
    qint64 loadedAt = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(20);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        const qint64 late = now - lastTick - 20;
        if (late > worstLate) {
            worstLate = late;
            worstAt = now;
        }
        // Apart: while the index is built, from its end (the rows handed over
        // and painted) for 500 ms, and the idle rest (the machine's share).
        qint64 &phase = loadedAt == 0 ? worstBuild : now - loadedAt <= 500 ? worstHandover : worstIdle;
        phase = std::max(phase, late);
        lastTick = now;
    });
    QEventLoop loop;
    view.listenerFileLoaded += [&](XTextView *) {
        loadedAt = clock.elapsed();
        loop.quit();
    };
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);

    lastTick = clock.elapsed();
    probe.start();
    QElapsedTimer timer;
    timer.start();
    if (!view.loadFile(file, false)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
        return 1;
    }
    if (view.isLoading())
        loop.exec();
    QElapsedTimer paintTimer;
    paintTimer.start();
    view.viewport()->repaint();
    const double firstPaintS = double(timer.nsecsElapsed()) / 1e9;
    const double paintOnlyMs = double(paintTimer.nsecsElapsed()) / 1e6;
    // The probe goes on for a while: a stall at the hand-over of the rows
    // (the list's layout of millions of rows) shows only in the ticks after it.
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    probe.stop();
    const Resident after = resident();
    const int rows = view.count_lines();
    const long long size = QFileInfo(file).size();
    const double anonBytes = double(after.anonymousKb - before.anonymousKb) * 1024.0;
    std::printf("rows %d\n", rows);
    std::printf("first_paint_s %.4f\n", firstPaintS);
    std::printf("first_paint_only_ms %.3f\n", paintOnlyMs);
    std::printf("probe_worst_late_ms %lld\n", (long long)worstLate);
    // When the worst tick came, from the end of the load (negative: during the build).
    std::printf("probe_worst_after_load_ms %lld\n", (long long)(worstAt - loadedAt));
    std::printf("probe_worst_build_ms %lld\n", (long long)worstBuild);
    std::printf("probe_worst_handover_ms %lld\n", (long long)worstHandover);
    std::printf("probe_worst_idle_ms %lld\n", (long long)worstIdle);
    std::fflush(stdout);
    std::printf("anon_growth_mb %.1f\n", anonBytes / 1048576.0);
    std::printf("anon_bytes_per_row %.1f\n", anonBytes / std::max(1, rows));
    std::printf("anon_per_file_byte %.4f\n", anonBytes / double(std::max(1LL, size)));
    std::printf("file_backed_growth_mb %.1f\n", double(after.fileKb - before.fileKb) / 1024.0);

    // The baseline: Qt's list view with its default delegate over the same row texts.
    auto *textModel = dynamic_cast<XTextViewModel_File *>(view.getTextViewModel());
    if (textModel == nullptr)
        return 1;
    SameRows same(*textModel);
    QListView bare;
    bare.setUniformItemSizes(true);
    bare.setFont(font);
    bare.setModel(&same);
    bare.resize(1400, 900);
    bare.show();
    QApplication::processEvents();

    // Handing the loaded rows to a view and its first paint, against Qt's list
    // given the same rows (which places every row before it paints).
    {
        XTextView second;
        second.setFont(font);
        second.resize(1400, 900);
        second.show();
        QListView bareSecond;
        bareSecond.setUniformItemSizes(true);
        bareSecond.setFont(font);
        bareSecond.resize(1400, 900);
        bareSecond.show();
        QApplication::processEvents();
        timer.start();
        second.setModelTextView(textModel, false);
        second.scrollToRow(0);
        second.viewport()->repaint();
        QApplication::processEvents();
        std::printf("set_model_ms %.3f\n", double(timer.nsecsElapsed()) / 1e6);
        timer.start();
        bareSecond.setModel(&same);
        bareSecond.scrollTo(same.index(0, 0));
        bareSecond.viewport()->repaint();
        QApplication::processEvents();
        std::printf("set_model_bare_ms %.3f\n", double(timer.nsecsElapsed()) / 1e6);
        second.setModelTextView(nullptr, false);
        bareSecond.setModel(nullptr);
    }

    const int n = rows;
    const std::int64_t bytes = textModel->bytesCount();
    const std::pair<const char *, int> places[] = {{"start", 0}, {"middle", n / 2}, {"end", std::max(0, n - 400)}};
    std::mt19937 rng(7);
    qel::find::XRamLayer &layer = view.layerGroupSearch().add_layer(1000, false);
    const int runs = 15;
    for (int marks : {0, 10000, 1000000}) {
        layer.clear();
        layer.arMarkRam.reserve(std::size_t(marks));
        std::vector<std::int64_t> starts;
        for (int i = 0; i < marks; ++i)
            starts.push_back(std::int64_t(rng() % std::uint64_t(bytes)));
        std::sort(starts.begin(), starts.end());
        for (std::int64_t start : starts)
            layer.add_mark(qel::find::XRam(start, start + 3 + std::int64_t(rng() % 8)));
        for (const auto &place : places) {
            moveTo(&view, place.second);
            moveTo(&bare, place.second);
            const double ours = pageDownMs(&view, runs);
            const double base = pageDownMs(&bare, runs);
            std::printf("page_%s_%d_ms %.3f\n", place.first, marks, ours);
            std::printf("page_%s_%d_bare_ms %.3f\n", place.first, marks, base);
        }
        if (marks == 1000000) {
            const qel::find::XRam last = layer.arMarkRam.back();
            timer.start();
            view.scrollToRam(last);
            view.viewport()->repaint();
            std::printf("scroll_to_last_hit_ms %.3f\n", double(timer.nsecsElapsed()) / 1e6);
        }
    }
    moveTo(&view, n / 2);
    std::printf("hover_ms %.3f\n", hoverMs(view, n / 2, 21));

    // A row of 65 536 characters (words, a sentence end now and then).
    QTemporaryFile wide;
    if (!wide.open())
        return 1;
    QByteArray row;
    while (row.size() < 65536)
        row += "lorem ipsum dolor sit amet. ";
    row.truncate(65536);
    wide.write(row + "\n" + "x" + row.left(65535) + "\n");
    wide.close();
    if (!view.loadFile(wide.fileName(), false) || view.count_lines() != 2)
        return 1;
    QApplication::processEvents();
    view.horizontalScrollBar()->setValue(view.horizontalScrollBar()->maximum() / 2);
    std::printf("hover_65536_ms %.3f\n", hoverMs(view, 0, 21));
    // The first move onto another such row lays that row out.
    std::printf("hover_65536_new_row_ms %.3f\n", hoverMs(view, 1, 1));
    return 0;
}

} // namespace

int previewBench(const QString &file);

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s open|rows|view|preview <file>\n", argv[0]);
        return 2;
    }
    const QString file = QString::fromLocal8Bit(argv[2]);
    if (std::strcmp(argv[1], "open") == 0) {
        QCoreApplication app(argc, argv);
        return openOnly(file);
    }
    QApplication app(argc, argv);
    if (std::strcmp(argv[1], "view") == 0)
        return viewBench(file);
    if (std::strcmp(argv[1], "preview") == 0)
        return previewBench(file);
    return rows(file);
}
