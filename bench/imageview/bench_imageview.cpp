// The scroll pane and the image viewer, painted offscreen.
//
//   bench_imageview scroll            a scroll pane over a painted child of 10 000 000
//                                     rows: paint at row 0 and at the last row, against a
//                                     bare QListView over a model of as many rows
//   bench_imageview image [file]      the image viewer repainting a generated 8000x6000
//                                     picture (or the file) fitted, then turned, per
//                                     frame, against a bare QPainter::drawImage of the
//                                     same picture into the same rectangle
//
// Every figure is the median of 3 runs, each run the median of its frames.

#include "qel/vistra/BasicScrollChild.h"
#include "qel/vistra/XImageViewer.h"
#include "qel/vistra/XScrollPane.h"
#include "qel/vistra/XTools.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Both the scroll pane's child and the bare list model report this row count, so the two views are
// measured over the same 10 000 000 rows.
constexpr int kRows = 10000000;
constexpr int kRowHeight = 18;
// Frames per run: frameMs takes the median of these 15 frames, then the median of 3 such runs.
constexpr int kFrames = 15;

// Takes the vector by value, so sorting leaves the caller's copy alone; with 15 frames it returns
// index 7, with 3 runs index 1.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Nanoseconds to milliseconds, e.g. 2 500 000 ns gives 2.5.
double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// Median of 3 runs of the median frame time of one synchronous repaint, in ms.
double frameMs(QWidget *w)
{
    std::vector<double> runs;
    for (int run = 0; run < 3; ++run) {
        std::vector<double> frames;
        for (int i = 0; i < kFrames; ++i) {
            QElapsedTimer t;
            t.start();
            // repaint() paints synchronously, so the timer spans the whole paint event rather than
            // only the scheduling that update() would do.
            w->repaint();
            frames.push_back(ms(t));
        }
        runs.push_back(median(frames));
    }
    return median(runs);
}

QString rowText(qint64 row) { return QStringLiteral("row %1 of the painted child").arg(row); }

// Row r of the content at pixel row (r - getPosV()) * kRowHeight.
class RowsChild : public qel::BasicScrollChild
{
public:
    int getRows() const override { return kRows; }
    int getColumns() const override { return 0; }
    // Only whole rows count, e.g. a height of 900 px gives 50 lines.
    unsigned getLinesPerClientRect() const override { return unsigned(height() / kRowHeight); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::black);
        const qint64 top = getPosV();
        // Draws the rows that fit plus one partly shown row below them, stopping at kRows so the
        // last page draws nothing past the end; each baseline sits 14 px into its 18 px row.
        for (qint64 row = top; row < std::min<qint64>(top + height() / kRowHeight + 1, kRows); ++row)
            p.drawText(4, int(row - top) * kRowHeight + 14, rowText(row));
    }
};

class Rows : public QAbstractListModel
{
public:
    int rowCount(const QModelIndex & = QModelIndex()) const override { return kRows; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        // Text is built on demand for the display role only, so no storage grows with the 10 000
        // 000 rows.
        return role == Qt::DisplayRole ? QVariant(rowText(index.row())) : QVariant();
    }
};

int scroll()
{
    auto *child = new RowsChild;
    qel::XScrollPane pane(child);
    // Tall enough for 50 rows plus 20 px.
    pane.resize(900, 50 * kRowHeight + 20);
    pane.show();
    QApplication::processEvents();
    // Events run first so the shown size is settled before the pane sizes its scroll range from
    // the child's rows.
    pane.updateScrollDimension();
    const double first = frameMs(child);
    pane.scrollToPos(qel::SCROLL_LAST_PAGE);
    QApplication::processEvents();
    // Read after the jump so the report names the row the last page starts at.
    const int lastPos = pane.getPosV();
    const double last = frameMs(child);

    Rows rows;
    QListView bare;
    // With uniform sizes QListView takes one item's size for all rows instead of measuring each of
    // the 10 000 000.
    bare.setUniformItemSizes(true);
    bare.setModel(&rows);
    bare.resize(pane.size());
    bare.show();
    QApplication::processEvents();
    // The viewport is the widget that paints the items, so it is what gets repainted and timed.
    const double bareFirst = frameMs(bare.viewport());
    bare.scrollToBottom();
    QApplication::processEvents();
    const double bareLast = frameMs(bare.viewport());

    std::printf("scroll pane, %d rows, %dx%d child: paint at row 0 %.3f ms, at row %d %.3f ms, last/first %.2f\n",
        kRows, child->width(), child->height(), first, lastPos, last, last / first);
    std::printf("bare QListView over %d rows: paint at the top %.3f ms, at the bottom %.3f ms; "
                "ratio pane/QListView at the end %.2f\n",
        kRows, bareFirst, bareLast, last / bareLast);
    return 0;
}

