// vistra.hexpreview: the hex preview on a 64-byte fixture written to a
// temporary file, the pointer resting on its second row; the right button
// offers zoom and "Copy Line", Control plus the wheel zooms, a file dropped
// on the rows is opened.
//   --file PATH   show that file instead of the fixture
//   --empty       show nothing: the placeholder ("--empty false" shows the file)

#include "qel/Logger.h"
#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/LineComponent.h"
#include "qel/vistra/PreviewHex.h"
#include "qel/vistra/TestGuiContext.h"

#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace {

QByteArray fixture64()
{
    QByteArray b("Hello, hex preview! Rows of 16 bytes, offsets and characters.");
    b.append('\x00');
    b.append('\x7F');
    b.append('\xFF');
    return b;
}

int hexPreview(qel::KernelGUI &kernel)
{
    QTemporaryDir dir;
    auto preview = std::make_unique<qel::PreviewHex>();
    preview->ini();
    QWidget *root = preview->widget_preview();
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setWindowTitle(QStringLiteral("vistra.hexpreview"));
    root->resize(820, 260);
    root->show();

    // A key without a value means true.
    const bool empty = kernel.hasKey(QStringLiteral("empty"))
        && (kernel.getString(QStringLiteral("empty")).isEmpty() || kernel.getBool(QStringLiteral("empty"), false));
    if (empty) {
        qel::logInfo("vistra.hexpreview, no file: the placeholder");
    } else {
        QString file = kernel.getString(QStringLiteral("file"));
        if (file.isEmpty() && dir.isValid()) {
            file = dir.filePath(QStringLiteral("fixture64.bin"));
            QFile out(file);
            if (out.open(QIODevice::WriteOnly))
                out.write(fixture64());
        }
        preview->open_file(QFileInfo(file));
        // The pointer over the second row, as a mouse would leave it.
        QTimer::singleShot(200, root, [root] {
            for (QWidget *w : root->findChildren<QWidget *>()) {
                if (auto *rows = dynamic_cast<qel::hexViewer::LineComponent *>(w)) {
                    const QPoint at(200, rows->row_height() + rows->row_height() / 2);
                    QMouseEvent move(QEvent::MouseMove, at, rows->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                        Qt::NoModifier);
                    QCoreApplication::sendEvent(rows, &move);
                }
            }
        });
    }
    const QPointer<QWidget> window(root);
    const int code = kernel.exec();
    // The rows point into the preview: the window goes first (unless closed already).
    delete window.data();
    return code;
}

const qel::TestGuiContextAdder hexPreviewContext(hexPreview, QStringLiteral("vistra.hexpreview"),
    QStringLiteral("the hex preview on a 64-byte fixture (--file PATH, --empty)"));

} // namespace
