// The text preview against the bare text viewer (bench_textview preview <file>):
// time from open to the first painted screen with the ruler and the line-count
// button against the viewer alone, and one Right step over a million hits in
// the active layer, with its scroll and repaint.

#include "qel/find/XRamLayerGroup.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/XTextView.h"
#include "qel/vistra/XTools.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using qel::PreviewAscii;
using qel::viewText::XTextView;

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Open, show and paint once; milliseconds.
double firstPaintBare(const QString &file)
{
    QElapsedTimer timer;
    timer.start();
    XTextView view;
    view.setFont(qel::XTools::getMonoFont(16));
    view.resize(1200, 800);
    if (!view.loadFile(file, false))
        return -1;
    view.show();
    QApplication::processEvents();
    view.viewport()->repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

double firstPaintPreview(const QString &file)
{
    QElapsedTimer timer;
    timer.start();
    PreviewAscii preview;
    preview.ini();
    preview.set_ruler(true);
    QWidget *panel = preview.widget_preview();
    panel->resize(1200, 800);
    if (!preview.open_file(QFileInfo(file)))
        return -1;
    panel->show();
    QApplication::processEvents();
    panel->repaint();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    delete panel;
    return ms;
}

} // namespace

int previewBench(const QString &file)
{
    // Both load in the foreground, so the time is the whole open.
    XTextView::setBackgroundLoadThreshold(~std::uint64_t(0));
    std::vector<double> bare;
    std::vector<double> preview;
    // Whatever the run before left for the event loop goes before the clock starts.
    auto settle = [] {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    };
    for (int run = 0; run < 3; ++run) {
        settle();
        preview.push_back(firstPaintPreview(file));
        settle();
        bare.push_back(firstPaintBare(file));
    }
    if (bare.front() < 0 || preview.front() < 0) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
        return 1;
    }
    const double b = medianOf(bare);
    const double p = medianOf(preview);
    std::printf("runs (viewer / preview, alternating):");
    for (std::size_t i = 0; i < bare.size(); ++i)
        std::printf(" %.0f / %.0f ms", bare[i], preview[i]);
    std::printf("\n");
    std::printf("open to first paint (median of 3): text viewer %.1f ms, preview with ruler and button %.1f ms, "
                "ratio %.3f (+%.1f %%)\n",
                b, p, p / b, (p / b - 1) * 100);

    // One Right step over a million hits spread through the file.
    PreviewAscii ascii;
    ascii.ini();
    ascii.set_ruler(true);
    QWidget *panel = ascii.widget_preview();
    panel->resize(1200, 800);
    ascii.open_file(QFileInfo(file));
    panel->show();
    QApplication::processEvents();
    XTextView &view = ascii.get_XTextView();
    const std::int64_t size = QFileInfo(file).size();
    qel::find::XRamLayer &layer = view.layerGroupSearch().add_layer(PreviewAscii::SEARCH_LAYER_DEFAULT, false);
    const int hits = 1000000;
    layer.arMarkRam.reserve(hits);
    const std::int64_t step = std::max<std::int64_t>(1, size / hits);
    for (int i = 0; i < hits; ++i)
        layer.add_mark(qel::find::XRam(i * step, i * step + 3));
    layer.set_active_mark_index(hits / 2);
    ascii.set_XRamLayer(&layer);
    std::vector<double> steps;
    QElapsedTimer timer;
    for (int i = 0; i < 41; ++i) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        timer.start();
        QApplication::sendEvent(&view, &key);
        view.viewport()->repaint();
        steps.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // The same step when the preview must find the active hit by a scan.
    layer.clear_active_mark();
    std::vector<double> scans;
    for (int i = 0; i < 11; ++i) {
        layer.set_active_mark_index(std::uint64_t(hits - 1 - i * 1000));
        ascii.set_XRamLayer(&layer);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
        timer.start();
        QApplication::sendEvent(&view, &key);
        view.viewport()->repaint();
        scans.push_back(double(timer.nsecsElapsed()) / 1e6);
        layer.clear_active_mark();
    }
    std::printf("one Right step with %d hits, scroll and repaint (median of 41): %.2f ms; "
                "with a scan for the active hit (median of 11): %.2f ms\n",
                int(layer.size()), medianOf(steps), medianOf(scans));
    delete panel;
    return 0;
}
