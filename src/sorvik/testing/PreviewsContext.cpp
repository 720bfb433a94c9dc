// sorvik.previews: a folder tree beside a preview container; the selected
// file or folder opens the way the main window shows it (text with ruler and
// line information, images, XML, hex, folders as a table). Without --dir a
// demonstration folder is made (and removed at the end); --select names the
// entry selected at the start (default "sample.txt"); --closeAfterMs N
// closes the window N ms after the start (tests). Ctrl+Shift+Right shows
// the next preview that can show the file.

#include "preview/ContextPreviews.h"
#include "preview/XContainerPreviews.h"
#include "testing/misc/WinPreview.h"

#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XSplitter.h"
#include "qel/vistra/XTestWindow.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTreeViewFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>

namespace sorvik {

namespace {

// Three lines of prose, one tab-indented with UTF-8 words, then 40 numbered lines, so the text
// view has enough lines to scroll.
QByteArray sampleText()
{
    QByteArray text = "Sorvik shows the file selected in the tree on the right.\n"
                      "Text files get the line-number ruler and the line count at the top right;\n"
                      "\tindented lines, long lines and UTF-8 (Grüße, Привет, Ελληνικά) read as they are.\n\n";
    for (int i = 1; i <= 40; ++i)
        text += "line " + QByteArray::number(i) + ": the quick brown fox jumps over the lazy dog\n";
    return text;
}

// A painted 480 x 320 picture so the image preview has something to show: a vertical gradient, a
// disc and two triangles.
QImage samplePicture()
{
    QImage image(480, 320, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 320);
    sky.setColorAt(0, QColor(0x1e, 0x5a, 0x9c));
    sky.setColorAt(1, QColor(0xf2, 0xc1, 0x6d));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xff, 0xe0, 0x80));
    painter.setPen(Qt::NoPen);
    // A disc centred at (360, 110) with radius 48.
    painter.drawEllipse(QPoint(360, 110), 48, 48);
    painter.setBrush(QColor(0x2f, 0x4f, 0x2f));
    painter.drawPolygon(QPolygon({QPoint(0, 320), QPoint(140, 170), QPoint(260, 320)}));
    painter.setBrush(QColor(0x3c, 0x6e, 0x3c));
    painter.drawPolygon(QPolygon({QPoint(150, 320), QPoint(330, 200), QPoint(480, 320)}));
    return image;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    // True only when the open succeeds and every byte is written; a short write counts as failure.
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

bool makeDemoFolder(const QString &dir)
{
    QByteArray binary;
    // 600 bytes of (i * 7) & 0xff; for example, i = 37 gives 259 & 255 = 3.
    for (int i = 0; i < 600; ++i)
        binary.append(char((i * 7) & 0xff));
    // The && chain stops at the first failure, leaving the later entries unwritten, and the caller
    // then returns 1.
    return writeFile(dir + QStringLiteral("/sample.txt"), sampleText())
        && writeFile(dir + QStringLiteral("/notes.xml"),
            "<?xml version=\"1.0\"?>\n<notes>\n  <note to=\"reader\">Folders open as a table.</note>\n"
            "  <note to=\"reader\">Shift opens hex and XML files as text.</note>\n</notes>\n")
        && writeFile(dir + QStringLiteral("/README"), "A file without extension that holds text.\n")
        && writeFile(dir + QStringLiteral("/data.bin"), binary)
        && samplePicture().save(dir + QStringLiteral("/picture.png"))
        && QDir(dir).mkpath(QStringLiteral("folder/inner"))
        && writeFile(dir + QStringLiteral("/folder/inside.txt"), "inside\n");
}

int previews(qel::KernelGUI &kernel)
{
    kernel.addOptionalKeys(QStringLiteral("dir,select,closeAfterMs"));
    // Made even when --dir is given. The close listener captures it, so a demonstration folder
    // lives as long as that listener; the XXXXXX is replaced with random characters.
    auto demo = std::make_shared<QTemporaryDir>(QDir::temp().filePath(QStringLiteral("sorvik-previews-XXXXXX")));
    QString dir = kernel.getString(QStringLiteral("dir"), QString());
    if (dir.isEmpty()) {
        if (!demo->isValid() || !makeDemoFolder(demo->path())) {
            qel::logError("PreviewsContext::previews, cannot make the demonstration folder");
            return 1;
        }
        dir = demo->path();
    }
    // A relative --dir becomes absolute, so the title and the selected path are full paths.
    dir = QDir(dir).absolutePath();
    // A missing path or a plain file ends the run with 4.
    if (!QFileInfo(dir).isDir()) {
        qel::logError("PreviewsContext::previews, '$' is no folder", dir);
        return 4;
    }
    // A name relative to the folder; it is joined to it when selected.
    const QString select = kernel.getString(QStringLiteral("select"), QStringLiteral("sample.txt"));

    // Deleted on close, which also releases the lambdas holding demo and chooser.
    auto *window = new qel::XTestWindow(kernel);
    window->setDeleteOnClose(true);
    window->setTestTitleArgument(QStringLiteral("- previews of ") + dir);
    const testVistra::showPreview::WinPreview::TreeAndPreviews parts =
        testVistra::showPreview::WinPreview::add_tree_and_previews(*window->createContentPanel(true));
    qel::XTreeViewFiles *tree = parts.tree;
    XContainerPreviews *container = parts.container;
    tree->showHeaderDetails(false);
    tree->set_root_path(dir);
    // Tree and previews split the 1200-pixel width set below, in the proportion 1:3.
    parts.splitter->setSizes({300, 900});

    qel::XNode *node = window->getNodeTest();
    // Without a test node the container neither loads nor saves its state; the close listener
    // checks the same pointer.
    if (node)
        container->from_node(node->getCreateNode(QStringLiteral("Previews")));
    auto chooser = std::make_shared<ContextPreviews>(QStringLiteral("CONTEXT-PREVIEWS"));
    chooser->ini(tree, container);
    // Each selection in the tree reaches the chooser. The shared pointer keeps it alive for both
    // this listener and the hotkey.
    tree->listenerSelectedFile += [chooser](const QFileInfo &info) { chooser->select_file(info); };
    qel::XTools::addHotKey(window, int(Qt::CTRL | Qt::SHIFT | Qt::Key_Right), [chooser] { chooser->cycle_previews(); });
    window->listenerClosed += [container, node, chooser, demo] {
        if (node)
            container->to_node();
    };

    window->show();
    window->setBounds(80, 80, 1200, 640);
    // Done after show, so the tree is laid out over the root set above.
    tree->selectFile(QDir(dir).filePath(select), false);
    const int closeAfterMs = kernel.getInt(QStringLiteral("closeAfterMs"), 0);
    // With the window as context, the timer is dropped if the window is already gone.
    if (closeAfterMs > 0)
        QTimer::singleShot(closeAfterMs, window, [window] { window->close(); });
    return kernel.exec();
}

// Registers the context under its name during static initialisation.
const qel::TestGuiContextAdder previewsContext(previews, QStringLiteral("sorvik.previews"),
    QStringLiteral("a folder tree beside a preview container; --dir PATH, --select NAME (default sample.txt)"));

} // namespace

} // namespace sorvik