QImage bigPicture()
{
    QImage img(8000, 6000, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 8000, 6000);
    g.setColorAt(0, QColor(30, 90, 180));
    g.setColorAt(1, QColor(240, 170, 60));
    p.fillRect(img.rect(), g);
    p.setPen(QPen(Qt::white, 9));
    // White 9 px lines every 500 px: 17 vertical and 13 horizontal.
    for (int x = 0; x <= 8000; x += 500)
        p.drawLine(x, 0, x, 6000);
    for (int y = 0; y <= 6000; y += 500)
        p.drawLine(0, y, 8000, y);
    return img;
}

// Qt alone: the picture drawn into the rectangle the viewer's fit gives it.
class BareImage : public QWidget
{
public:
    QImage image;
    QRectF target;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // drawImage scales the whole picture into the target rectangle.
        p.drawImage(target, image);
    }
};

int image(const QString &file)
{
    const QSize view(1200, 800);
    qel::XImageViewer viewer;
    viewer.resize(view);
    viewer.show();
    QApplication::processEvents();

    QElapsedTimer t;
    // The load time covers either making the picture or reading the file.
    t.start();
    QImage img;
    if (file.isEmpty()) {
        img = bigPicture();
        viewer.setImageSink(img);
    } else if (viewer.set_image_file(file)) {
        // The picture is taken back from the viewer so the bare widget draws the same pixels.
        img = viewer.imageSink();
    } else {
        std::fprintf(stderr, "no image in %s\n", qPrintable(file));
        return 1;
    }
    const double loadMs = ms(t);
    viewer.on_fit();
    // The zoom after fitting sizes the bare widget's target rectangle below.
    const double scale = viewer.get_zoom();

    t.start();
    viewer.repaint();
    // The first frame is timed apart from the steady frames that frameMs measures after it.
    const double firstMs = ms(t);
    const double fitMs = frameMs(&viewer);
    viewer.on_rotate(false);
    t.start();
    viewer.repaint();
    const double firstTurnedMs = ms(t);
    const double turnedMs = frameMs(&viewer);

    BareImage bare;
    bare.image = img;
    // Centres the scaled picture: at a scale of 0.1333 an 8000x6000 picture becomes 1066.7x800 at
    // x 66.7, y 0 in 1200x800. This rectangle is not turned, so the turned figure is compared with
    // an unturned draw.
    bare.target = QRectF((view.width() - img.width() * scale) / 2, (view.height() - img.height() * scale) / 2,
        img.width() * scale, img.height() * scale);
    bare.resize(view);
    bare.show();
    QApplication::processEvents();
    const double bareMs = frameMs(&bare);

    std::printf("image viewer, %dx%d picture in %dx%d (fit scale %.4f), %s %.1f ms\n", img.width(), img.height(),
        view.width(), view.height(), scale, file.isEmpty() ? "made in" : "read in", loadMs);
    std::printf("  first frame at fit: %.2f ms; then per frame %.2f ms\n", firstMs, fitMs);
    std::printf("  first frame after a quarter turn: %.2f ms; then per frame %.2f ms\n",
        firstTurnedMs, turnedMs);
    std::printf("  bare QPainter::drawImage of the same scaled picture: %.2f ms per frame\n", bareMs);
    std::printf("  ratio viewer/bare: fitted %.2f, turned %.2f\n", fitMs / bareMs, turnedMs / bareMs);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s scroll | image [file]\n", argv[0]);
        return 2;
    }
    // The application object must exist before any widget is made, and is only made once a mode
    // was given.
    QApplication app(argc, argv);
    if (std::strcmp(argv[1], "scroll") == 0)
        return scroll();
    if (std::strcmp(argv[1], "image") == 0)
        return image(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    std::fprintf(stderr, "usage: %s scroll | image [file]\n", argv[0]);
    return 2;
}
