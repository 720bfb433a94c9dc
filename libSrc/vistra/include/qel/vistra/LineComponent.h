#pragma once

#include "qel/vistra/BasicScrollChild.h"
#include "qel/vistra/HexViewColors.h"
#include "qel/vistra/NodeModel.h"
#include "qel/vistra/VistraExport.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>

#include <cstdint>
#include <memory>

class QPainter;
class QSvgRenderer;

namespace qel::hexViewer {

// Paints the rows of a NodeModel of 16-byte rows as hex dump lines (offset,
// hex bytes, characters), only those on screen; the row under the mouse is
// highlighted and its text kept for copying. Without rows it shows an SVG
// placeholder or a text one. Scrolls one unit per row in an XScrollPane.
class VISTRA_EXPORT LineComponent : public BasicScrollChild
{
public:
    LineComponent();
    ~LineComponent() override;

    int getRows() const override;
    int getColumns() const override;
    unsigned getLinesPerClientRect() const override;
    QString toString() const override;
    // The rows on screen change with the height: the pane's range follows.
    void on_resize(const QSizeF &size) override;

    // Not owned; null shows the placeholder.
    void set_model(NodeModel<QByteArray> *model) { nodeModel = model; }
    NodeModel<QByteArray> *model() const { return nodeModel; }

    int row_height() const { return rowHeight; }
    void set_row_height(int height) { rowHeight = height > 0 ? height : 1; }
    int row_distance() const { return rowDistance; }
    void set_row_distance(int distance) { rowDistance = distance >= 0 ? distance : 0; }
    void set_offsets(int left, int top, int right, int bottom);
    bool is_draw_lines() const { return drawLines; }
    void set_draw_lines(bool on) { drawLines = on; }
    const HexViewColors &colors() const { return hexColors; }
    void set_colors(const HexViewColors &colours);
    // The text of the row last painted under the mouse; empty before any.
    QString mouse_over_text() const { return mouseOverText; }
    // The keyboard's row, the first on screen: its text as painted (empty
    // without rows) and its place in the component.
    QString top_row_text() const;
    QRect top_row_rect() const;
    // False (and an ERROR line) when the SVG cannot be loaded; the text
    // placeholder stays then.
    bool set_svg_default_image(const QString &path);
    bool has_svg_default_image() const;

    // The address column of a row: its byte offset in upper-case hex, as many
    // digits as the row count has decimal digits but at least 8, with a "."
    // after the fourth.
    static QString address_text(std::uint64_t row, std::uint64_t rowCount);
    // The whole text of a row of up to 16 bytes: address, two blanks, 16 hex
    // groups ("XX " or three blanks), a blank, the characters (0x20..0x7F as
    // themselves, others "."). The row of the last 16 bytes below the size
    // limit names the limit instead.
    static QString row_text(std::uint64_t row, const QByteArray &bytes, std::uint64_t rowCount);
    static bool is_limit_row(std::uint64_t row);

protected:
    void paintEvent(QPaintEvent *e) override;
    void leaveEvent(QEvent *e) override;

private:
    void paintPlaceholder(QPainter &p, const QRect &r);
    void paintRow(QPainter &p, std::uint64_t row, std::uint64_t rowCount, const QRect &rect, int posH);

    NodeModel<QByteArray> *nodeModel = nullptr;
    int rowHeight = 10;
    int rowDistance = 0;
    int offsetLeft = 0;
    int offsetTop = 0;
    int offsetRight = 0;
    int offsetBottom = 0;
    bool drawLines = false;
    HexViewColors hexColors;
    QString mouseOverText;
    std::unique_ptr<QSvgRenderer> placeholder;
    // Where the last move without buttons left the mouse; outside after a leave.
    QPoint mousePos{-1, -1};
};

} // namespace qel::hexViewer
