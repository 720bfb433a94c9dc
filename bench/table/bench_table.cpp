// A table of 100 000 rows must cost what Qt's own table costs: the classic
// table adds a painted header, a style sheet and row selection, nothing per
// row. Measures the time to the first paint and to scrollToBottom plus its
// paint for XTableViewClassic with the extended header, against a plain
// QTableView over the same QStandardItemModel; once over generated rows and
// once over the files below /usr/include (name, folder, size, date).

#include "../kit/PaintWait.h"
#include "qel/vistra/XHeaderView.h"
#include "qel/vistra/XTableViewClassic.h"

#include <QApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Puts one row's four cells in place; the size goes in as a number under the display role rather
// than as text, so the model holds a numeric value for column 2, while the date is stored as ISO
// text.
void fillRow(QStandardItemModel &model, int row, const QString &name, const QString &folder, qint64 size,
    const QDateTime &date)
{
    model.setItem(row, 0, new QStandardItem(name));
    model.setItem(row, 1, new QStandardItem(folder));
    auto *sizeItem = new QStandardItem;
    sizeItem->setData(size, Qt::DisplayRole);
    model.setItem(row, 2, sizeItem);
    model.setItem(row, 3, new QStandardItem(date.toString(Qt::ISODate)));
}

// Builds `rows` repeatable rows with no randomness: each row index is multiplied by a fixed odd
// constant in unsigned arithmetic, which wraps, and the folder (977 choices), size (below 500000)
// and date offset (below 31536000 seconds) come from remainders of that product; row 0 gives
// folder_0, size 0 and the start time itself.
void generated(QStandardItemModel &model, int rows)
{
    // The counts are set before the loop so that each setItem fills a cell that already exists.
    model.setRowCount(rows);
    model.setColumnCount(4);
    const QDateTime start(QDate(2026, 1, 1), QTime(8, 0));
    for (int r = 0; r < rows; ++r) {
        const unsigned mix = static_cast<unsigned>(r) * 2654435761u;
        fillRow(model, r, QStringLiteral("file_%1.txt").arg(r), QStringLiteral("/data/folder_%1").arg(mix % 977),
            mix % 500000, start.addSecs(mix % 31536000));
    }
}

// Gathers every file below root, hidden ones included, recursing into subfolders; folders
// themselves are not rows. It returns the row count, which is 0 for a missing or empty root, and
// main then skips that data set.
int realFiles(QStandardItemModel &model, const QString &root)
{
    std::vector<QFileInfo> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        files.push_back(it.fileInfo());
    }
    // All files are collected first so the model is sized once before it is filled.
    model.setRowCount(static_cast<int>(files.size()));
    model.setColumnCount(4);
    for (int r = 0; r < static_cast<int>(files.size()); ++r) {
        const QFileInfo &f = files[static_cast<std::size_t>(r)];
        fillRow(model, r, f.fileName(), f.path(), f.size(), f.lastModified());
    }
    return model.rowCount();
}

using benchkit::PaintCounter;
using benchkit::waitForPaint;

// Milliseconds for one view: from creation to its first viewport paint, and from scrollToBottom to
// the paint after it.
struct Times
{
    double firstPaintMs;
    double scrollMs;
};

using Make = std::function<QTableView *(QAbstractItemModel *)>;

// The first figure includes make() (setModel and any header setup), resize, show and the first
// paint. Only viewport paints are counted, because the counter filters the viewport alone.
Times measureOnce(const Make &make, QAbstractItemModel *model)
{
    QElapsedTimer timer;
    timer.start();
    QTableView *view = make(model);
    PaintCounter counter;
    view->viewport()->installEventFilter(&counter);
    view->resize(900, 600);
    view->show();
    waitForPaint(counter, 0);
    const double first = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    // The scroll wait is given the paints seen so far, so a paint from before the scroll is not
    // taken for the scroll's paint.
    const int before = counter.paints;
    view->scrollToBottom();
    waitForPaint(counter, before);
    const double scroll = double(timer.nsecsElapsed()) / 1e6;
    // The counter is a local of this call, so its filter is taken off before the view is deleted.
    view->viewport()->removeEventFilter(&counter);
    // The view does not own the model, so the same model serves every run.
    delete view;
    return {first, scroll};
}

