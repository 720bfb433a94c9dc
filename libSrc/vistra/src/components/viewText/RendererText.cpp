/*
 * Paints each row of the text view: the background, an optional hover highlight, then the marks of
 * the misc layer, every search layer, the mouse-over layer and the selection layer in that order,
 * and last the text. Marks are byte ranges of the file; markSpan turns one into pixel x positions
 * through the row's RowMeasure, converting byte offsets into UTF-16 counts. Layers with many marks
 * go through LayerIndexes, which caches a start-sorted index per layer so only marks near the row
 * are tried. Where a painted mark is light enough, the text is drawn a second time in
 * colorTextOnLight, clipped to that region.
 */
#include "qel/vistra/RendererText.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XListView.h"
#include "qel/vistra/XTextViewModel.h"
#include "components/viewText/RowMeasure_p.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qel {
namespace viewText {

using find::XRam;
using find::XRamLayer;

namespace {

// The characters (UTF-16 units) of text that the first `bytes` bytes of its
// UTF-8 form cover; a character cut by the end counts whole, and a count past
// the text ends at its length. A negative count covers nothing.
int charsOfBytes(const QString &text, int from, std::int64_t bytes)
{
    const QChar *p = text.constData() + from;
    const QChar *end = text.constData() + text.size();
    const QChar *q = p;
    // Each UTF-16 unit costs its UTF-8 length: 1 byte below 0x80, 2 below 0x800, 4 for a proper
    // surrogate pair (both units consumed), otherwise 3, a lone surrogate included. Example: "aé€"
    // with 4 bytes: 'a' leaves 3, 'é' leaves 1, '€' leaves -2, so 3 is returned and the cut '€'
    // counts whole.
    while (bytes > 0 && q < end) {
        const ushort u = q->unicode();
        if (u < 0x80) {
            bytes -= 1;
        } else if (u < 0x800) {
            bytes -= 2;
        } else if (QChar::isHighSurrogate(u) && q + 1 < end && q[1].isLowSurrogate()) {
            bytes -= 4;
            ++q;
        } else {
            bytes -= 3;
        }
        ++q;
    }
    return int(q - p);
}

// Marks longer than a row can be are kept apart from the index by start, so
// that one wide mark does not widen every row's search window.
constexpr std::int64_t kWideMark = 1 << 16;

} // namespace

// Per layer: the marks sorted by start, and which of them are wide. Rebuilt
// when the layer's storage, size or a sample of its ranges changes.
class RendererText::LayerIndexes
{
public:
    // The indexes, ascending, of the layer's marks that may meet [first, last].
    const std::vector<std::uint32_t> &candidates(const XRamLayer &layer, std::int64_t first, std::int64_t last)
    {
        const Entry &entry = entryOf(layer);
        result.clear();
        // A short mark is at most maxShortLen bytes long, so one starting before first -
        // maxShortLen ends before first and cannot reach the row. Example: first 1000 and
        // maxShortLen 50 search from start 950 on.
        const auto lo = std::lower_bound(entry.starts.begin(), entry.starts.end(), first - entry.maxShortLen);
        // upper_bound keeps the marks that start exactly at last.
        const auto hi = std::upper_bound(lo, entry.starts.end(), last);
        for (auto it = lo; it != hi; ++it)
            result.push_back(entry.order[std::size_t(it - entry.starts.begin())]);
        // Wide marks are always offered; draw_mark's own intersection test drops the ones that
        // miss the row.
        result.insert(result.end(), entry.wide.begin(), entry.wide.end());
        // Ascending layer indexes give the same paint order as the unindexed path, later marks
        // over earlier ones.
        std::sort(result.begin(), result.end());
        return result;
    }

private:
    struct Entry
    {
        // The layer's address identifies the entry; data, size and sample tell whether its marks
        // changed since the build.
        const XRamLayer *layer = nullptr;
        const XRam *data = nullptr;
        std::size_t size = 0;
        // Hash of the mark count and sixteen sampled ranges; the index is rebuilt when the
        // storage, the count or one of the sampled ranges changes.
        std::uint64_t sample = 0;
        // Starts of the valid short marks, ascending; order[k] is the layer index of the mark
        // whose start is starts[k].
        std::vector<std::int64_t> starts;
        std::vector<std::uint32_t> order;
        // Layer indexes of valid marks longer than kWideMark, in layer order.
        std::vector<std::uint32_t> wide;
        // Length in bytes of the longest short mark; it widens the search window to the left.
        std::int64_t maxShortLen = 0;
    };

