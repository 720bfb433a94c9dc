/*
 * Checks with gtest how the flow layout places blocks of fixed hints in rows that wrap at the
 * given width, how it answers height-for-width and size queries, and how it hands items back. It
 * also checks that a flow changed step by step ends equal to a fresh layout of the same hints.
 * Then it checks the stack layout that places overlay children by alignment plus an offset
 * property, skips unchanged rectangles and restacks always-on-top children. Block supplies the
 * fixed hints, wholeFlow the fresh reference layout, and Overlay a zero-margin stack host.
 */
#include "kit/PrintQString.h"

#include "qel/vistra/FlowLayout.h"
#include "qel/vistra/specialStackLayout.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <vector>

using qel::FlowLayout;
using qel::specialStackLayout;

namespace {

// A widget of a fixed size hint.
class Block : public QWidget
{
public:
    explicit Block(QSize hint, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_hint(hint)
    {
    }
    // Minimum and preferred hints are equal, so a layout can neither shrink nor grow the block
    // away from its hint.
    QSize sizeHint() const override { return m_hint; }
    QSize minimumSizeHint() const override { return m_hint; }
    void setHint(QSize hint)
    {
        m_hint = hint;
        // Tells the layout system the hint changed, so the next layout pass reads the new value.
        updateGeometry();
    }
    // Incremented by every move event and every resize event the widget receives.
    int placed = 0;

protected:
    void moveEvent(QMoveEvent *) override { ++placed; }
    void resizeEvent(QResizeEvent *) override { ++placed; }

private:
    QSize m_hint;
};

TEST(FlowLayout, RowsWrapAtTheWidth)
{
    QWidget host;
    // Margin 0, horizontal spacing 10 and vertical spacing 10, as the expected geometries bear
    // out.
    auto *flow = new FlowLayout(0, 10, 10);
    host.setLayout(flow);
    Block *blocks[3];
    for (Block *&block : blocks) {
        block = new Block(QSize(40, 16), &host);
        flow->addWidget(block);
    }
    // At width 100 the first row holds 40 + 10 + 40 = 90; the third block would end at 140, so it
    // wraps to y = 16 + 10 = 26.
    flow->setGeometry(QRect(0, 0, 100, 200));
    EXPECT_EQ(blocks[0]->geometry(), QRect(0, 0, 40, 16));
    EXPECT_EQ(blocks[1]->geometry(), QRect(50, 0, 40, 16));
    EXPECT_EQ(blocks[2]->geometry(), QRect(0, 26, 40, 16));
    EXPECT_TRUE(flow->hasHeightForWidth());
    EXPECT_EQ(flow->heightForWidth(100), 2 * 16 + 10);
    // At 140 all three fit exactly (40 + 10 + 40 + 10 + 40), so there is one row; one pixel less
    // wraps the third block.
    EXPECT_EQ(flow->heightForWidth(140), 16);
    EXPECT_EQ(flow->heightForWidth(139), 2 * 16 + 10);
    EXPECT_EQ(flow->expandingDirections(), Qt::Orientations());
    // With margin 0 the minimum is the largest item, 40 x 16.
    EXPECT_EQ(flow->minimumSize(), QSize(40, 16));
    EXPECT_EQ(flow->sizeHint(), flow->minimumSize());
}

TEST(FlowLayout, MarginsAndAWideItem)
{
    QWidget host;
    auto *flow = new FlowLayout(5, 4, 3);
    host.setLayout(flow);
    auto *wide = new Block(QSize(300, 20), &host);
    auto *small = new Block(QSize(10, 30), &host);
    flow->addWidget(wide);
    flow->addWidget(small);
    // The rectangle is narrower than the wide block's 300 px hint.
    flow->setGeometry(QRect(0, 0, 100, 100));
    // A row's first item stays, however wide; it is not shrunk.
    EXPECT_EQ(wide->geometry(), QRect(5, 5, 300, 20));
    // The small block cannot follow the wide one, so it starts a new row at y = 5 + 20 + 3.
    EXPECT_EQ(small->geometry(), QRect(5, 28, 10, 30));
    EXPECT_EQ(flow->heightForWidth(100), 5 + 20 + 3 + 30 + 5);
    // The largest width and the largest height, each plus the 5 px margin on both sides.
    EXPECT_EQ(flow->minimumSize(), QSize(300 + 10, 30 + 10));
}

TEST(FlowLayout, ItemsAndSpacing)
{
    // A layout with no widget returns the -1 spacing as given and null for absent indexes.
    FlowLayout alone(-1, -1, -1);
    EXPECT_EQ(alone.horizontalSpacing(), -1);
    EXPECT_EQ(alone.itemAt(0), nullptr);
    EXPECT_EQ(alone.takeAt(-1), nullptr);

    QWidget host;
    auto *flow = new FlowLayout(-1, -1, -1);
    host.setLayout(flow);
    // Once set on a widget, a -1 spacing falls back to the style's layout spacing metric.
    EXPECT_EQ(flow->horizontalSpacing(), host.style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, &host));
    QPointer<QLabel> label = new QLabel(QStringLiteral("x"), &host);
    flow->addWidget(label);
    EXPECT_EQ(flow->count(), 1);
    // takeAt removes the item from the layout and gives it to the caller, who must delete it.
    QLayoutItem *item = flow->takeAt(0);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->widget(), label.data());
    delete item;
    EXPECT_EQ(flow->count(), 0);
    EXPECT_FALSE(label.isNull());   // the widget belongs to the host
}

