// vistra.textview: the text viewer over a generated text with about twenty
// search hits (the third one active), a cyan selection dragged by the
// program, and the row under the mouse highlighted; moving the mouse
// updates the hover marks, dragging selects, Control plus the wheel zooms.

#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XTextView.h"

#include <QLabel>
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
    return kernel.exec();
}

const qel::TestGuiContextAdder textViewContext(textView, QStringLiteral("vistra.textview"),
    QStringLiteral("the text viewer with search hits, an active hit, a selection and the hovered row"));

} // namespace