    // The sixteen indexes spread evenly from 0 to size - 1 as i * (size - 1) / 15: 31 marks give
    // 0, 2, 4 … 30, and a single mark is read sixteen times. An empty layer hashes to 0.
    static std::uint64_t sampleOf(const std::vector<XRam> &marks)
    {
        std::uint64_t h = marks.size();
        if (marks.empty())
            return h;
        for (std::size_t i = 0; i < 16; ++i) {
            const XRam &m = marks[i * (marks.size() - 1) / 15];
            h = h * 1000003u ^ std::uint64_t(m.start);
            h = h * 1000003u ^ std::uint64_t(m.end);
        }
        return h;
    }

    // The reference returned stays good only until the next entryOf call, which may rebuild,
    // append to or clear the entries; candidates uses it within one call.
    const Entry &entryOf(const XRamLayer &layer)
    {
        const std::uint64_t sample = sampleOf(layer.arMarkRam);
        for (Entry &e : entries) {
            if (e.layer == &layer) {
                if (e.data != layer.arMarkRam.data() || e.size != layer.arMarkRam.size() || e.sample != sample)
                    build(e, layer, sample);
                return e;
            }
        }
        // Layers come and go with the search group; a few stale entries are harmless.
        if (entries.size() >= 64)
            entries.clear();
        entries.emplace_back();
        build(entries.back(), layer, sample);
        return entries.back();
    }

    // Invalid marks go into neither list, so they are never candidates.
    static void build(Entry &e, const XRamLayer &layer, std::uint64_t sample)
    {
        const std::vector<XRam> &marks = layer.arMarkRam;
        e.layer = &layer;
        e.data = marks.data();
        e.size = marks.size();
        e.sample = sample;
        e.wide.clear();
        e.maxShortLen = 0;
        // (start, index) pairs sort without touching the marks again; equal
        // starts stay in layer order.
        std::vector<std::pair<std::int64_t, std::uint32_t>> byStart;
        byStart.reserve(marks.size());
        for (std::size_t i = 0; i < marks.size(); ++i) {
            const XRam &m = marks[i];
            if (!m.isValid())
                continue;
            // Length is end - start in bytes; a mark of exactly kWideMark bytes still counts as
            // short.
            if (m.end - m.start > kWideMark) {
                e.wide.push_back(std::uint32_t(i));
            } else {
                byStart.emplace_back(m.start, std::uint32_t(i));
                e.maxShortLen = std::max(e.maxShortLen, m.end - m.start);
            }
        }
        std::sort(byStart.begin(), byStart.end());
        e.starts.resize(byStart.size());
        e.order.resize(byStart.size());
        for (std::size_t k = 0; k < byStart.size(); ++k) {
            e.starts[k] = byStart[k].first;
            e.order[k] = byStart[k].second;
        }
    }

    // Grows up to 64 entries; the 65th layer clears them all and starts again.
    std::vector<Entry> entries;
    // Reused by every candidates call, so the reference it returns is overwritten by the next one.
    std::vector<std::uint32_t> result;
};

// What the marks of one row are painted against.
struct RendererText::Row
{
    // Shared by all marks of the row, so the row is shaped at most once however many marks it has.
    const RowMeasure &measure;
    // posMemory is the row's first byte in the file and len its byte count; marks are compared
    // against these.
    const XLineInfo *info;
    // The horizontal scroll value, subtracted from every x so spans land in viewport coordinates.
    int offset;
    int top;
    int bottom;
    // Where the text goes dark because the mark under it is too light for colorText.
    QRegion &darkText;
};

// colorTextOnLight stays black in both styles; wantsDarkText picks it over colorText only where a
// mark makes the ground light.
RendererText::RendererText(QObject *parent)
    : QItemDelegate(parent), indexes(std::make_unique<LayerIndexes>())
{
    const bool dark = KernelGUI::isQelStyleDark();
    colorBackground = dark ? QColor("#232629") : QColor(Qt::white);
    colorText = dark ? QColor(Qt::white) : QColor(Qt::black);
    colorRowHighlight = dark ? QColor(30, 30, 30) : QColor(255, 240, 240);
    colorTextOnLight = QColor(Qt::black);
}

RendererText::~RendererText() = default;

// draw_row reads the horizontal bar's value as every row's x offset, so a missing bar is reported
// through nullPointerHandling rather than kept silently.
void RendererText::setListView(XListView *listView)
{
    QEL_CHECK_NULL(listView);
    view = listView;
    scrollBarVert = view->verticalScrollBar();
    scrollBarHorz = view->horizontalScrollBar();
    if (scrollBarVert == nullptr)
        nullPointerHandling(__FILE__, __LINE__, "scrollBarVert == NULL");
    if (scrollBarHorz == nullptr)
        nullPointerHandling(__FILE__, __LINE__, "scrollBarHorz == NULL");
}

void RendererText::setStringListModel(XTextViewModel *textModel) { model = textModel; }

// Zero without a model, which makes sizeHint's width zero.
unsigned RendererText::longestLine() const { return model ? model->longestLine() : 0; }

// Width is the advance of 'W' plus one pixel for every character of the longest line, capped at
// 2^30 to fit an int. Example: 'W' of 9 px and 200 characters give 2000 px; the height comes from
// the base delegate.
QSize RendererText::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const int height = QItemDelegate::sizeHint(option, index).height();
    const QFontMetrics metrics(view ? view->font() : option.font);
    const std::int64_t width = std::int64_t(metrics.horizontalAdvance(QLatin1Char('W')) + 1) * longestLine();
    return QSize(int(std::min<std::int64_t>(width, 1 << 30)), height);
}

