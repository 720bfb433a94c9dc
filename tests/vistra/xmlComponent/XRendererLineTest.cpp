/*
 * Paints single rows of an XMLTreeComponent into a 500x18 image and checks the pixels. Checked are
 * the sign square per depth, the background chosen by mouse-over, drag and selection, where text
 * starts with and without an icon painter, the crosses for disabled and invisible nodes, icon
 * mapping, the highlighter, the text collector and an out-of-range row. The fixture sets colours
 * and offsets, loads a four-level document and expands it, and paint() calls drawLine for one row
 * index. Single-colour icons let boxOf find each icon by exact colour, and firstInk finds where
 * dark text begins.
 */
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/LogMessage.h"
#include "qel/XNode.h"
#include "qel/XNodeInfoCollector.h"
#include "qel/vistra/XMLFlatNode.h"
#include "qel/vistra/HighLighter.h"
#include "qel/vistra/IconMapper.h"
#include "qel/vistra/ModelXMLFlatNodes.h"
#include "qel/vistra/XMLTreeComponent.h"
#include "qel/vistra/XMLTreeConfig.h"
#include "qel/vistra/XPainter.h"
#include "qel/vistra/XRendererLine.h"
#include "qel/vistra/XScrollPane.h"
#include "qel/vistra/XTools.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <memory>

using qel::XMLTreeComponent;
using qel::XMLTreeConfig;
using qel::XNode;

namespace {

constexpr int LINE_H = 18; // monospace 14 px + 4
constexpr int WIDTH = 500;
// Plus, minus and default type icon each get their own solid colour, so a pixel of exactly that
// colour identifies the icon.
const QColor PLUS(255, 0, 255);
const QColor MINUS(0, 255, 255);
const QColor TYPE_ICON(255, 255, 0);

QIcon solidIcon(const QColor &colour)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// The bounding box of the pixels of exactly this colour.
QRect boxOf(const QImage &image, const QColor &colour)
{
    // Uniting 1x1 rectangles grows the box over all matches. With no match it stays a null QRect,
    // which the leaf test checks for.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

// The leftmost dark pixel right of x0 (the text's first ink), or -1.
int firstInk(const QImage &image, int x0)
{
    // Columns are the outer loop, so the first column holding any pixel with all channels below
    // 100 wins, whatever its row.
    for (int x = x0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 100 && c.green() < 100 && c.blue() < 100)
                return x;
        }
    return -1;
}

class RendererLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tree = new XMLTreeComponent;
        pane = std::make_unique<qel::XScrollPane>(tree);
        cfg = new XMLTreeConfig;
        // Each row state gets its own background, so the state test can tell from one pixel which
        // one the renderer chose.
        cfg->bg = Qt::white;
        cfg->vg = Qt::black;
        cfg->bgMouseOver = QColor(200, 200, 200);
        cfg->vgMouseOver = Qt::black;
        cfg->colBGMouseDrag = QColor(0, 0, 128);
        cfg->colVGMouseDrag = Qt::white;
        cfg->bgSelect = QColor(0, 200, 0);
        cfg->vgSelect = Qt::black;
        // The sign sits at the left of each indent level and the icon 20 px right of it. At depth
        // 3 the sign is at x 60 and the icon at 80.
        cfg->xOffsetSign = 0;
        cfg->xOffsetIcon = 20;
        cfg->xOffsetText = 26;
        cfg->yOffsetSign = 1;
        cfg->iconPlus = solidIcon(PLUS);
        cfg->iconMinus = solidIcon(MINUS);
        cfg->iconDefault = solidIcon(TYPE_ICON);
        tree->setCfg(cfg, true);
        tree->setFont(qel::XTools::getMonoFont(14));
        // Depth 0..3 down the first branch, leaves beside them.
        document.reset(XNode::parseString(QStringLiteral(
            "<R><A><B><C><D/></C><Leaf3 enabled='false'/><Leaf3 visible='false'/><Leaf3 enabled='false' "
            "visible='false'/></B></A></R>")));
        tree->showXMLNode(document.get());
        // Afterwards the tests expect R, A, B and C to show the minus sign, with rows C, D and
        // then the three Leaf3 siblings.
        tree->expand(document->query(QStringLiteral("A/B/C")), true);
    }

    int rowOf(const QString &query) const
    {
        // Gives the model's row index of a node found by query from the root; callers assert the
        // result is not negative.
        return tree->getModel()->indexOfNode(document->query(query));
    }

    QImage paint(int index)
    {
        // Each call starts from a fresh white image one line high. Clip and line rectangle both
        // cover it, and the pen is the configured text colour.
        QImage image(WIDTH, LINE_H, QImage::Format_ARGB32);
        image.fill(Qt::white);
        qel::XPainter painter(&image);
        painter.setFont(tree->font());
        painter.setPen(cfg->vg);
        tree->getXRendererLine()->drawLine(painter, QRect(0, 0, WIDTH, LINE_H), QRect(0, 0, WIDTH, LINE_H), QPoint(),
            qel::LINE_POS_OTHER, index);
        return image;
    }

    XMLTreeComponent *tree = nullptr;
    std::unique_ptr<qel::XScrollPane> pane;
    XMLTreeConfig *cfg = nullptr;
    std::unique_ptr<XNode> document;
};

