// vistra.scroll: two scroll panes side by side. Left, a painted ruler of
// 1 000 000 000 pixel rows (one widget, whatever the position) that the wheel
// scrolls and that starts on its last page; right, a generated picture in an
// image child, zoomed in by Ctrl+wheel, with "reset view" and "fit in view" on
// the right button.
//   --posV N   start the ruler at row N instead of its last page

#include "qel/TestContextAdder.h"
#include "qel/vistra/BasicScrollChild.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XScrollImage.h"
#include "qel/vistra/XScrollPane.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XWheelEvent.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kRulerRows = 1000000000;
constexpr int kStep = 20;

// Rows are pixels: each visible pixel row y shows content row getPosV() + y,
// labelled every kStep rows; columns are pixels of a 2000 pixel wide band.
class RulerChild : public qel::BasicScrollChild
{
public:
    RulerChild()
    {
        listenerWheel += [this](const qel::XWheelEvent &e) {
            if (getScrollPane())
                getScrollPane()->scrollRelative(e.isPositive() ? -3 * kStep : 3 * kStep);
        };
    }
    int getRows() const override { return kRulerRows; }
    int getColumns() const override { return 2000 - width() > 0 ? 2000 - width() : 0; }
    unsigned getLinesPerClientRect() const override { return static_cast<unsigned>(height()); }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        QPainter p(this);
        const QPalette pal = palette();
        p.fillRect(e->rect(), pal.base());
        p.setFont(qel::XTools::getMonoFont(12));
        const qint64 top = getPosV();
        const int left = -getPosH();
        // Only the visible rows: the first label row at or above the top.
        for (qint64 row = top - top % kStep; row < top + height(); row += kStep) {
            const int y = static_cast<int>(row - top);
            const bool major = row % (5 * kStep) == 0;
            p.setPen(major ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid));
            p.drawLine(left, y, left + 2000, y);
            if (major) {
                p.setPen(pal.color(QPalette::Text));
                p.drawText(left + 8, y + 16, QStringLiteral("row %L1").arg(row));
            }
        }
    }
};

QImage testPicture()
{
    QImage img(640, 480, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient g(0, 0, 640, 480);
    g.setColorAt(0, QColor(30, 90, 180));
    g.setColorAt(1, QColor(240, 170, 60));
    p.fillRect(img.rect(), g);
    p.setPen(QPen(Qt::white, 3));
    for (int x = 0; x <= 640; x += 80)
        p.drawLine(x, 0, x, 480);
    for (int y = 0; y <= 480; y += 80)
        p.drawLine(0, y, 640, y);
    p.setFont(qel::XTools::getMonoFont(40));
    p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("640x480"));
    return img;
}

int scroll(qel::KernelGUI &kernel)
{
    auto *root = new qel::XPanel(Qt::Horizontal);
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setWindowTitle(QStringLiteral("vistra.scroll"));
    root->setMargins(6, 6, 6, 6);
    root->setSpacing(6);

    auto *ruler = new RulerChild;
    auto *rulerPane = root->add(new qel::XScrollPane(ruler), true);
    rulerPane->set_scroll_page_step_v(400);

    auto *image = new qel::XScrollImage;
    image->setImage(testPicture());
    auto *imagePane = root->add(new qel::XScrollPane(image), true);

    root->resize(900, 500);
    root->show();

    const int posV = kernel.getInt(QStringLiteral("posV"), -1);
    // Once the window has its size (the image fits itself on every resize).
    QTimer::singleShot(300, root, [rulerPane, imagePane, image, posV] {
        if (posV >= 0)
            rulerPane->scrollToPosV(posV);
        else
            rulerPane->scrollToPos(qel::SCROLL_LAST_PAGE);
        image->zoom(true);
        image->zoom(true);
        imagePane->scrollToPos(60, 40);
    });
    return kernel.exec();
}

const qel::TestGuiContextAdder scrollContext(scroll, QStringLiteral("vistra.scroll"),
    QStringLiteral("scroll panes over a painted ruler of 10^9 rows and a zoomable image"));

} // namespace
