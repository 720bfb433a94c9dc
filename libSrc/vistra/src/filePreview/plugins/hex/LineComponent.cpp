/*
 * Paints a hex dump, one row for each entry of a `MemMapModel`: the address, the bytes in hex,
 * then the bytes as characters. The vertical position from `getPosV` picks the first row shown,
 * and the horizontal one from `getPosH` is the number of characters cut from the left of each row.
 * The static text builders serve both painting and `top_row_text`, so both give the same string
 * for a row. Mouse moves without a button store the pointer position, and the row under it is
 * drawn highlighted and its visible text stored. With no model, or an empty one, an SVG
 * placeholder or a fixed caption is drawn instead.
 */
#include "qel/vistra/LineComponent.h"

#include "qel/Logger.h"
#include "qel/vistra/MemMapModel.h"
#include "qel/vistra/XPainter.h"
#include "qel/vistra/XScrollPane.h"
#include "qel/vistra/XTools.h"

#include <QPaintEvent>
#include <QSvgRenderer>

#include <algorithm>
#include <climits>

namespace qel::hexViewer {

namespace {

// The row index that `row_text` shows as the limit notice instead of bytes.
constexpr std::uint64_t LIMIT_ROW = (MemMapModel::LIMIT - MemMapModel::BYTES_PER_ROW) / MemMapModel::BYTES_PER_ROW;

// Counts decimal digits, for example 12345 gives 5 and 0 gives 1.
int decimalDigits(std::uint64_t n)
{
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

// "XX " per byte, three blanks past the end: 48 characters.
QString hexPart(const QByteArray &bytes)
{
    // Two hex digits per byte, each pair followed by a blank. A byte 0x4F gives '4' from the high
    // nibble and 'F' from the low one. At most 16 bytes are written, and missing bytes leave
    // blanks.
    static const char digits[] = "0123456789ABCDEF";
    QString text(48, QLatin1Char(' '));
    QChar *out = text.data();
    const int n = std::min(bytes.size(), 16);
    for (int i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out[3 * i] = QLatin1Char(digits[b >> 4]);
        out[3 * i + 1] = QLatin1Char(digits[b & 0xF]);
    }
    return text;
}

QString charPart(const QByteArray &bytes)
{
    // Bytes from 0x20 to 0x7F show as their character; any other byte keeps the '.'. The text has
    // one character per byte, up to 16.
    const int n = std::min(bytes.size(), 16);
    QString text(n, QLatin1Char('.'));
    QChar *out = text.data();
    for (int i = 0; i < n; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x20 && b <= 0x7F)
            out[i] = QLatin1Char(static_cast<char>(b));
    }
    return text;
}

} // namespace

LineComponent::LineComponent()
{
    setFocusPolicy(Qt::WheelFocus);
    // The hover highlight follows the mouse.
    listenerMouseMove += [this](const XMouseEvent &e) {
        // Moves during a drag are ignored, so the highlight stays put while a button is held.
        if (e.isAnyButton())
            return;
        mousePos = e.pos();
        update();
    };
}

LineComponent::~LineComponent() = default;

QString LineComponent::toString() const { return QStringLiteral("LineComponent"); }

int LineComponent::getColumns() const { return 74; }

unsigned LineComponent::getLinesPerClientRect() const
{
    // The extra 1 counts a partly visible last row. For example, height 200 with no offsets and 20
    // pixels per row gives 11. The result is at least 1.
    const int lines = (height() - offsetTop - offsetBottom) / (rowHeight + rowDistance) + 1;
    return static_cast<unsigned>(std::max(lines, 1));
}

int LineComponent::getRows() const
{
    if (!nodeModel)
        return 0;
    const std::uint64_t rows = nodeModel->size();
    const std::uint64_t visible = static_cast<std::uint64_t>(std::max(height() / rowHeight, 0));
    // Gives the scroll range, not the row count: 100 rows with 20 visible gives 82. The result is
    // capped at `INT_MAX`.
    const std::uint64_t range = rows > visible ? rows - visible + 2 : rows;
    return static_cast<int>(std::min<std::uint64_t>(range, INT_MAX));
}

void LineComponent::on_resize(const QSizeF &)
{
    // The scroll range depends on the height, so it is recomputed on every resize.
    if (scrollPane)
        scrollPane->updateScrollDimension();
}

void LineComponent::set_offsets(int left, int top, int right, int bottom)
{
    offsetLeft = left;
    offsetTop = top;
    offsetRight = right;
    offsetBottom = bottom;
}

void LineComponent::set_colors(const HexViewColors &colours)
{
    hexColors = colours;
    update();
}

// The old placeholder is replaced only after the new file loads, so a failed load keeps the image
// already shown.
bool LineComponent::set_svg_default_image(const QString &path)
{
    auto svg = std::make_unique<QSvgRenderer>();
    if (!svg->load(path) || !svg->isValid()) {
        logError("LineComponent::set_svg_default_image, cannot load <<<$>>>", path);
        return false;
    }
    placeholder = std::move(svg);
    update();
    return true;
}

bool LineComponent::has_svg_default_image() const { return placeholder != nullptr; }

bool LineComponent::is_limit_row(std::uint64_t row) { return row == LIMIT_ROW; }

QString LineComponent::address_text(std::uint64_t row, std::uint64_t rowCount)
{
    // The width is the decimal digit count of `rowCount`, but at least 8. An offset of 0x1A0 pads
    // to "000001A0", and the '.' after four characters makes "0000.01A0".
    const int width = std::max(decimalDigits(rowCount), 8);
    QString text = QString::number(row * MemMapModel::BYTES_PER_ROW, 16).toUpper().rightJustified(width, QLatin1Char('0'));
    text.insert(4, QLatin1Char('.'));
    return text;
}

QString LineComponent::row_text(std::uint64_t row, const QByteArray &bytes, std::uint64_t rowCount)
{
    const QString address = address_text(row, rowCount);
    if (is_limit_row(row))
        return address + QStringLiteral("  LIMIT OF HEXVIEWER - 2GB reached");
    return address + QStringLiteral("  ") + hexPart(bytes) + QLatin1Char(' ') + charPart(bytes);
}

QString LineComponent::top_row_text() const
{
    if (!nodeModel || nodeModel->isEmpty())
        return QString();
    const std::uint64_t rows = nodeModel->size();
    // The row is clamped to the last one, and the text is cut by the horizontal position just as a
    // painted row is.
    const std::uint64_t row = std::min(static_cast<std::uint64_t>(std::max(getPosV(), 0)), rows - 1);
    const QString full = row_text(row, nodeModel->getAt(static_cast<std::uint32_t>(row)), rows);
    const int posH = std::max(getPosH(), 0);
    return full.size() > posH ? full.mid(posH) : QString();
}

QRect LineComponent::top_row_rect() const
{
    return QRect(QPoint(offsetLeft, offsetTop), QPoint(width() - 1 - offsetRight, offsetTop + rowHeight - 1));
}

void LineComponent::leaveEvent(QEvent *e)
{
    // Moves the stored point outside the widget so that the row highlight goes away.
    mousePos = QPoint(-1, -1);
    update();
    BasicScrollChild::leaveEvent(e);
}

void LineComponent::paintEvent(QPaintEvent *e)
{
    XPainter p(this);
    // One pixel is taken off the right and bottom so that the border drawn by `drawRect` lies
    // inside the widget.
    const QRect r = e->rect().adjusted(0, 0, -1, -1);
    p.fillRect(r, hexColors.background);
    p.setPen(hexColors.text);
    if (!nodeModel || nodeModel->isEmpty()) {
        paintPlaceholder(p, r);
    } else {
        const std::uint64_t rows = nodeModel->size();
        const std::uint64_t first = static_cast<std::uint64_t>(std::max(getPosV(), 0));
        const int posH = std::max(getPosH(), 0);
        const std::uint64_t lines = getLinesPerClientRect();
        const std::uint64_t end = std::min(rows, first + lines);
        // The visible rows are fetched in one call before the loop reads them one by one.
        if (first < end)
            nodeModel->prefetch(static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(end - first));
        const int right = r.right() - offsetRight;
        for (std::uint64_t i = first; i < end; ++i) {
            const int y = offsetTop + static_cast<int>(i - first) * (rowHeight + rowDistance);
            paintRow(p, i, rows, QRect(QPoint(offsetLeft, y), QPoint(right, y + rowHeight - 1)), posH);
        }
    }
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(XTools::isQelStyleDark() ? QColor(Qt::cyan) : QColor(Qt::lightGray), 1));
    p.drawRect(r);
}

