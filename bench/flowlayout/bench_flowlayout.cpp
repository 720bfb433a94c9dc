// A flow panel re-places all its items on every resize; this measures what a
// resize costs as the item count grows, against a grid layout of the same items
// (ten columns), which Qt places from cached row and column sizes.

#include "qel/vistra/FlowLayout.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

const int kColumns = 10;

// Microseconds per resize, best of `rounds` passes over a sweep of widths.
template <typename Resize>
double perResize(Resize resize, int rounds)
{
    const int widths[] = {400, 640, 800, 1024, 1280, 1600, 1920};
    double best = 1e30;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer timer;
        timer.start();
        for (int width : widths)
            resize(width);
        best = std::min(best, timer.nsecsElapsed() / 1e3 / (sizeof(widths) / sizeof(widths[0])));
    }
    return best;
}

void fill(QWidget &host, QLayout *layout, int items)
{
    for (int i = 0; i < items; ++i) {
        auto *label = new QLabel(QStringLiteral("item %1").arg(i), &host);
        if (auto *grid = qobject_cast<QGridLayout *>(layout))
            grid->addWidget(label, i / kColumns, i % kColumns);
        else
            layout->addWidget(label);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    std::printf("%8s %22s %22s %14s %10s\n", "items", "flow us/resize", "grid us/resize", "flow/grid", "flow/1000");
    double flow1000 = 0;
    for (int items : {1000, 2000, 4000}) {
        QWidget flowHost;
        auto *flow = new qel::FlowLayout(-1, -1, -1);
        flowHost.setLayout(flow);
        fill(flowHost, flow, items);
        QWidget gridHost;
        auto *grid = new QGridLayout(&gridHost);
        fill(gridHost, grid, items);

        const auto flowResize = [&](int width) {
            const int height = flow->heightForWidth(width);
            flow->setGeometry(QRect(0, 0, width, height));
        };
        const auto gridResize = [&](int width) {
            const int height = grid->heightForWidth(width) > 0 ? grid->heightForWidth(width) : grid->sizeHint().height();
            grid->setGeometry(QRect(0, 0, width, height));
        };
        flowResize(300);
        gridResize(300);
        const double flowUs = perResize(flowResize, rounds);
        const double gridUs = perResize(gridResize, rounds);
        if (items == 1000)
            flow1000 = flowUs;
        std::printf("%8d %22.1f %22.1f %14.2f %10.2f\n", items, flowUs, gridUs, flowUs / gridUs, flowUs / flow1000);
    }
    return 0;
}