// Blocks of the given hints in one flow laid out at once: what a flow that
// grew, changed or lost items step by step must equal.
std::vector<QRect> wholeFlow(const std::vector<QSize> &hints, int width, int *height)
{
    QWidget host;
    // The same margin and spacings as the growing flow, so the geometries can be compared.
    auto *flow = new FlowLayout(3, 6, 4);
    host.setLayout(flow);
    std::vector<Block *> blocks;
    for (const QSize &hint : hints) {
        blocks.push_back(new Block(hint, &host));
        flow->addWidget(blocks.back());
    }
    flow->setGeometry(QRect(0, 0, width, 500));
    *height = flow->heightForWidth(width);
    std::vector<QRect> out;
    for (const Block *block : blocks)
        out.push_back(block->geometry());
    return out;
}

// Appended items are placed after the ones already placed; a new width, a
// changed size hint and a removal flow the items again.
TEST(FlowLayout, GrowingFlowEqualsAWholeLayout)
{
    QWidget host;
    auto *flow = new FlowLayout(3, 6, 4);
    host.setLayout(flow);
    std::vector<QSize> hints;
    std::vector<Block *> blocks;
    const auto append = [&](QSize hint) {
        hints.push_back(hint);
        blocks.push_back(new Block(hint, &host));
        flow->addWidget(blocks.back());
    };
    const auto expectWhole = [&](int width, int panelHeight, const char *step) {
        SCOPED_TRACE(step);
        EXPECT_EQ(flow->heightForWidth(width), flow->heightForWidth(width)); // kept answer
        // The height is read before setGeometry, so it must already account for appended, changed
        // or removed items without a layout pass.
        const int height = flow->heightForWidth(width);
        // The panel height grows between steps along with the content.
        flow->setGeometry(QRect(0, 0, width, panelHeight));
        int wholeHeight = 0;
        const std::vector<QRect> whole = wholeFlow(hints, width, &wholeHeight);
        EXPECT_EQ(height, wholeHeight);
        ASSERT_EQ(blocks.size(), whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i)
            EXPECT_EQ(blocks[i]->geometry(), whole[i]) << "item " << i;
    };
    // The last row half full, then appended items that fill it and wrap; the
    // panel grows with its content, as in a scroll area.
    for (const QSize hint : {QSize(40, 16), QSize(30, 24), QSize(50, 10), QSize(20, 20), QSize(40, 16)})
        append(hint);
    expectWhole(100, 80, "first items");
    for (const QSize hint : {QSize(10, 30), QSize(40, 16), QSize(90, 12), QSize(30, 30)})
        append(hint);
    expectWhole(100, 160, "appended");
    // A new width must flow every item again, not only the appended ones.
    expectWhole(150, 160, "wider");
    expectWhole(100, 160, "narrower again");
    blocks[2]->setHint(QSize(70, 40));
    // The recorded hint follows the widget so wholeFlow builds the same layout.
    hints[2] = QSize(70, 40);
    append(QSize(20, 20));
    expectWhole(100, 200, "a grown item and one more");
    // Removes the layout item of blocks[1]; the widget is deleted on its own, and both lists drop
    // index 1 so they stay aligned with the layout.
    delete flow->takeAt(1);
    delete blocks[1];
    blocks.erase(blocks.begin() + 1);
    hints.erase(hints.begin() + 1);
    expectWhole(100, 200, "one removed");
}