TEST_F(RendererLine, SignSquareIndentsTwentyPixelsPerLevelAndSitsInTheMiddle)
{
    ASSERT_EQ(tree->get_line_height(), LINE_H);
    const struct
    {
        const char *query;
        int depth;
        QColor sign;
    } rows[] = {
        {"", 0, MINUS},
        {"A", 1, MINUS},
        {"A/B", 2, MINUS},
        {"A/B/C", 3, MINUS},
    };
    for (const auto &row : rows) {
        // Row 0 is the root itself, so it needs no query.
        const int index = row.depth == 0 ? 0 : rowOf(QString::fromLatin1(row.query));
        ASSERT_GE(index, 0) << row.query;
        // The sign box starts at x = 20·depth and y = 4, a 10x10 square centred in the 18 px line
        // since (18 − 10) / 2 = 4. For C at depth 3 that is (60, 4, 10, 10).
        EXPECT_EQ(boxOf(paint(index), row.sign), QRect(20 * row.depth, 4, 10, 10)) << row.query;
    }
    // Folded, C shows the plus sign in the same place.
    tree->expand(document->query(QStringLiteral("A/B/C")), false);
    EXPECT_EQ(boxOf(paint(rowOf(QStringLiteral("A/B/C"))), PLUS), QRect(60, 4, 10, 10));
}

TEST_F(RendererLine, SelectedBeatsDragOverBeatsMouseOver)
{
    const struct
    {
        bool over, drag, selected;
        QColor background;
    } rows[] = {
        {false, false, false, Qt::white},
        {true, false, false, QColor(200, 200, 200)},
        {false, true, false, QColor(0, 0, 128)},
        {true, true, false, QColor(0, 0, 128)},
        {false, false, true, QColor(0, 200, 0)},
        {true, false, true, QColor(0, 200, 0)},
        {true, true, true, QColor(0, 200, 0)},
    };
    // rows[1] is A's row; its flags are set directly before each paint.
    qel::XMLFlatNode *row = tree->getModel()->rows[1];
    // A selected row always shows the select colour; otherwise drag-over wins over mouse-over, and
    // with no flag the row stays white.
    for (const auto &r : rows) {
        row->setMouseOver(r.over);
        row->setDragOver(r.drag);
        row->setSelected(r.selected);
        const QImage image = paint(1);
        // Sampled 2 px from the right edge, clear of sign, icon and text, both at mid height and
        // on the bottom pixel row.
        EXPECT_EQ(image.pixelColor(WIDTH - 2, LINE_H / 2), r.background) << r.over << r.drag << r.selected;
        EXPECT_EQ(image.pixelColor(WIDTH - 2, LINE_H - 1), r.background) << "down to the line's bottom";
    }
}

