// vistra.textpreview: the text preview on a UTF-8 fixture file with about
// twenty search hits (the third one active), the line-number ruler and the
// line-count button at the top right. Left and Right walk the hits, Ctrl+click
// picks a hit, the context menu holds the copy, wrap, LineInfo and Web Search
// entries. With --menu "LineInfo" (or "Web Search") the context menu opens on
// a selection with that submenu open.

#include "qel/TestContextAdder.h"
#include "qel/find/XRamLayerGroup.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XMainWindow.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XTextView.h"
#include "qel/vistra/XTools.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>

namespace {

using qel::find::XRam;

QByteArray fixtureBytes()
{
    const char *const lines[] = {
        "The preview numbers physical lines in the ruler on the left;",
        "the button at the top right counts them. Every match is a hit:",
        "\tLeft and Right walk the hits, Ctrl+click picks one, match.",
        "Grüße aus Köln – match – Привет, match – Ελληνικά match.",
        "",
    };
    QByteArray bytes;
    for (int i = 0; i < 8; ++i) {
        for (const char *line : lines)
            bytes += QByteArray(line) + '\n';
    }
    return bytes;
}

// Opens the preview's context menu at the pointer, then the named submenu.
void openMenu(qel::viewText::XTextView *view, const QString &sub)
{
    const QPoint at(260, 120);
    QCursor::setPos(view->viewport()->mapToGlobal(at));
    QTimer::singleShot(300, [sub] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (menu == nullptr)
            return;
        for (QAction *action : menu->actions()) {
            if (action->text() == sub && action->menu()) {
                menu->setActiveAction(action);
                QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
                QCoreApplication::sendEvent(menu, &right);
            }
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(view->viewport(), &event);
}

int textPreview(qel::KernelGUI &kernel)
{
    const QString file = QDir::temp().filePath(QStringLiteral("qel-textpreview-%1.txt").arg(QCoreApplication::applicationPid()));
    const QByteArray bytes = fixtureBytes();
    {
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size())
            return 1;
    }

    auto *root = new qel::XMainWindow();
    root->setDeleteOnClose(true);
    root->setTitle(QStringLiteral("vistra.textpreview"));
    auto *preview = new qel::PreviewAscii;
    preview->ini();
    root->setCentralWidget(preview->widget_preview());
    // As the program does: the font first, then the file.
    preview->set_font(qel::XTools::getMonoFont(16));
    preview->set_ruler(true);
    preview->open_file(QFileInfo(file));
    QFile::remove(file);
    QObject::connect(root, &QObject::destroyed, [preview] { delete preview; });

    qel::viewText::XTextView &view = preview->get_XTextView();
    qel::find::XRamLayer &hits = view.layerGroupSearch().add_layer(qel::PreviewAscii::SEARCH_LAYER_DEFAULT, false);
    for (int at = bytes.indexOf("match"); at >= 0; at = bytes.indexOf("match", at + 1))
        hits.add_mark(XRam(at, at + 5));
    hits.set_active_mark_index(2);
    preview->set_XRamLayer(&hits);
    preview->add_extra_context_menu([](qel::XMenu &menu, const QString &) {
        menu.addSeparator();
        menu.createAction(QStringLiteral("Copy to search"));
    });

    // Cut to a smaller screen, frame included.
    root->setBounds(80, 80, 1400, 900);
    root->show();

    const QString sub = kernel.getString(QStringLiteral("menu"), QString());
    if (!sub.isEmpty()) {
        const int from = bytes.indexOf("Ctrl+click");
        view.listenerSelection.fire(XRam(from, from + int(qstrlen("Ctrl+click picks one"))));
        QTimer::singleShot(400, [&view, sub] { openMenu(&view, sub); });
    }
    return kernel.exec();
}

const qel::TestGuiContextAdder textPreviewContext(textPreview, QStringLiteral("vistra.textpreview"),
    QStringLiteral("the text preview with ruler, line count and search hits; --menu LineInfo|\"Web Search\""));

} // namespace