// Both lists are sorted on their own, so the two medians can come from different runs; with 7
// runs, index 3 is the middle. runs must be at least 1.
Times median(const Make &make, QAbstractItemModel *model, int runs)
{
    std::vector<double> first, scroll;
    for (int i = 0; i < runs; ++i) {
        const Times t = measureOnce(make, model);
        first.push_back(t.firstPaintMs);
        scroll.push_back(t.scrollMs);
    }
    std::sort(first.begin(), first.end());
    std::sort(scroll.begin(), scroll.end());
    return {first[first.size() / 2], scroll[scroll.size() / 2]};
}

// Three views over one model: plain, plain with the classic table's style sheet, and
// XTableViewClassic. The classic line divides by both of the others, which separates the sheet's
// share from that of the header and selection.
void compare(const char *data, QStandardItemModel &model, int runs)
{
    const Make plain = [](QAbstractItemModel *m) {
        auto *view = new QTableView;
        view->setModel(m);
        return view;
    };
    const Make classic = [](QAbstractItemModel *m) {
        auto *view = new qel::XTableViewClassic;
        // The probe below makes the same set_args call, so its sheet matches this view's.
        view->set_args(true, qel::GROWABLE);
        view->setModel(m);
        view->setHeaderLabelsExt({{QStringLiteral("Name"), true}, {QStringLiteral("Folder"), false},
            {QStringLiteral("Size"), true}, {QStringLiteral("Date"), true}});
        // Column 2 is the numeric size column that fillRow writes.
        view->setSortColum(2, qel::XHeaderView::SORT::DOWN);
        return static_cast<QTableView *>(view);
    };
    // Qt's table with the classic table's style sheet: what the sheet alone costs.
    const QString sheet = [] {
        // A throwaway widget, read only for its style sheet; the lambda runs once, right here.
        qel::XTableViewClassic probe;
        probe.set_args(true, qel::GROWABLE);
        return probe.styleSheet();
    }();
    const Make sheeted = [&sheet](QAbstractItemModel *m) {
        auto *view = new QTableView;
        view->setStyleSheet(sheet);
        view->setModel(m);
        return view;
    };
    // One run of each first, so that fonts and style caches are warm for all.
    measureOnce(plain, &model);
    measureOnce(sheeted, &model);
    measureOnce(classic, &model);
    // Each median uses its own full set of runs, in the order plain, sheeted, classic.
    const Times p = median(plain, &model, runs);
    const Times s = median(sheeted, &model, runs);
    const Times c = median(classic, &model, runs);
    // The plain line has no ratios because it is the base that the other two lines are divided by.
    std::printf("%-22s %8d %-26s %9.1f ms %11.1f ms\n", data, model.rowCount(), "QTableView", p.firstPaintMs,
        p.scrollMs);
    std::printf("%-22s %8d %-26s %9.1f ms %11.1f ms %8.2f %8.2f\n", data, model.rowCount(),
        "QTableView + same sheet", s.firstPaintMs, s.scrollMs, s.firstPaintMs / p.firstPaintMs,
        s.scrollMs / p.scrollMs);
    std::printf("%-22s %8d %-26s %9.1f ms %11.1f ms %8.2f %8.2f  (%.2f %.2f to the sheeted view)\n", data,
        model.rowCount(), "XTableViewClassic", c.firstPaintMs, c.scrollMs, c.firstPaintMs / p.firstPaintMs,
        c.scrollMs / p.scrollMs, c.firstPaintMs / s.firstPaintMs, c.scrollMs / s.scrollMs);
}

} // namespace

// Each data set lives in its own scope, so the first model is destroyed before the second is
// built.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // An odd count, so the median is a single middle run.
    const int runs = 7;
    std::printf("%-22s %8s %-26s %12s %14s %8s %8s\n", "data", "rows", "view", "first paint", "scroll+paint",
        "ratio1", "ratio2");
    {
        QStandardItemModel model;
        generated(model, 100000);
        compare("generated", model, runs);
    }
    {
        QStandardItemModel model;
        // With no files found there is nothing to compare, and that row is left out.
        if (realFiles(model, QStringLiteral("/usr/include")) > 0)
            compare("files of /usr/include", model, runs);
    }
    std::printf("ratio1: first paint, ratio2: scroll to the end and paint (XTableViewClassic / QTableView); "
                "median of %d runs\n",
        runs);
    return 0;
}
