// Selecting a path in the folder tree must cost what Qt's own tree over a file
// system model costs: the listing runs on the model's thread, the view only
// expands, sorts and scrolls. Measures the time from selectFile to the target
// row being visible with its folder listed completely, against a plain
// QTreeView over a QFileSystemModel that expands the same ancestors and
// scrolls when a folder has loaded; "find FOLDER -maxdepth 1 | wc -l" is the
// floor (reading the folder once). Median of 3 runs, each with fresh models.
//   bench_dirtree TARGET FOLDER-OF-TARGET

#include "qel/vistra/XTreeViewFiles.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QProcess>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kRuns = 3;
constexpr qint64 kTimeoutMs = 120000;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

bool visible(const QTreeView &view, const QModelIndex &index)
{
    return index.isValid() && view.viewport()->rect().contains(view.visualRect(index));
}

// The longest time the GUI thread spent in one round of event handling.
double gLongestGapMs = 0;

// Runs events until done() or the time-out; the elapsed milliseconds, or -1.
double waitUntil(const QElapsedTimer &timer, const std::function<bool()> &done)
{
    QElapsedTimer round;
    while (!done()) {
        if (timer.elapsed() > kTimeoutMs)
            return -1;
        round.start();
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        gLongestGapMs = std::max(gLongestGapMs, static_cast<double>(round.nsecsElapsed()) / 1e6);
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double runOurs(const QString &target, const QString &folder, int entries)
{
    qel::XTreeViewFiles view;
    view.setSortingEnabled(true);
    view.resize(600, 800);
    view.show();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    view.selectFile(target, false);
    return waitUntil(timer, [&] {
        const QModelIndex dir = view.indexFromDir(folder);
        return view.get_model_Proxy().rowCount(dir) == entries && visible(view, view.indexFromDir(target));
    });
}

double runPlain(const QString &target, const QString &folder, int entries)
{
    QFileSystemModel model;
    model.setFilter(QDir::AllDirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    model.setRootPath(QDir::rootPath());
    QTreeView view;
    view.setUniformRowHeights(true);
    view.setModel(&model);
    view.resize(600, 800);
    view.show();
    QApplication::processEvents();
    const auto scroll = [&] { view.scrollTo(model.index(target), QAbstractItemView::EnsureVisible); };
    QObject::connect(&model, &QFileSystemModel::directoryLoaded, &view, [&](const QString &) { scroll(); });
    QElapsedTimer timer;
    timer.start();
    const QModelIndex index = model.index(target);
    for (QModelIndex i = index.parent(); i.isValid(); i = i.parent())
        view.expand(i);
    view.selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QTimer::singleShot(50, &view, scroll);
    return waitUntil(timer, [&] {
        return model.rowCount(model.index(folder)) == entries && visible(view, model.index(target));
    });
}

double runFind(const QString &folder)
{
    QElapsedTimer timer;
    timer.start();
    QProcess find;
    find.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("find \"$0\" -maxdepth 1 | wc -l"), folder});
    find.waitForFinished(-1);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_dirtree TARGET FOLDER-OF-TARGET\n");
        return 2;
    }
    const QString target = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const QString folder = QDir(QString::fromLocal8Bit(argv[2])).absolutePath();
    const int entries = static_cast<int>(
        QDir(folder).entryList(QDir::AllDirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot).size());

    std::vector<double> ours, plain, find, oursGap, plainGap;
    for (int r = 0; r < kRuns; ++r) {
        gLongestGapMs = 0;
        ours.push_back(runOurs(target, folder, entries));
        oursGap.push_back(gLongestGapMs);
        gLongestGapMs = 0;
        plain.push_back(runPlain(target, folder, entries));
        plainGap.push_back(gLongestGapMs);
        find.push_back(runFind(folder));
    }
    const double o = median(ours), p = median(plain), f = median(find);
    std::printf("%s (%d entries in its folder)\n", qPrintable(target), entries);
    std::printf("  XTreeViewFiles selectFile -> visible %10.1f ms   longest GUI stall %8.1f ms\n", o, median(oursGap));
    std::printf("  QTreeView + QFileSystemModel        %10.1f ms   longest GUI stall %8.1f ms   ratio ours/plain %6.2f\n",
        p, median(plainGap), p > 0 ? o / p : 0.0);
    std::printf("  find -maxdepth 1 | wc -l (floor)    %10.1f ms   ratio ours/find  %6.2f\n", f, f > 0 ? o / f : 0.0);
    return 0;
}
