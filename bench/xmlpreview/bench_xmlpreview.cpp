// The XML tree's row model on large documents, and the XML preview.
//   bench_xmlpreview [FILE ...]
//   bench_xmlpreview preview FILE
// A generated root with 100 000 children: unfolding the root row, then
// unfolding down to a node at depth 50, against building a std::vector of
// 100 000 row pointers (the same row objects). Each FILE (a real document):
// unfolding its root, unfolding every row one after the other, and unfolding
// down to its deepest node, against a plain pre-order walk into a vector.
// The generated case runs twice: with fresh memory (every row's first touch
// is a page fault, which dominates on some virtual machines) and with the
// allocator keeping freed memory for the next run (warm).
// "preview": the XML preview opens FILE three times (median): the time until
// the tree shows the root and its children, the root's child count, the
// largest delay of a 20 ms timer on the GUI thread during the parse, and
// one paint of a screen of rows from the middle of the unfolded root.

#include "qel/XNode.h"
#include "qel/XThreadPool.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/ModelXMLFlatNodes.h"
#include "qel/vistra/PreviewXml.h"
#include "qel/vistra/XMLFlatNode.h"
#include "qel/vistra/XMLTreeComponent.h"
#include "qel/vistra/XScrollPane.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <malloc.h>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include <unistd.h>

using qel::ModelXMLFlatNodes;
using qel::XMLFlatNode;
using qel::XNode;