TEST_F(RendererLine, LeafHasNoSignAndKeepsTheTextColumnOfItsParentSiblings)
{
    // A default-constructed IconRenderer leaves no icon painter, so nothing is drawn between the
    // sign column and the text.
    tree->setIconRenderer(qel::XRendererLine::IconRenderer());
    const int parent = rowOf(QStringLiteral("A/B/C"));
    const int leaf = parent + 2; // after C and D: the first Leaf3
    ASSERT_EQ(tree->getModel()->getAt(leaf)->node->getType(), QStringLiteral("Leaf3"));
    const QImage leafImage = paint(leaf);
    // Null boxes: the leaf row contains neither sign colour.
    EXPECT_TRUE(boxOf(leafImage, PLUS).isNull());
    EXPECT_TRUE(boxOf(leafImage, MINUS).isNull());
    // Without icon painter the text starts xOffsetIcon right of the sign.
    const int textX = 60 + cfg->xOffsetIcon;
    const int inkLeaf = firstInk(leafImage, 0);
    // The search starts at 70 to skip C's sign square at 60 to 69. The leaf row has no sign, so it
    // is searched from 0.
    const int inkParent = firstInk(paint(parent), 70);
    EXPECT_GE(inkLeaf, textX);
    // Three pixels of slack allow for the glyph's left side bearing.
    EXPECT_LE(inkLeaf, textX + 3);
    // Both texts start with their type's first letter: "Leaf3", "C".
    EXPECT_NEAR(inkLeaf, inkParent, 2);
}

TEST_F(RendererLine, AnIconPainterMovesTheTextByXOffsetText)
{
    const int index = rowOf(QStringLiteral("A/B/C"));
    tree->setIconRenderer(qel::XRendererLine::IconRenderer());
    const int without = firstInk(paint(index), 70);
    int calls = 0;
    // The painter is called once for C's row. It receives the icon's top-left: sign x 60 plus
    // xOffsetIcon 20, at y 4.
    tree->setIconRenderer([&calls](qel::XPainter &, qel::FLAT_NODE_STATE, const XNode *, const QIcon &, const QPoint &at) {
        ++calls;
        EXPECT_EQ(at, QPoint(60 + 20, 4));
    });
    const int with = firstInk(paint(index), 70);
    EXPECT_EQ(calls, 1);
    // Installing a painter shifts the text right by exactly xOffsetText, 26 px.
    EXPECT_EQ(with - without, cfg->xOffsetText);
}

TEST_F(RendererLine, DefaultIconPainterCrossesDisabledRedAndInvisibleBlue)
{
    // The three Leaf3 rows follow C and D. first has enabled='false', first + 1 has
    // visible='false', and first + 2 has both.
    const int first = rowOf(QStringLiteral("A/B/C")) + 2;
    const QPoint icon(60 + 20, 4);
    // Offsets count from the icon's top-left at (80, 4); every sample repaints the row.
    const auto sample = [&](int index, int dx, int dy) { return paint(index).pixelColor(icon + QPoint(dx, dy)); };
    // enabled="false": a red cross 3 px wide over the yellow icon.
    QColor c = sample(first, 4, 4);
    EXPECT_GT(c.red(), 200) << c.name().toStdString();
    EXPECT_LT(c.green(), 60) << c.name().toStdString();
    EXPECT_EQ(sample(first, 8, 2), TYPE_ICON) << "off the cross the icon stays";
    // visible="false": a thin blue cross on both diagonals; antialiased
    // over the yellow icon it is a blend, but blue only comes from it.
    const auto blueOnDiagonal = [&](int index, int at, int other) {
        const QImage image = paint(index);
        // Three neighbouring columns are checked, in case the antialiased line falls a pixel off
        // the exact point.
        for (int d = -1; d <= 1; ++d) {
            const QColor p = image.pixelColor(icon + QPoint(at + d, other));
            // The yellow icon carries no blue. Blue above 80 with red below 200 therefore marks a
            // blend toward blue rather than the icon or the red cross.
            if (p.blue() > 80 && p.red() < 200)
                return true;
        }
        return false;
    };
    // (4, 4) lies on one diagonal of the icon and (12, 4) on the other.
    EXPECT_TRUE(blueOnDiagonal(first + 1, 4, 4));
    EXPECT_TRUE(blueOnDiagonal(first + 1, 12, 4));
    EXPECT_FALSE(blueOnDiagonal(first, 4, 4)) << "no blue cross without visible=\"false\"";
    // Both: the blue one over the red one.
    EXPECT_TRUE(blueOnDiagonal(first + 2, 4, 4));
    EXPECT_GT(sample(first + 2, 12, 5).red(), 200) << "the red cross stays beside the thin blue line";
    // No flag, no cross.
    EXPECT_EQ(paint(rowOf(QStringLiteral("A/B/C"))).pixelColor(icon + QPoint(4, 4)), TYPE_ICON);
}

