// vistra.textview: the text viewer over a generated text with about twenty
// search hits (the third one active), a cyan selection dragged by the
// program, and the row under the mouse highlighted; moving the mouse
// updates the hover marks, dragging selects, Control plus the wheel zooms.
// With --menu 1 the standard context menu opens over the selection.
//
// vistra.textview.loading: the viewer indexing a big file (a 2 GiB sparse
// file in the temporary folder, removed at the end) under its overlay with
// the file name, the progress and "Cancel".

#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XTextView.h"
#include "qel/vistra/XTools.h"

#include <QCursor>
#include <QDir>
#include <QLabel>
#include <QTemporaryFile>
#include <QTimer>
#include <QVBoxLayout>

namespace {

using qel::find::XRam;
using qel::viewText::MouseOverMark;
using qel::viewText::XTextView;

QString fixtureText()
{
    QString text;
    const char *const lines[] = {
        "Search results are marked in green; the active hit has an outline.",
        "The selection is cyan. Hover a row to highlight it and its word.",
        "\tA tab-indented line with a hit: match, and another match here.",
        "Grüße aus Köln – match – Привет, match.",
        "",
    };
    for (int i = 0; i < 6; ++i) {
        for (const char *line : lines)
            text += QString::fromUtf8(line) + QLatin1Char('\n');
    }
    return text;
}

int textView(qel::KernelGUI &kernel)
{
    auto *root = new QWidget;
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setWindowTitle(QStringLiteral("vistra.textview"));
    auto *layout = new QVBoxLayout(root);
    auto *view = new XTextView;
    auto *status = new QLabel;
    view->set_args(fixtureText(), qel::GROWABLE, 15, true);

    const QByteArray bytes = fixtureText().toUtf8();
    qel::find::XRamLayer &hits = view->layerGroupSearch().add_layer(1000, false);
    for (int at = bytes.indexOf("match"); at >= 0; at = bytes.indexOf("match", at + 1))
        hits.add_mark(XRam(at, at + 5));
    hits.set_active_mark_index(2);

    // The row and the word under the mouse are shown.
    const MouseOverMark shape;
    view->layerMouseOver().add_mark(shape.markLine);
    view->layerMouseOver().add_mark(shape.markWord);
    view->listenerMouseOverMark += [view, status](const MouseOverMark &over) {
        view->layerMouseOver().arMarkRam[0].set_mark_contents(over.markLine);
        view->layerMouseOver().arMarkRam[1].set_mark_contents(over.markWord);
        status->setText(over.toString());
        view->viewport()->update();
    };
    view->listenerSelection += [status](const XRam &range) {
        status->setText(QStringLiteral("selection %1").arg(range.asShortForm()));
    };

    layout->addWidget(view, 1);
    layout->addWidget(status);
    root->resize(760, 420);
    root->show();

    // A selection as a drag would make it, and the pointer resting on row 1.
    const int from = bytes.indexOf("selection is cyan");
    view->listenerSelection.fire(XRam(from, from + int(qstrlen("selection is cyan"))));
    const QPoint over(120, view->visualRect(view->model()->index(1, 0)).center().y());
    QMouseEvent move(QEvent::MouseMove, over, Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    view->on_roll_over(qel::XMouseEvent(view->viewport(), &move));
    if (kernel.getString(QStringLiteral("menu")) == QLatin1String("1")) {
        QTimer::singleShot(300, view, [view, over] {
            QCursor::setPos(view->viewport()->mapToGlobal(over));
            view->on_standard_context_menu();
        });
    }
    return kernel.exec();
}

int textViewLoading(qel::KernelGUI &kernel)
{
    auto *root = new QWidget;
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setWindowTitle(QStringLiteral("vistra.textview.loading"));
    auto *layout = new QVBoxLayout(root);
    auto *view = new XTextView;
    view->setFont(qel::XTools::getMonoFont(15));
    layout->addWidget(view, 1);
    root->resize(760, 420);
    root->show();
    // Holes read as zero bytes and take no disk space; the file goes with the window.
    auto *file = new QTemporaryFile(QDir::tempPath() + QStringLiteral("/server-XXXXXX.log"), root);
    if (file->open() && file->resize(std::int64_t(2) << 30)) {
        file->close();
        view->loadFile(file->fileName(), true);
    }
    return kernel.exec();
}

const qel::TestGuiContextAdder textViewContext(textView, QStringLiteral("vistra.textview"),
    QStringLiteral("the text viewer with search hits, an active hit, a selection and the hovered row"));

const qel::TestGuiContextAdder textViewLoadingContext(textViewLoading, QStringLiteral("vistra.textview.loading"),
    QStringLiteral("the text viewer indexing a big file under its progress overlay"));

} // namespace