void LineComponent::paintPlaceholder(QPainter &p, const QRect &r)
{
    if (placeholder) {
        // Fits the image, keeping its aspect ratio, into the area less a margin, and draws it at
        // (20, 20). Each side is at least 1.
        const QSize box(std::max(r.width() - 39, 1), std::max(r.height() - 39, 1));
        const QSize size = placeholder->defaultSize().scaled(box, Qt::KeepAspectRatio);
        placeholder->render(&p, QRectF(QPointF(20, 20), QSizeF(size)));
        return;
    }
    QFont font = p.font();
    font.setPixelSize(28);
    p.setFont(font);
    p.drawText(50, 50, QStringLiteral("HEX View"));
    font.setPixelSize(18);
    p.setFont(font);
    p.drawText(50, 90, QStringLiteral("Default Previewer"));
}

void LineComponent::paintRow(QPainter &p, std::uint64_t row, std::uint64_t rowCount, const QRect &rect, int posH)
{
    const QByteArray bytes = nodeModel->getAt(static_cast<std::uint32_t>(row));
    const QString full = row_text(row, bytes, rowCount);
    const QString cut = full.size() > posH ? full.mid(posH) : QString();
    const QFontMetrics fm(font());
    // Columns move left with the characters cut off.
    const int shift = fm.horizontalAdvance(full.left(posH));
    const int addressEnd = fm.horizontalAdvance(address_text(row, rowCount)) - shift;
    // The character part starts after the address, two blanks, 48 hex characters and one blank,
    // which matches the layout built by `row_text`.
    const int asciiStart = fm.horizontalAdvance(full.left(address_text(row, rowCount).size() + 2 + 48 + 1)) - shift;

    p.setRenderHint(QPainter::Antialiasing, true);
    p.fillRect(rect, hexColors.line_background);
    if (addressEnd > 0)
        p.fillRect(QRect(rect.left(), rect.top(), addressEnd, rect.height()), hexColors.address_background);
    if (rect.left() + asciiStart <= rect.right())
        p.fillRect(QRect(QPoint(rect.left() + std::max(asciiStart, 0), rect.top()), rect.bottomRight()),
            hexColors.ascii_background);
    if (rect.contains(mousePos)) {
        p.fillRect(rect, hexColors.line_background_mouse_over);
        p.setPen(hexColors.text_mouse_over);
        // Keeps the visible text of the row under the mouse.
        mouseOverText = cut;
    } else {
        p.setPen(hexColors.text);
    }
    p.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cut);
    if (drawLines) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(Qt::lightGray), 1));
        p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        // When lines are drawn, the limit row's bottom line is redrawn in thick red over the grey
        // one.
        if (is_limit_row(row)) {
            p.setPen(QPen(QColor(Qt::red), 3));
            p.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
        }
    }
}

} // namespace qel::hexViewer
