// vistra.imagepreview: the image preview on a generated photo whose pixels
// are stored turned on their side with an EXIF orientation that turns them
// back: it must show upright (the arrow and "UP" at the top), fitted.
//   --file PATH   show that image instead

#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/PreviewImage.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XTools.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QtEndian>

#include <memory>

namespace {

QImage uprightPhoto()
{
    QImage img(480, 320, QImage::Format_RGB32);
    QPainter p(&img);
    QLinearGradient sky(0, 0, 0, 320);
    sky.setColorAt(0, QColor(70, 140, 220));
    sky.setColorAt(1, QColor(250, 220, 150));
    p.fillRect(img.rect(), sky);
    p.fillRect(0, 250, 480, 70, QColor(60, 130, 60));
    p.setPen(QPen(Qt::white, 8));
    p.drawLine(240, 40, 240, 200);
    p.drawLine(240, 40, 200, 90);
    p.drawLine(240, 40, 280, 90);
    p.setFont(qel::XTools::getMonoFont(40));
    p.drawText(QRect(0, 200, 480, 50), Qt::AlignCenter, QStringLiteral("UP"));
    return img;
}

// The photo's pixels turned a quarter counter-clockwise, saved as JPEG with
// orientation 6 ("turn a quarter clockwise to show").
QByteArray sidewaysJpeg()
{
    const QImage stored = uprightPhoto().transformed(QTransform().rotate(-90));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "jpg").write(stored);
    const QByteArray tiff = QByteArray("MM\x00\x2A\x00\x00\x00\x08\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00"
                                       "\x00\x00\x00\x00",
        26);
    const QByteArray payload = QByteArray("Exif\x00\x00", 6) + tiff;
    QByteArray app1("\xFF\xE1\x00\x00", 4);
    qToBigEndian<quint16>(static_cast<quint16>(payload.size() + 2), app1.data() + 2);
    const int app0Length = qFromBigEndian<quint16>(jpeg.constData() + 4);
    jpeg.insert(4 + app0Length, app1 + payload);
    return jpeg;
}

int imagePreview(qel::KernelGUI &kernel)
{
    QTemporaryDir dir;
    auto preview = std::make_unique<qel::PreviewImage>();
    preview->ini();
    QWidget *root = preview->widget_preview();
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setWindowTitle(QStringLiteral("vistra.imagepreview"));
    root->resize(640, 480);
    root->show();

    QString file = kernel.getString(QStringLiteral("file"));
    if (file.isEmpty() && dir.isValid()) {
        file = dir.filePath(QStringLiteral("sideways.jpg"));
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(sidewaysJpeg());
    }
    preview->open_file(QFileInfo(file));
    // Fitted again once the window has its size, as an owner does when the preview becomes current.
    qel::PreviewImage *p = preview.get();
    QTimer::singleShot(200, root, [p] { p->post_first_time_visibilty_action(); });

    const QPointer<QWidget> window(root);
    const int code = kernel.exec();
    delete window.data();
    return code;
}

const qel::TestGuiContextAdder imagePreviewContext(imagePreview, QStringLiteral("vistra.imagepreview"),
    QStringLiteral("the image preview on a photo stored sideways with an EXIF orientation (--file PATH)"));

} // namespace