// The clip is replaced by the whole viewport, so the hover highlight and marks reaching past the
// item's rect still show; hover state comes from mouseOverRow, not from the style option.
void RendererText::paint(QPainter *painter, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    if (view == nullptr)
        return;
    painter->setClipRect(QRect(QPoint(0, 0), view->viewport()->size()), Qt::ReplaceClip);
    draw_row(painter, index.row(), view->visualRect(index), index.row() == mouseOverRow);
}

// Measures the row itself; painting uses the other overload so that all marks of a row share one
// RowMeasure.
bool RendererText::markSpan(const QString &text, const XLineInfo &row, const XRam &mark, const QFont &font,
                            int offset, Span &span)
{
    const RowMeasure measure(text, font);
    return markSpan(measure, row, mark, offset, span);
}

bool RendererText::markSpan(const RowMeasure &measure, const XLineInfo &row, const XRam &mark, int offset,
                            Span &span)
{
    // Line-category marks never give a span here; invalid marks and marks that miss the row give
    // none either.
    if (mark.is_category_line() || !mark.isValid() || !mark.intersects(row))
        return false;
    const QString &text = measure.text();
    const std::int64_t S = row.posMemory;
    const std::int64_t E = S + std::int64_t(row.len);
    auto advance = [&](int chars) { return measure.advance(chars); };
    span.outline = false;
    // Mark wholly inside the row: from its first character to the end of its last one, and only
    // here an active mark is outlined. Example: row at byte 100, ASCII text, mark [102, 104): c =
    // 2, n = 2, so x1 = advance(2) - offset and x2 = advance(4) - offset - 1.
    if (row.containsRange(std::uint64_t(mark.start), std::uint64_t(mark.end))) {
        const int c = charsOfBytes(text, 0, mark.start - S);
        const int n = charsOfBytes(text, c, mark.len());
        span.x1 = advance(c) - offset;
        span.x2 = advance(c + n) - offset - 1;
        span.outline = mark.active;
        return true;
    }
    // Mark starting outside the row: it either ends within it (span from the left edge to its end)
    // or covers the row whole.
    if (mark.start < S || mark.start > E) {
        if (S <= mark.end && mark.end <= E) {
            span.x1 = -offset;
            span.x2 = advance(charsOfBytes(text, 0, mark.end - S)) - offset - 1;
            return true;
        }
        if (mark.start <= S && mark.end >= E) {
            span.x1 = -offset;
            span.x2 = measure.width() - offset - 1;
            return true;
        }
        return false;
    }
    // Mark starting within the row and ending past it: from its start to the row's right end; x2
    // is inclusive, hence the - 1.
    span.x1 = advance(charsOfBytes(text, 0, mark.start - S)) - offset;
    span.x2 = measure.width() - offset - 1;
    return true;
}

// Spans are inclusive on both sides, so the QRect made from two points covers x1 to x2 exactly.
void RendererText::draw_mark(QPainter *painter, const XRam &mark, const Row &row) const
{
    Span span;
    if (!markSpan(row.measure, *row.info, mark, row.offset, span))
        return;
    const QRect area(QPoint(span.x1, row.top), QPoint(span.x2, row.bottom));
    const QColor fill = QColor::fromRgba(mark.color);
    painter->fillRect(area, fill);
    // A later mark paints over an earlier one, so its text colour wins there.
    if (wantsDarkText(fill))
        row.darkText += area;
    else
        row.darkText -= area;
    // The outline is drawn with the row's pen, colorText, and is one pixel smaller right and
    // bottom because a one-pixel pen draws past the rectangle by that much.
    if (span.outline)
        painter->drawRect(QRect(QPoint(span.x1, row.top), QPoint(span.x2 - 1, row.bottom - 1)));
}

// Under indexThreshold marks every mark is tried; above it only the candidates near the row's
// bytes [posMemory, posMemory + len], in layer order either way.
void RendererText::draw_row_layers(QPainter *painter, const XRamLayer &layer, const Row &row) const
{
    const std::vector<XRam> &marks = layer.arMarkRam;
    if (marks.size() < indexThreshold) {
        for (const XRam &mark : marks)
            draw_mark(painter, mark, row);
        return;
    }
    const std::int64_t first = row.info->posMemory;
    for (std::uint32_t i : indexes->candidates(layer, first, first + std::int64_t(row.info->len)))
        draw_mark(painter, marks[i], row);
}