// An overlay child: size hint, alignment, offset, policy.
struct Overlay
{
    QWidget host;
    // Owned by the host once set as its layout in the constructor.
    specialStackLayout *stack = new specialStackLayout;
    Overlay()
    {
        host.setLayout(stack);
        // Zero margins make the expected geometries relative to the stack's own rectangle.
        stack->setContentsMargins(0, 0, 0, 0);
    }
    Block *add(QSize hint, Qt::Alignment alignment, QPoint offset)
    {
        // Made without a parent; inserting it into the layout makes it a child of the host.
        auto *block = new Block(hint);
        block->setAttribute(Qt::WA_AlwaysStackOnTop);
        stack->insertWidget(stack->count(), block);
        stack->setAlignment(block, alignment);
        // The offset is read from this dynamic property.
        block->setProperty(specialStackLayout::strOffsetProperty, offset);
        return block;
    }
};

TEST(SpecialStackLayout, PlacesByAlignmentAndOffset)
{
    Overlay overlay;
    Block *corner = overlay.add(QSize(20, 20), Qt::AlignRight | Qt::AlignBottom, QPoint(-10, -10));
    Block *wide = overlay.add(QSize(20, 20), Qt::AlignLeft | Qt::AlignTop, QPoint(5, 0));
    wide->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    Block *centred = overlay.add(QSize(30, 10), Qt::AlignCenter, QPoint());
    Block *plain = overlay.add(QSize(10, 10), Qt::Alignment(), QPoint());
    // An invalid variant counts as no offset, so the block stays at the top left.
    plain->setProperty(specialStackLayout::strOffsetProperty, QVariant());
    // Worked numbers: corner x = 100 - 20 - 10 = 70 and y = 50 - 20 - 10 = 20; the horizontally
    // expanding block starts at its 5 px offset and fills the other 95; the centred one sits at
    // (100 - 30) / 2 = 35 and (50 - 10) / 2 = 20.
    overlay.stack->setGeometry(QRect(0, 0, 100, 50));
    EXPECT_EQ(corner->geometry(), QRect(70, 20, 20, 20));
    EXPECT_EQ(wide->geometry(), QRect(5, 0, 95, 20));
    EXPECT_EQ(centred->geometry(), QRect(35, 20, 30, 10));
    EXPECT_EQ(plain->geometry(), QRect(0, 0, 10, 10));
    // StackAll keeps every child shown at once instead of one page at a time.
    EXPECT_EQ(overlay.stack->stackingMode(), QStackedLayout::StackAll);
}

TEST(SpecialStackLayout, UnchangedRectanglePlacesNothing)
{
    Overlay overlay;
    Block *block = overlay.add(QSize(20, 20), Qt::AlignRight, QPoint());
    overlay.stack->setGeometry(QRect(0, 0, 100, 50));
    ASSERT_EQ(block->geometry(), QRect(80, 0, 20, 20));
    // Moved by hand; a layout pass over the same rectangle must leave it there.
    block->setGeometry(1, 2, 3, 4);
    overlay.stack->setGeometry(QRect(0, 0, 100, 50));
    EXPECT_EQ(block->geometry(), QRect(1, 2, 3, 4));
    // A new width places it again: 120 - 20 = 100.
    overlay.stack->setGeometry(QRect(0, 0, 120, 50));
    EXPECT_EQ(block->geometry(), QRect(100, 0, 20, 20));
}

TEST(SpecialStackLayout, LastAlwaysOnTopChildEndsOnTop)
{
    Overlay overlay;
    Block *first = overlay.add(QSize(20, 20), Qt::Alignment(), QPoint());
    Block *second = overlay.add(QSize(20, 20), Qt::Alignment(), QPoint());
    overlay.stack->placeChildren();
    // A widget's stacking order among siblings follows its place in its parent's children list, so
    // raising puts it last.
    const QObjectList order = overlay.host.children();
    EXPECT_LT(order.indexOf(first), order.indexOf(second));
    EXPECT_EQ(order.last(), second);
}

} // namespace
