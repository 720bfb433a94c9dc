// sorvik.dirpreview: the folder preview alone, as the main window shows it: the
// table or the thumbnail grid above, the inner preview below. Without --dir a
// sample folder is made (and removed at the end).
//
//   QELTESTING=X sorvik sorvik.dirpreview [--dir PATH] [--view thumbs|table]
//       [--deep] [--closeAfterMs N]
//
// --deep asks the lower pane for the recursive totals once the folder shows.

#include "preview/PreviewDir.h"

#include "qel/Logger.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XTestWindow.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace sorvik {

namespace {

struct DirPreviewDemo
{
    PreviewDir preview;
    QTemporaryDir dir{QDir::temp().filePath(QStringLiteral("sorvik-dirpreview-XXXXXX"))};
};

bool writeSample(const QString &root)
{
    QDir top(root);
    if (!top.mkpath(QStringLiteral("Documents/letters")) || !top.mkpath(QStringLiteral("Pictures")))
        return false;
    const struct
    {
        const char *name;
        QColor colour;
        QSize size;
    } pictures[] = {
        {"sunset.jpg", QColor(0xf2, 0x8c, 0x28), {640, 480}},
        {"forest.png", QColor(0x2e, 0x7d, 0x32), {400, 300}},
        {"sea.jpg", QColor(0x1e, 0x88, 0xe5), {800, 533}},
        {"sand.png", QColor(0xd7, 0xcc, 0xa8), {300, 300}},
        {"night.jpg", QColor(0x1a, 0x23, 0x7e), {1024, 768}},
    };
    for (const auto &p : pictures) {
        QImage image(p.size, QImage::Format_RGB32);
        image.fill(p.colour);
        QPainter painter(&image);
        painter.setBrush(p.colour.lighter(150));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(
            QRect(QPoint(0, 0), p.size)
                .adjusted(p.size.width() / 4, p.size.height() / 4, -p.size.width() / 4, -p.size.height() / 4));
        painter.end();
        if (!image.save(top.filePath(QString::fromLatin1(p.name))))
            return false;
    }
    const struct
    {
        const char *name;
        int lines;
    } texts[] = {{"readme.txt", 12}, {"notes.md", 40}, {"Documents/report.txt", 300}, {"Documents/letters/a.txt", 5},
        {"Documents/letters/b.txt", 8}, {".hidden-settings", 2}};
    for (const auto &t : texts) {
        QFile f(top.filePath(QString::fromLatin1(t.name)));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        for (int i = 0; i < t.lines; ++i)
            f.write("a line of sample text for the folder preview\n");
    }
    return true;
}

int dirPreview(qel::KernelGUI &kernel)
{
    kernel.addOptionalKeys(QStringLiteral("dir,view,deep,closeAfterMs"));
    auto demo = std::make_shared<DirPreviewDemo>();
    QString dir = kernel.getString(QStringLiteral("dir"), QString());
    if (dir.isEmpty()) {
        dir = demo->dir.path();
        if (!demo->dir.isValid() || !writeSample(dir)) {
            qel::logError("DirPreviewContext::dirPreview, cannot write the sample folder");
            return 1;
        }
    }
    dir = QDir(dir).absolutePath();
    const bool thumbs = kernel.getString(QStringLiteral("view"), QStringLiteral("table")) == QLatin1String("thumbs");

    auto *window = new qel::XTestWindow(kernel);
    window->setDeleteOnClose(true);
    window->setTestTitleArgument(QStringLiteral("- folder preview of ") + dir);
    qel::XMainPanel *content = window->createContentPanel(true);
    PreviewDir &preview = demo->preview;
    preview.set_text_file_extensions({QStringLiteral("txt"), QStringLiteral("md"), QStringLiteral("cpp"),
        QStringLiteral("h"), QStringLiteral("xml")});
    preview.ini();
    preview.set_text_file_extensions({QStringLiteral("txt"), QStringLiteral("md"), QStringLiteral("cpp"),
        QStringLiteral("h"), QStringLiteral("xml")});
    content->add(preview.widget_preview(), true);
    if (thumbs)
        preview.switch_view(PreviewDir::THUMB);
    window->setBounds(80, 80, 900, 700);
    window->show();
    preview.open_file(QFileInfo(dir));
    if (kernel.hasKey(QStringLiteral("deep"))) {
        // After the grid's delayed fill, so the lower pane shows the folder.
        QTimer::singleShot(thumbs ? 800 : 200, window, [demo] { demo->preview.onDeepInfo(); });
    }
    const int closeAfterMs = kernel.getInt(QStringLiteral("closeAfterMs"), 0);
    if (closeAfterMs > 0)
        QTimer::singleShot(closeAfterMs, window, [window] { window->close(); });
    // The window takes the preview's widget with it; the preview, its loads
    // and the sample folder stay until the program ends.
    return kernel.exec();
}

const qel::TestGuiContextAdder dirPreviewContext(dirPreview, QStringLiteral("sorvik.dirpreview"),
    QStringLiteral(
        "the folder preview: table or thumbnails over the inner preview; --dir, --view thumbs|table, --deep"));

} // namespace

} // namespace sorvik
