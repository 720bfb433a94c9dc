// vistra.imageview: a main window whose first tab holds the image viewer (the
// controls top right, the info bar on "info") and whose second tab holds the
// same picture as a zoomable image in a scroll pane; a dock widget on the
// right holds a colour wheel, the chosen colour and a small animation with its
// frame rate.
//   --file PATH   the picture to show (default: a generated 640x480 picture)
//   --rotate N    quarter turns clockwise at the start (negative: the other way)
//   --info 1      start with the info bar shown

#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XAnimWidget.h"
#include "qel/vistra/XColorPicker.h"
#include "qel/vistra/XDockWidget.h"
#include "qel/vistra/XImageViewer.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XMainWindow.h"
#include "qel/vistra/XPainter.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XScrollImage.h"
#include "qel/vistra/XScrollPane.h"
#include "qel/vistra/XStatusBar.h"
#include "qel/vistra/XTabWidget.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/lw/Button.h"
#include "qel/vistra/lw/ContentPanel.h"

#include <QPainter>
#include <QRadialGradient>
#include <QTimer>

#include <cstdlib>

namespace {

// A picture whose orientation can be read at a glance: "TOP" along the upper
// edge, an arrow pointing up and a red corner at the top left.
QImage orientationPicture()
{
    QImage img(640, 480, QImage::Format_RGB32);
    QPainter p(&img);
    QRadialGradient g(320, 240, 420);
    g.setColorAt(0, QColor(250, 226, 160));
    g.setColorAt(1, QColor(40, 110, 150));
    p.fillRect(img.rect(), g);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 140), 1));
    for (int x = 0; x <= 640; x += 40)
        p.drawLine(x, 0, x, 480);
    for (int y = 0; y <= 480; y += 40)
        p.drawLine(0, y, 640, y);
    p.fillRect(0, 0, 80, 80, QColor(200, 30, 50));
    p.setPen(QPen(QColor(20, 30, 60), 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(320, 360, 320, 130);
    p.drawPolyline(QPolygon({QPoint(270, 180), QPoint(320, 130), QPoint(370, 180)}));
    p.setFont(qel::XTools::getMonoFont(44));
    p.drawText(QRect(0, 10, 640, 60), Qt::AlignHCenter, QStringLiteral("TOP"));
    p.setFont(qel::XTools::getMonoFont(28));
    p.drawText(QRect(0, 400, 640, 60), Qt::AlignHCenter, QStringLiteral("640 x 480"));
    return img;
}

// A bar turning once every two seconds over the white frame.
class TurningBar : public qel::XAnimWidget
{
public:
    void paintAnim(qel::XPainter &painter) override
    {
        qel::XAnimWidget::paintAnim(painter);
        painter.save();
        painter.setAntiAlias(true);
        painter.translate(width() - 40, height() / 2);
        painter.rotate(m_angle);
        painter.fillRect(QRectF(-25, -4, 50, 8), QColor(61, 174, 233));
        painter.restore();
    }
    void step() { m_angle = (m_angle + 6) % 360; }

private:
    int m_angle = 0;
};

// The control button with that text (the overlay has no names for them).
qel::LW::Component *controlButton(qel::LW::Panel *panel, const QString &text)
{
    for (qel::LW::Component *c : panel->children()) {
        if (c->type() == QLatin1String("Button") && c->text() == text)
            return c;
        if (c->isPanel())
            if (qel::LW::Component *found = controlButton(static_cast<qel::LW::Panel *>(c), text))
                return found;
    }
    return nullptr;
}

int imageview(qel::KernelGUI &kernel)
{
    auto *window = new qel::XMainWindow();
    window->setDeleteOnClose(true);
    window->setTitle(QStringLiteral("vistra.imageview"));
    qel::XMainPanel *content = window->createContentPanel(true);
    qel::XStatusBar *bar = window->get_status_bar();

    auto *pages = content->add(new qel::XTabWidget(), true);
    pages->set_args(qel::GROWABLE);
    qel::XPanel *viewerPage = pages->createPanel(qel::xt(QStringLiteral("Image viewer")), Qt::Vertical);
    auto *viewer = viewerPage->add(new qel::XImageViewer(), true);
    viewer->set_args(qel::GROWABLE);

    const QString file = kernel.getString(QStringLiteral("file"));
    if (file.isEmpty() || !viewer->set_image_file(file)) {
        viewer->setImageSink(orientationPicture());
        viewer->update_image_info();
        bar->setString(file.isEmpty() ? qel::xt(QStringLiteral("a generated picture"))
                                       : qel::xt(QStringLiteral("not an image: ")) + file);
    } else {
        bar->setString(file);
    }

    qel::XPanel *scrollPage = pages->createPanel(qel::xt(QStringLiteral("Scroll image")), Qt::Vertical);
    auto *scrollImage = new qel::XScrollImage;
    scrollImage->setImage(viewer->imageSink());
    scrollPage->add(new qel::XScrollPane(scrollImage), true);

    auto *dock = new qel::XDockWidget(qel::xt(QStringLiteral("Colour")), window);
    qel::XPanel *side = dock->createPanelVertical();
    auto *picker = side->add(new qel::XColorPicker(), true);
    picker->setMinimumSize(280, 240);
    qel::XLabel *chosen = side->createLabel(QString());
    picker->listenerColor += [chosen](QColor c) {
        chosen->setText(qel::xt(QStringLiteral("colour: ")) + c.name());
    };
    picker->setColor(QColor(61, 174, 233));
    auto *anim = side->add(new TurningBar(), false);
    anim->setMinimumSize(280, 90);
    anim->atomicFlagAnimate = true;
    anim->atomicFlagShowFPS = true;
    anim->atomicFlagMeasureFPS = true;
    auto *frames = new QTimer(anim);
    QObject::connect(frames, &QTimer::timeout, anim, [anim] {
        anim->step();
        anim->update();
    });
    frames->start(33);
    window->addDockWidget(Qt::RightDockWidgetArea, dock);

    window->setBounds(80, 80, 1180, 720);
    window->show();

    const int turns = kernel.getInt(QStringLiteral("rotate"), 0);
    const bool info = kernel.getInt(QStringLiteral("info"), 0) != 0;
    // Once the window has its size (every resize resets the view).
    QTimer::singleShot(300, viewer, [viewer, turns, info] {
        viewer->on_fit();
        for (int i = 0; i < std::abs(turns); ++i)
            viewer->on_rotate(turns < 0);
        if (info)
            if (qel::LW::Component *button = controlButton(viewer->controlPanel(), QStringLiteral("info")))
                button->clicked();
        viewer->update();
    });
    return kernel.exec();
}

const qel::TestGuiContextAdder imageviewContext(imageview, QStringLiteral("vistra.imageview"),
    QStringLiteral("image viewer with its overlay controls, a scrolled zoomable image, a colour wheel in a dock "
                   "widget and an animation with its frame rate"));

} // namespace