// The background is filled first so that marks and text of an earlier paint never show through.
void RendererText::draw_row(QPainter *painter, int rowNumber, const QRect &rect, bool mouseOver) const
{
    painter->setPen(colorText);
    painter->fillRect(rect, colorBackground);
    // Without a model or a row only the background is painted; the pen is left black as on the
    // normal exit.
    if (model == nullptr || rowNumber < 0) {
        painter->setPen(Qt::black);
        return;
    }
    const QFont font = view->font();
    painter->setFont(font);
    const QString text = model->stringAtRow(rowNumber);
    const RowMeasure measure(text, font);
    QRegion darkText;
    const Row row{measure, &model->lineInfoAt(unsigned(rowNumber)), scrollBarHorz->value(), rect.top(), rect.bottom(),
        darkText};

    // The hover highlight is drawn below every mark, and only when the mouse-over layer holds a
    // line mark.
    if (mouseOver && layerMouseOver.contains_mark_line()) {
        // From the row's left across the whole scrollable width (scroll maximum plus viewport
        // width), less one because QRect from points is inclusive.
        const int right = rect.left() + scrollBarHorz->maximum() + view->viewport()->width() - 1;
        painter->fillRect(QRect(QPoint(rect.left(), rect.top()), QPoint(right, rect.bottom())), colorRowHighlight);
    }
    // The call order decides what paints over what: misc lowest, then the search layers, the
    // mouse-over layer, and the selection on top.
    draw_row_layers(painter, layerMisc, row);
    for (const XRamLayer &layer : layerGroupSearch.layers())
        draw_row_layers(painter, layer, row);
    draw_row_layers(painter, layerMouseOver, row);
    draw_row_layers(painter, layerSelection, row);

    if (darkText.isEmpty()) {
        painter->drawText(QRectF(rect), text, RowMeasure::textOption(font));
    } else {
        // Each glyph is drawn once, in the colour of the ground under it.
        painter->save();
        // Normal text outside the dark region, then colorTextOnLight inside it; save and restore
        // keep each clip and pen from reaching the next pass or row.
        painter->setClipRegion(QRegion(rect) - darkText, Qt::IntersectClip);
        painter->drawText(QRectF(rect), text, RowMeasure::textOption(font));
        painter->restore();
        painter->save();
        painter->setClipRegion(darkText, Qt::IntersectClip);
        painter->setPen(colorTextOnLight);
        painter->drawText(QRectF(rect), text, RowMeasure::textOption(font));
        painter->restore();
    }
    painter->setPen(Qt::black);
}

// A fully transparent mark shows just the background, giving the style's usual text colour.
// Example: an opaque white mark in the dark style has ground luminance 1, so black scores (1 +
// 0.05) / 0.05 = 21 against white's 1, and the text goes dark.
bool RendererText::wantsDarkText(const QColor &mark) const
{
    // The mark as it shows over the row's ground, then the WCAG contrast of
    // both text colours against it; the light style's black text always wins.
    const qreal a = mark.alphaF();
    const auto mix = [a](qreal over, qreal under) { return over * a + under * (1 - a); };
    const QColor shown = QColor::fromRgbF(mix(mark.redF(), colorBackground.redF()),
        mix(mark.greenF(), colorBackground.greenF()), mix(mark.blueF(), colorBackground.blueF()));
    const qreal ground = luminance(shown);
    const auto contrast = [ground](const QColor &text) {
        const qreal l = luminance(text);
        return (std::max(l, ground) + 0.05) / (std::min(l, ground) + 0.05);
    };
    return contrast(colorTextOnLight) > contrast(colorText);
}

// Each sRGB component is made linear, then weighted into a relative luminance running from 0 for
// black to 1 for white.
qreal RendererText::luminance(const QColor &c)
{
    const auto channel = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Each nesting level indents by four spaces: the renderer, then its layer groups, then each
// layer's own lines.
void RendererText::showInfo(unsigned indent) const
{
    logDebugIndented(indent, "Renderer");
    logDebugIndented(indent + 4, "Mouse over");
    layerMouseOver.showInfo(indent + 8, false);
    logDebugIndented(indent + 4, "Selection");
    layerSelection.showInfo(indent + 8, false);
    logDebugIndented(indent + 4, "Search layers:$", layerGroupSearch.size());
    for (const XRamLayer &layer : layerGroupSearch.layers())
        layer.showInfo(indent + 8, false);
    logDebugIndented(indent + 4, "Misc");
    layerMisc.showInfo(indent + 8, false);
}

} // namespace viewText
} // namespace qel
