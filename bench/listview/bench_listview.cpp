// A list of millions of rows must cost what Qt's own list costs: the rows are
// made when painted, never up front. Measures the time to the first paint and
// to scrollToRow(last) plus its paint for the string list view alone and with
// its ruler, against a bare QListView with uniform item sizes over a model that
// gives the same texts, and against a QStringListModel that holds every row.
// "ruler as a full list" is a list of line numbers with one row per list row
// beside the list, the ruler's former form, for comparison.

#include "../kit/PaintWait.h"
#include "qel/vistra/XRuler.h"
#include "qel/vistra/XRulerListModel.h"
#include "qel/vistra/XStringListView.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QListView>
#include <QScrollBar>
#include <QStringListModel>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <functional>
#include <vector>

#include <sys/resource.h>

namespace {

QString rowText(int row) { return QStringLiteral("line %1 of the generated text").arg(row + 1); }

// Holds only the row count and builds each text in data() when asked, so its memory does not grow
// with the number of rows; any role other than DisplayRole, or an invalid index, gets an empty
// QVariant.
class BareModel : public QAbstractListModel
{
public:
    explicit BareModel(int n) : m_n(n) {}
    int rowCount(const QModelIndex & = QModelIndex()) const override { return m_n; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole && index.isValid() ? QVariant(rowText(index.row())) : QVariant();
    }
    int m_n;
};

// Gives the same on-demand texts through the XStringListModel interface, so the XStringListView
// setups draw what the bare QListView draws.
class OurModel : public qel::XStringListModel
{
public:
    explicit OurModel(int n) : m_n(n) {}
    int rowCount(const QModelIndex & = QModelIndex()) const override { return m_n; }
    QString stringAtRow(int row) const override { return rowText(row); }
    // A fixed answer instead of measuring rows; it is at least the length of every text rowText
    // makes here, the longest being 35 characters for row 10000000.
    unsigned longestLine() const override { return 40; }
    int m_n;
};

using benchkit::PaintCounter;
using benchkit::waitForPaint;

// Both values are in milliseconds, as measureOnce computes them from nanoseconds.
struct Times
{
    double firstPaintMs;
    double scrollMs;
};

// setUp builds the widgets and returns the list and the widget to show.
using SetUp = std::function<QListView *(QWidget *host, std::function<void(int)> &scrollLast)>;

// The timer starts before setUp runs, so the first-paint figure covers building the widgets,
// laying them out and showing them, up to the viewport's first counted paint. The second figure
// covers scrollLast plus the next paint.
Times measureOnce(const SetUp &setUp, int rows)
{
    QElapsedTimer timer;
    timer.start();
    QWidget host;
    std::function<void(int)> scrollLast;
    QListView *view = setUp(&host, scrollLast);
    PaintCounter counter;
    // The counter watches the viewport because that is where the list draws its rows, not the
    // ruler or the host.
    view->viewport()->installEventFilter(&counter);
    host.resize(800, 600);
    host.show();
    waitForPaint(counter, 0);
    const double first = double(timer.nsecsElapsed()) / 1e6;
    timer.restart();
    // The paint count taken before the scroll is passed on, so the paint being waited for is one
    // that comes after scrollLast.
    const int before = counter.paints;
    // Row indexes start at 0, so rows - 1 is the last row; for 1000000 rows that is 999999.
    scrollLast(rows - 1);
    waitForPaint(counter, before);
    const double scroll = double(timer.nsecsElapsed()) / 1e6;
    // The counter is destroyed before host at return (reverse order of declaration), so the filter
    // is removed first and the viewport no longer refers to it.
    view->viewport()->removeEventFilter(&counter);
    return {first, scroll};
}

// On Linux ru_maxrss is in kilobytes, so dividing by 1024 gives megabytes; it is the peak of the
// whole process, so it covers every setup run so far, including the QStringListModel one.
long maxRssMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and max keeps at least one run.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    std::printf("%-10s %-36s %12s %14s %8s %8s\n", "rows", "view", "first paint", "scroll+paint", "ratio1", "ratio2");
    for (int rows : {1000000, 5000000, 10000000}) {
        // The models live for the whole row count, outside the setups, so only the widgets are
        // rebuilt for each measurement; the views are parented through the layout to host and go
        // with it.
        BareModel bareModel(rows);
        const SetUp bare = [&](QWidget *host, std::function<void(int)> &scrollLast) {
            auto *layout = new QHBoxLayout(host);
            auto *view = new QListView;
            // Uniform item sizes let QListView treat all rows as one height, which is the baseline
            // the other views are compared with.
            view->setUniformItemSizes(true);
            view->setModel(&bareModel);
            layout->addWidget(view);
            // The lambda keeps a raw pointer to the view, valid only while host lives; measureOnce
            // calls it only before host goes.
            scrollLast = [view, &bareModel](int row) { view->scrollTo(bareModel.index(row, 0)); };
            return view;
        };
        OurModel ourModel(rows);
        const SetUp ours = [&](QWidget *host, std::function<void(int)> &scrollLast) {
            auto *layout = new QHBoxLayout(host);
            auto *ruler = new qel::XRuler;
            auto *view = new qel::XStringListView;
            view->setModelStringList(&ourModel, false);
            ruler->setListView(view);
            ruler->checkWidth();
            layout->addWidget(ruler);
            layout->addWidget(view);
            scrollLast = [view](int row) { view->scrollToRow(row); };
            // The list view, not the ruler, is returned, so measureOnce counts paints of the
            // list's viewport.
            return static_cast<QListView *>(view);
        };
        const SetUp listOnly = [&](QWidget *host, std::function<void(int)> &scrollLast) {
            auto *layout = new QHBoxLayout(host);
            auto *view = new qel::XStringListView;
            view->setModelStringList(&ourModel, false);
            layout->addWidget(view);
            scrollLast = [view](int row) { view->scrollToRow(row); };
            return static_cast<QListView *>(view);
        };
        qel::XRulerListModel fullRulerModel;
        // One line-number row for every list row, so this model grows with the list.
        fullRulerModel.setRowCount(rows);
        const SetUp fullRuler = [&](QWidget *host, std::function<void(int)> &scrollLast) {
            auto *layout = new QHBoxLayout(host);
            auto *ruler = new QListView;
            ruler->setUniformItemSizes(true);
            ruler->setModel(&fullRulerModel);
            ruler->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            ruler->setMaximumWidth(80);
            auto *view = new qel::XStringListView;
            view->setModelStringList(&ourModel, false);
            // Each change of the list's vertical slider value is copied to the ruler list's scroll
            // bar, keeping the two lists scrolled together.
            view->sliderEventsVertical.listenerSliderValue += [ruler](int v) { ruler->verticalScrollBar()->setValue(v); };
            layout->addWidget(ruler);
            layout->addWidget(view);
            scrollLast = [view](int row) { view->scrollToRow(row); };
            return static_cast<QListView *>(view);
        };
        // Alternated, so that a change of the machine's load hits all alike.
        std::vector<double> first[4], scroll[4];
        // bare comes first because its medians are the divisor of both ratio columns.
        const SetUp *setUps[4] = {&bare, &listOnly, &ours, &fullRuler};
        for (int run = 0; run < runs; ++run) {
            for (int k = 0; k < 4; ++k) {
                const Times t = measureOnce(*setUps[k], rows);
                first[k].push_back(t.firstPaintMs);
                scroll[k].push_back(t.scrollMs);
            }
        }
        // With 5 runs index 2 is the middle value; with an even count, size / 2 picks the upper of
        // the two middle values. The two medians are taken separately and may come from different
        // runs.
        Times m[4];
        for (int k = 0; k < 4; ++k) {
            std::sort(first[k].begin(), first[k].end());
            std::sort(scroll[k].begin(), scroll[k].end());
            m[k] = {first[k][first[k].size() / 2], scroll[k][scroll[k].size() / 2]};
        }
        const Times &b = m[0];
        // XStringListView with XRuler is the figure compared with the QStringListModel list below.
        const Times &o = m[2];
        const char *names[4] = {"bare QListView, on-demand model", "XStringListView alone", "XStringListView + XRuler",
            "XStringListView + ruler as full list"};
        std::printf("%-10d %-36s %9.1f ms %11.1f ms\n", rows, names[0], b.firstPaintMs, b.scrollMs);
        for (int k = 1; k < 4; ++k)
            std::printf("%-10d %-36s %9.1f ms %11.1f ms %8.2f %8.2f\n", rows, names[k], m[k].firstPaintMs,
                m[k].scrollMs, m[k].firstPaintMs / b.firstPaintMs, m[k].scrollMs / b.scrollMs);
        // Measured only for 5 million rows and only once.
        if (rows == 5000000) {
            // Qt's string-list model holds every row: building it is part of setting it.
            const SetUp held = [&](QWidget *host, std::function<void(int)> &scrollLast) {
                // The strings are built inside setUp, so their cost falls into the first-paint
                // time.
                QStringList texts;
                texts.reserve(rows);
                for (int i = 0; i < rows; ++i)
                    texts << rowText(i);
                // Parented to host, so the model and its texts are freed with host when
                // measureOnce returns.
                auto *model = new QStringListModel(texts, host);
                auto *layout = new QHBoxLayout(host);
                auto *view = new QListView;
                view->setUniformItemSizes(true);
                view->setModel(model);
                layout->addWidget(view);
                scrollLast = [view, model](int row) { view->scrollTo(model->index(row, 0)); };
                return view;
            };
            const Times h = measureOnce(held, rows);
            std::printf("%-10d %-36s %9.1f ms %11.1f ms %8.2f %8.2f  (ours / this)\n", rows,
                "QListView over QStringListModel", h.firstPaintMs, h.scrollMs, o.firstPaintMs / h.firstPaintMs,
                o.scrollMs / h.scrollMs);
        }
    }
    std::printf("peak resident memory %ld MB; median of %d alternated runs (QStringListModel: one run)\n", maxRssMb(),
        runs);
    return 0;
}
