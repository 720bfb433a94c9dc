// The hex and image previews on large files.
//   bench_previews hex FILE       open_file (median of 5), then the paint of one
//                                 screen at row 0, in the middle and at the last
//                                 row (median of 5 each) with the bytes the
//                                 process read per paint (/proc/self/io rchar)
//   bench_previews image FILE     a bare QImageReader::read with automatic
//                                 transformation against the preview's
//                                 open_file until the image is shown (medians
//                                 of 3), the longest GUI-thread stall while it
//                                 loads, and the cost of the header size check
//   bench_previews jpeg FILE W H  writes a W x H JPEG photo-like test image

#include "qel/XThreadPool.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/LineComponent.h"
#include "qel/vistra/PreviewHex.h"
#include "qel/vistra/PreviewImage.h"
#include "qel/vistra/XImageViewer.h"
#include "qel/vistra/XScrollPane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <unistd.h>

namespace {

double ms(const QElapsedTimer &t) { return t.nsecsElapsed() / 1e6; }

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double medianOf(int runs, const std::function<void()> &step)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        times.push_back(ms(t));
    }
    return median(times);
}

long long bytesRead()
{
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly))
        return -1;
    // Read the whole file first: its own read counts too, the same each time.
    const QList<QByteArray> lines = io.readAll().split('\n');
    for (const QByteArray &line : lines)
        if (line.startsWith("rchar:"))
            return line.mid(6).trimmed().toLongLong();
    return -1;
}

qel::hexViewer::LineComponent *rowsOf(QWidget *root)
{
    for (QWidget *w : root->findChildren<QWidget *>())
        if (auto *rows = dynamic_cast<qel::hexViewer::LineComponent *>(w))
            return rows;
    return nullptr;
}

int hex(const QString &file)
{
    qel::PreviewHex preview;
    preview.ini();
    QWidget *root = preview.widget_preview();
    root->resize(900, 1000);
    root->show();
    QApplication::processEvents();
    const double open = medianOf(5, [&] { preview.open_file(QFileInfo(file)); });
    qel::hexViewer::LineComponent *rows = rowsOf(root);
    if (!rows || !rows->model() || rows->model()->isEmpty()) {
        std::printf("hex: cannot open %s\n", qPrintable(file));
        return 1;
    }
    const auto total = static_cast<long long>(rows->model()->size());
    std::printf("hex open_file: %.3f ms (median of 5); %lld rows, %u rows per screen\n", open, total,
        rows->getLinesPerClientRect());
    QImage canvas(rows->size(), QImage::Format_ARGB32_Premultiplied);
    const struct
    {
        const char *where;
        int position;
    } places[] = {{"row 0", 0}, {"middle", static_cast<int>(total / 2)}, {"last row", rows->getScrollPane()->scrollBarV()->maximum()}};
    for (const auto &place : places) {
        rows->getScrollPane()->scrollToPosV(place.position);
        std::vector<double> times;
        std::vector<long long> read;
        for (int i = 0; i < 5; ++i) {
            const long long before = bytesRead();
            QElapsedTimer t;
            t.start();
            rows->render(&canvas);
            times.push_back(ms(t));
            read.push_back(bytesRead() - before);
        }
        std::sort(read.begin(), read.end());
        std::printf("hex paint at %-8s (row %d): %.3f ms (median of 5), %lld bytes read per paint (%u rows x 16 = %u)\n",
            place.where, rows->getPosV(), median(times), read[2], rows->getLinesPerClientRect(),
            rows->getLinesPerClientRect() * 16);
    }
    delete root;
    return 0;
}

int image(const QString &file)
{
    const double check = medianOf(5, [&] {
        QImageReader reader(file);
        reader.setAutoTransform(true);
        (void)reader.size();
    });
    QSize size;
    const double bare = medianOf(3, [&] {
        QImageReader reader(file);
        reader.setAutoTransform(true);
        size = reader.read().size();
    });
    // The same read on a pool thread: what the thread alone costs.
    const double pooled = medianOf(3, [&] {
        qel::XThreadPool::start_function_global([&file] {
            QImageReader reader(file);
            reader.setAutoTransform(true);
            (void)reader.read();
        });
        qel::XThreadPool::wait_for_all(120000);
    });
    qel::XImageViewer::setMaxImagePixels(qint64(400) * 1000 * 1000);
    qel::PreviewImage preview;
    preview.ini();
    QWidget *root = preview.widget_preview();
    root->resize(800, 600);
    root->show();
    QApplication::processEvents();
    std::vector<double> loads;
    double stall = 0;
    for (int i = 0; i < 3; ++i) {
        preview.close();
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        QElapsedTimer gap;
        gap.start();
        // The GUI thread's longest gap between two turns of its event loop.
        QTimer ticker;
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            stall = std::max(stall, ms(gap));
            gap.restart();
        });
        ticker.start();
        if (!preview.open_file(QFileInfo(file))) {
            std::printf("image: cannot open %s\n", qPrintable(file));
            return 1;
        }
        stall = std::max(stall, ms(gap));
        gap.restart();
        while (preview.is_loading() && t.elapsed() < 120000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (preview.is_loading()) {
            std::printf("image: not shown after 120 s\n");
            return 1;
        }
        loads.push_back(ms(t));
        ticker.stop();
    }
    const double shown = median(loads);
    std::printf("image %dx%d (%.1f MP): header size check %.3f ms (median of 5)\n", size.width(), size.height(),
        size.width() * double(size.height()) / 1e6, check);
    std::printf("image decode: bare QImageReader::read %.1f ms, the same on a pool thread %.1f ms, preview open_file until "
                "shown %.1f ms (medians of 3), ratio %.2f\n",
        bare, pooled, shown, shown / bare);
    std::printf("image longest GUI-thread stall while loading: %.1f ms (a decode on the GUI thread would stall %.1f ms)\n",
        stall, bare);
    delete root;
    return 0;
}

int jpeg(const QString &file, int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = qRgb((x * 255) / w, (y * 255) / h, ((x ^ y) & 0xFF));
    }
    QImageWriter writer(file, "jpg");
    writer.setQuality(85);
    return writer.write(img) ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    const QStringList args = [&] {
        QStringList list;
        for (int i = 0; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    // The framework's application: results of pool work reach the GUI thread through it.
    int qtArgc = 1;
    qel::KernelGUI app(qtArgc, argv, environ, false);
    if (args.size() >= 3 && args[1] == QLatin1String("hex"))
        return hex(args[2]);
    if (args.size() >= 3 && args[1] == QLatin1String("image"))
        return image(args[2]);
    if (args.size() >= 5 && args[1] == QLatin1String("jpeg"))
        return jpeg(args[2], args[3].toInt(), args[4].toInt());
    std::fprintf(stderr, "usage: bench_previews hex FILE | image FILE | jpeg FILE W H\n");
    return 2;
}