namespace {

double ms(const QElapsedTimer &timer) { return timer.nsecsElapsed() / 1e6; }

// Median of five runs of a step that is prepared afresh each time.
template <typename Prepare, typename Step>
double median(Prepare prepare, Step step)
{
    std::vector<double> times;
    for (int i = 0; i < 5; ++i) {
        auto state = prepare();
        QElapsedTimer timer;
        timer.start();
        step(*state);
        times.push_back(ms(timer));
    }
    std::sort(times.begin(), times.end());
    return times[2];
}

void synthetic(const char *label)
{
    std::unique_ptr<XNode> root(XNode::createRoot(QStringLiteral("Root")));
    for (int i = 0; i < 100000; ++i)
        root->createNode(QStringLiteral("Item"));
    XNode *deep = root->nodeAt(99999);
    for (int depth = 1; depth < 50; ++depth)
        deep = deep->createNode(QStringLiteral("Level"));

    const auto fresh = [&root]() {
        auto model = std::make_unique<ModelXMLFlatNodes>();
        model->addRow(root.get());
        return model;
    };
    const double unfoldRoot = median(fresh, [](ModelXMLFlatNodes &model) { model.expand(model.getAt(0)); });
    const double unfoldDeep = median(
        [&]() {
            auto model = fresh();
            model->expand(model->getAt(0));
            return model;
        },
        [deep](ModelXMLFlatNodes &model) { model.expand(deep); });
    const double vector = median([]() { return std::make_unique<std::vector<XMLFlatNode *>>(); },
        [&root](std::vector<XMLFlatNode *> &rows) {
            for (XNode *child : root->children())
                rows.push_back(new XMLFlatNode(child));
            for (XMLFlatNode *row : rows)
                delete row;
        });
    std::printf("generated (%s memory): root with 100000 children, a node at depth 50 below the last one\n", label);
    std::printf("  unfold the root row             %8.2f ms\n", unfoldRoot);
    std::printf("  unfold down to depth 50         %8.2f ms\n", unfoldDeep);
    std::printf("  std::vector of 100000 rows      %8.2f ms   (rows made and deleted)\n", vector);
    std::printf("  ratio unfold root / vector      %8.2f\n", unfoldRoot / vector);
}

void realFile(const char *path)
{
    std::unique_ptr<XNode> root(XNode::parseFile(QString::fromLocal8Bit(path), nullptr, nullptr, false));
    if (!root) {
        std::printf("%s: cannot parse\n", path);
        return;
    }
    XNode *deepest = root.get();
    int deepestDepth = 0;
    std::vector<XNode *> walk;
    root->iterateTree([&](XNode *node, int depth) {
        if (depth > deepestDepth) {
            deepest = node;
            deepestDepth = depth;
        }
        return true;
    });
    const auto fresh = [&root]() {
        auto model = std::make_unique<ModelXMLFlatNodes>();
        model->addRow(root.get());
        return model;
    };
    const double unfoldRoot = median(fresh, [](ModelXMLFlatNodes &model) { model.expand(model.getAt(0)); });
    std::size_t rows = 0;
    const double unfoldAll = median(fresh, [&rows](ModelXMLFlatNodes &model) {
        for (std::size_t i = 0; i < model.rows.size(); ++i)
            model.expand(model.rows[i]);
        rows = model.rows.size();
    });
    const double unfoldDeepest = median(fresh, [deepest](ModelXMLFlatNodes &model) { model.expand(deepest); });
    const double preorder = median([]() { return std::make_unique<std::vector<XNode *>>(); },
        [&root](std::vector<XNode *> &nodes) {
            root->iterateTree([&nodes](XNode *node, int) {
                nodes.push_back(node);
                return true;
            });
        });
    std::printf("%s: %zu nodes, deepest at depth %d, root has %d children\n", path, rows, deepestDepth, root->size());
    std::printf("  unfold the root row             %8.2f ms\n", unfoldRoot);
    std::printf("  unfold every row, top to bottom %8.2f ms\n", unfoldAll);
    std::printf("  unfold down to the deepest node %8.2f ms\n", unfoldDeepest);
    std::printf("  pre-order walk into a vector    %8.2f ms\n", preorder);
    std::printf("  ratio unfold every row / walk   %8.2f\n", unfoldAll / preorder);
}

struct PreviewRun
{
    double openMs = 0;
    double latestTimerMs = 0;
    int rootChildren = -1;
    double paintMs = 0;
};

PreviewRun openInPreview(const QString &file)
{
    PreviewRun run;
    qel::PreviewXml preview;
    preview.ini();
    QWidget *widget = preview.widget_preview();
    widget->resize(1000, 800);
    widget->show();
    qel::XMLTreeComponent &tree = preview.get_XMLTree();
    bool shown = false;
    tree.listener_root += [&shown](qel::XNode *) { shown = true; };

    // A 20 ms timer on the GUI thread: how late does it fire while the pool parses?
    QElapsedTimer probeClock;
    qint64 lastTick = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(20);
    QObject::connect(&probe, &QTimer::timeout, [&]() {
        const qint64 now = probeClock.nsecsElapsed();
        run.latestTimerMs = std::max(run.latestTimerMs, (now - lastTick) / 1e6 - 20.0);
        lastTick = now;
    });

    QElapsedTimer timer;
    timer.start();
    probeClock.start();
    probe.start();
    if (!preview.open_file(QFileInfo(file))) {
        std::printf("%s: open_file failed\n", qPrintable(file));
        return run;
    }
    while (!shown && timer.elapsed() < 600000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    run.openMs = ms(timer);
    probe.stop();
    if (!shown)
        return run;
    // The tree's first paint is part of "until the tree shows".
    tree.repaint();
    run.openMs = ms(timer);
    run.rootChildren = tree.rootNode()->size();

    // One screen of rows from the middle of the unfolded root.
    tree.getScrollPane()->scrollToPosV(tree.getRows() / 2);
    std::vector<double> paints;
    for (int i = 0; i < 21; ++i) {
        QElapsedTimer paint;
        paint.start();
        tree.repaint();
        paints.push_back(ms(paint));
    }
    std::sort(paints.begin(), paints.end());
    run.paintMs = paints[paints.size() / 2];
    return run;
}

int previewBench(const char *path)
{
    const QString file = QString::fromLocal8Bit(path);
    std::vector<PreviewRun> runs;
    for (int i = 0; i < 3; ++i) {
        runs.push_back(openInPreview(file));
        qel::XThreadPool::wait_for_all(-1);
        QCoreApplication::processEvents();
    }
    std::sort(runs.begin(), runs.end(), [](const PreviewRun &a, const PreviewRun &b) { return a.openMs < b.openMs; });
    const PreviewRun &median = runs[1];
    double latest = 0;
    for (const PreviewRun &run : runs)
        latest = std::max(latest, run.latestTimerMs);
    std::printf("open_ms %.1f\n", median.openMs);
    std::printf("root_children %d\n", median.rootChildren);
    std::printf("timer_late_max_ms %.1f\n", latest);
    std::printf("paint_ms %.2f\n", median.paintMs);
    return median.rootChildren < 0 ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "preview") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qel::KernelGUI app(argc, argv, environ, false);
        return previewBench(argv[2]);
    }
    synthetic("fresh");
    // Freed memory stays with the process, so rows reuse pages already touched.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    mallopt(M_TOP_PAD, 64 << 20);
    synthetic("warm");
    for (int i = 1; i < argc; ++i)
        realFile(argv[i]);
    return 0;
}