struct Mapper : qel::IconMapper
{
    // Records which node was asked and returns the configured icon, which stays null until the
    // test sets one.
    QIcon getIcon(const XNode *node) override
    {
        asked = node;
        return icon;
    }
    QIcon icon;
    const XNode *asked = nullptr;
};

TEST_F(RendererLine, IconMapperReplacesTheTypeIconUnlessItsIconIsNull)
{
    Mapper mapper;
    tree->setIconMapper(&mapper);
    EXPECT_EQ(tree->getIconMapper(), &mapper);
    const int index = rowOf(QStringLiteral("A/B/C"));
    // A point 8 px into the icon from its top-left at (80, 4).
    const QPoint inside(60 + 20 + 8, 4 + 8);
    // While the mapper's icon is null the type icon is still drawn, yet the mapper was asked for
    // C.
    EXPECT_EQ(paint(index).pixelColor(inside), TYPE_ICON);
    EXPECT_EQ(mapper.asked, document->query(QStringLiteral("A/B/C")));
    mapper.icon = solidIcon(QColor(255, 128, 0));
    EXPECT_EQ(paint(index).pixelColor(inside), QColor(255, 128, 0));
}

struct Marker : qel::HighLighter
{
    // Keeps the row text it was given and fills the whole line, so its colour shows wherever text
    // has no ink.
    void highlight(qel::XPainter &painter, const QString &text, const QRect &line) override
    {
        seen = text;
        painter.fillRect(line, QColor(250, 250, 0));
    }
    QString seen;
};

TEST_F(RendererLine, HighlighterPaintsBehindTheRowText)
{
    Marker marker;
    tree->getXRendererLine()->setHighLighter(&marker);
    const int index = rowOf(QStringLiteral("A/B"));
    const QImage image = paint(index);
    EXPECT_EQ(marker.seen, QStringLiteral("B"));
    EXPECT_EQ(image.pixelColor(WIDTH - 2, 9), QColor(250, 250, 0));
    // Neither the signs nor the fill are dark, so the first dark pixel is text. Had the fill been
    // painted after the text, no dark pixel would remain and firstInk would give -1.
    EXPECT_GT(firstInk(image, 0), 40) << "the text is drawn after the marks";
}

TEST_F(RendererLine, CollectorGivesTheTextAndNullMeansTheNodesOwn)
{
    // Its toString always gives fixed, and it ignores the node it is handed.
    struct Fixed : qel::XNodeInfoCollector
    {
        QString toString() const override { return QStringLiteral("fixed"); }
        void setNode(XNode *) override {}
    } fixed;
    Marker marker;
    tree->getXRendererLine()->setHighLighter(&marker);
    tree->setXNodeInfoCollector(&fixed);
    // Row 0 is painted through the collector, so the highlighter sees fixed instead of the root's
    // text.
    paint(0);
    EXPECT_EQ(marker.seen, QStringLiteral("fixed"));
    tree->setXNodeInfoCollector(nullptr);
    // The row after B is C, since B is expanded. Without a collector the text is the node's own
    // type.
    paint(rowOf(QStringLiteral("A/B")) + 1);
    EXPECT_EQ(marker.seen, QStringLiteral("C"));
}

TEST_F(RendererLine, IndexBeyondTheRowsPaintsNothingAndWarns)
{
    kit::LogCapture log;
    // getRows() is one past the last valid row index.
    const int count = tree->getRows();
    const QImage image = paint(count);
    EXPECT_TRUE(log.hasText(QStringLiteral("XRendererLine::drawLine - index:%1").arg(count)));
    // No pixel was painted, so white spans the whole 500x18 image.
    EXPECT_EQ(boxOf(image, Qt::white), QRect(0, 0, WIDTH, LINE_H));
}

} // namespace
