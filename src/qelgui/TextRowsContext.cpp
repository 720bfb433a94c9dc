// vistra.textrows: a text painted row by row with its marks: search hits in
// the default search layer (one of them active), a selection, and the marks
// under the mouse (the whole row and the word), which follow the pointer.

#include "qel/TestContextAdder.h"
#include "qel/XLineInfo.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/MouseOverMark.h"
#include "qel/vistra/RendererText.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XLinesMetric.h"
#include "qel/vistra/XStringListView.h"
#include "qel/vistra/XTextViewModel_File.h"
#include "qel/vistra/XTools.h"

#include <QFontMetrics>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using qel::find::XRam;
using qel::viewText::MouseOverMark;
using qel::viewText::RendererText;
using qel::viewText::XTextViewModel_File;

// Holds two-byte letters, the euro sign and Cyrillic, so byte offsets differ from character
// indexes. The last line has no line feed, and one line is wider than the window.
const char *const kText =
    "The quick brown fox jumps over the lazy dog. Then the fox rests.\n"
    "Zeilen mit Umlauten: Grüße aus Köln, 10 € für die Fähre.\n"
    "\tIndented by a tab: the fox again, and once more the fox.\n"
    "Строка по-русски: лиса бежит, fox runs.\n"
    "\n"
    "A long line that runs past the right edge of the window, so the view scrolls sideways and the "
    "highlight of the row under the mouse still covers the whole scrollable width of it.\n"
    "Last line without a line feed: fox";

// The byte offsets of every "fox" in the text.
std::vector<std::int64_t> hitsOf(const QByteArray &bytes, const QByteArray &word)
{
    // Offsets are byte positions in the UTF-8 data, as the marks need. The next search starts one
    // byte further on, so overlapping matches would count too. The result is empty when the word
    // does not occur.
    std::vector<std::int64_t> hits;
    for (int at = bytes.indexOf(word); at >= 0; at = bytes.indexOf(word, at + 1))
        hits.push_back(at);
    return hits;
}

int textRows(qel::KernelGUI &kernel)
{
    auto *root = new QWidget;
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setWindowTitle(QStringLiteral("vistra.textrows"));
    auto *layout = new QVBoxLayout(root);

    const QString text = QString::fromUtf8(kText);
    auto *view = new qel::XStringListView;
    // Parented to the view so the model goes with it. The renderer gets both the view and the
    // model before it becomes the delegate.
    auto *model = XTextViewModel_File::fromString(text);
    model->setParent(view);
    auto *renderer = new RendererText(view);
    view->setFont(qel::XTools::getMonoFont(15));
    view->setModelStringList(model, false);
    renderer->setListView(view);
    renderer->setStringListModel(model);
    view->setItemDelegate(renderer);

    const QByteArray bytes = text.toUtf8();
    // Each hit marks the byte range [at, at + 3).
    qel::find::XRamLayer &hits = renderer->layerGroupSearch.add_layer(1000, false);
    for (std::int64_t at : hitsOf(bytes, "fox"))
        hits.add_mark(XRam(at, at + 3));
    // The first row holds two "fox" hits and the second none, so index 2 is the "fox" on the
    // tab-indented row.
    hits.set_active_mark_index(2);
    // `strlen` counts bytes, so the range ends after the last byte of "Köln" even though ü, ß and
    // ö take two bytes each.
    XRam selection(bytes.indexOf("Grüße"), bytes.indexOf("Grüße") + int(strlen("Grüße aus Köln")), 70);
    selection.color = QColor(120, 160, 255).rgba();
    renderer->layerSelection.add_mark(selection);

    // Row and word under the mouse, re-computed as it moves.
    auto over = std::make_shared<MouseOverMark>();
    // The row mark goes in first and the word mark second; `hover` rewrites them by index 0 and 1,
    // so this order must stay.
    renderer->layerMouseOver.add_mark(over->markLine);
    renderer->layerMouseOver.add_mark(over->markWord);
    auto *status = new QLabel;
    auto hover = [=](const QPoint &pos) {
        const int row = view->rowAt(pos);
        renderer->mouseOverRow = row;
        // Both marks are cleared first, so a pointer below the last row (row -1) leaves no
        // highlight.
        over->markLine.setInvalid();
        over->markWord.setInvalid();
        if (row >= 0) {
            const qel::XLineInfo &li = model->lineInfoAt(unsigned(row));
            over->markLine.start = li.posMemory;
            over->markLine.end = li.posEnd();
            const QString rowText = model->stringAtRow(row);
            // The pixel x is shifted by the horizontal scroll before it becomes a character index,
            // so the long line hits the right word after scrolling sideways.
            const int index = qel::viewText::XLinesMetric::indexFromString(
                rowText, view->font(), view->translate_With_Scrollbars(pos.x()));
            const qel::XStringRef word = qel::viewText::XLinesMetric::getWordAt(rowText, index);
            if (word.isValid()) {
                // The character index of the word is turned into bytes by counting the UTF-8 bytes
                // of the row before it. For "Köln" on the second row, the 31 characters before it
                // take 33 bytes.
                over->markWord.start =
                    li.posMemory + qel::XLineInfo::countBytes(rowText.left(int(word.posBegin())));
                over->markWord.end = over->markWord.start + qel::XLineInfo::countBytes(word.toString());
            }
        }
        // Writes the new ranges into the layer's two slots, then repaints the viewport so the
        // highlight follows the pointer.
        renderer->layerMouseOver.arMarkRam[0].set_mark_contents(over->markLine);
        renderer->layerMouseOver.arMarkRam[1].set_mark_contents(over->markWord);
        status->setText(over->toString());
        view->viewport()->update();
    };
    view->listenerMouseMove += [=](const qel::XMouseEvent &e) { hover(e.pos()); };

    layout->addWidget(view, 1);
    layout->addWidget(status);
    root->resize(720, 300);
    root->show();
    // Shown with the pointer resting on the word "lazy" of the first row.
    const QFontMetrics metrics(view->font());
    // Calls `hover` directly with a computed point; the real pointer is not moved. The y value is
    // the middle of row 0.
    hover(QPoint(metrics.horizontalAdvance(QStringLiteral("The quick brown fox jumps over the la")),
                 view->visualRect(model->index(0, 0)).center().y()));
    return kernel.exec();
}

const qel::TestGuiContextAdder textRowsContext(textRows, QStringLiteral("vistra.textrows"),
    QStringLiteral("text rows painted with search hits, an active hit, a selection and the marks under the mouse"));

} // namespace
