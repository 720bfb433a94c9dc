#pragma once

#include "qel/XLineInfo.h"
#include "qel/find/XRam.h"
#include "qel/find/XRamLayer.h"
#include "qel/find/XRamLayerGroup.h"
#include "qel/vistra/VistraExport.h"

#include <QColor>
#include <QItemDelegate>

#include <cstddef>
#include <cstdint>
#include <memory>

class QScrollBar;

namespace qel {

class XListView;

namespace viewText {

class RowMeasure;
class XTextViewModel;

// Paints the text viewer's rows: the row text, and under it the byte-range
// marks of four kinds of layers, in this order: layerMisc, the layers of
// layerGroupSearch, layerMouseOver, layerSelection. Marks are converted into
// character spans of the row they meet; a LINE mark is never a span, in the
// mouse-over layer it highlights the whole mouse-over row. Users fill the
// layers directly and repaint the view. Large layers are painted through an
// index by start, so a row visits only the marks that can meet it. GUI thread.
class VISTRA_EXPORT RendererText : public QItemDelegate
{
public:
    // A mark's pixels on one row: filled from x1 to x2 (both included);
    // outline: the active mark lies inside the row.
    struct Span
    {
        int x1 = 0;
        int x2 = 0;
        bool outline = false;
    };

    explicit RendererText(QObject *parent = nullptr);
    ~RendererText() override;

    // The scroll bars must exist (fatal otherwise).
    void setListView(XListView *view);
    void setStringListModel(XTextViewModel *model);
    void setChinese(bool on) { chinese = on; }
    bool isChinese() const { return chinese; }
    unsigned longestLine() const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void showInfo(unsigned indent) const;

    // Where a mark paints on a row with this text and record in this font,
    // scrolled by offset pixels; false when it paints nothing there (a LINE
    // mark, an invalid mark, one that misses the row).
    static bool markSpan(const QString &text, const XLineInfo &row, const find::XRam &mark, const QFont &font,
                         int offset, Span &span);

    // Layers with at least this many marks are painted through the index
    // (default 256); both ways paint the same pixels in the same order.
    void setMarkIndexThreshold(std::size_t marks) { indexThreshold = marks; }

    QColor colorBackground;
    QColor colorText;
    QColor colorRowHighlight;
    // The text over a mark whose fill is too light for colorText (a yellow hit
    // under the dark style's white text).
    QColor colorTextOnLight;
    int mouseOverRow = -1;
    find::XRamLayer layerMouseOver;
    find::XRamLayer layerSelection;
    find::XRamLayer layerMisc;
    find::XRamLayerGroup layerGroupSearch;

protected:
    void drawDecoration(QPainter *, const QStyleOptionViewItem &, const QRect &, const QPixmap &) const override {}

private:
    struct Row;
    class LayerIndexes;

    static bool markSpan(const RowMeasure &measure, const XLineInfo &row, const find::XRam &mark, int offset,
                         Span &span);
    void draw_row(QPainter *painter, int row, const QRect &rect, bool mouseOver) const;
    void draw_row_layers(QPainter *painter, const find::XRamLayer &layer, const Row &row) const;
    void draw_mark(QPainter *painter, const find::XRam &mark, const Row &row) const;
    bool wantsDarkText(const QColor &mark) const;
    static qreal luminance(const QColor &colour);

    QScrollBar *scrollBarVert = nullptr;
    QScrollBar *scrollBarHorz = nullptr;
    XListView *view = nullptr;
    XTextViewModel *model = nullptr;
    bool chinese = false;
    std::size_t indexThreshold = 256;
    std::unique_ptr<LayerIndexes> indexes;
};

} // namespace viewText
} // namespace qel
