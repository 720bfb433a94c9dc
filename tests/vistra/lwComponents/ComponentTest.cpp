/*
 * Tests the base of the lightweight components and its simple kinds. It covers the defaults and
 * chained flag setters of Component, Label's preferred size from its text and margins, the font
 * lookup up the parent chain, and Button's clicks and selected colour. It also covers
 * GroupSelectable's deselection of the other members, border painting, the toString forms of each
 * kind, and Spacer. The paint helper draws one component onto a white image through XPainter so
 * the tests can read pixel colours.
 */
#include "LWTestKit.h"

#include "qel/vistra/lw/GroupSelectable.h"

#include <QFontMetrics>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace {

using qel::LW::Button;
using qel::LW::Component;
using qel::LW::Label;
using qel::LW::Panel;
using qel::LW::Spacer;

// Draws c alone onto a white ARGB image; the painter is ended before returning so that the image
// holds the finished drawing.
QImage paint(Component &c, QSize size)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(Qt::white);
    qel::XPainter painter(&img);
    c.draw(painter);
    painter.end();
    return img;
}

TEST(LWComponent, DefaultsAndFlags)
{
    Component c;
    EXPECT_TRUE(c.is_visible());
    EXPECT_FALSE(c.is_can_grow_width() || c.is_can_grow_height() || c.is_hoover() || c.is_selectable()
        || c.is_selected());
    EXPECT_TRUE(c.bounds().isNull());
    // Defaults to margins of 10 on every side and a preferred size of 20x20.
    EXPECT_EQ(c.margins(), QMargins(10, 10, 10, 10));
    EXPECT_EQ(c.parent(), nullptr);
    EXPECT_TRUE(c.eatsMouseEvents());
    EXPECT_FALSE(c.isPanel());
    EXPECT_EQ(c.prefSize(), QSize(20, 20));
    EXPECT_EQ(c.type(), QStringLiteral("Component"));
    EXPECT_EQ(c.toString(), QStringLiteral("Component"));
    EXPECT_EQ(c.qelType(), QStringLiteral("NameAble"));
    // Setters chain and touch their own bit only.
    EXPECT_EQ(c.set_selectable(true)->set_selected(true)->set_visible(false), &c);
    EXPECT_TRUE(c.is_selectable() && c.is_selected() && !c.is_visible());
    c.set_selected(false);
    EXPECT_TRUE(c.is_selectable());
    EXPECT_EQ(c.setName(QStringLiteral("n")), &c);
    EXPECT_EQ(c.getName(), QStringLiteral("n"));
    EXPECT_FALSE(Component::isDebug());
    // The debug flag is static and shared by all components, so it is switched back off to leave
    // later tests unaffected.
    Component::setDebug(true);
    EXPECT_TRUE(Component::isDebug());
    Component::setDebug(false);
}

TEST(LWComponent, LabelSizeIsTheTextRectanglePlusMargins)
{
    Label empty;
    empty.setFont(pinnedFont());
    // Empty text still gets the default label margins: 12 across and 8 down, over a text rectangle
    // of size 0.
    EXPECT_EQ(empty.prefSize(), QSize(12, 8));

    const QFontMetrics fm(pinnedFont());
    for (const QString &text : {QStringLiteral("grid"), QStringLiteral("+"), QStringLiteral("1234.5, -67.8")}) {
        Label label(text);
        label.setFont(pinnedFont());
        // The text rectangle sits at the origin, as wide as the text's horizontal advance and as
        // tall as its bounding box.
        EXPECT_EQ(label.bounding_rect_text(), QRect(0, 0, fm.horizontalAdvance(text), fm.boundingRect(text).height()));
        EXPECT_EQ(label.prefSize(),
            QSize(fm.horizontalAdvance(text) + 12, fm.boundingRect(text).height() + 8))
            << text.toStdString();
        label.setArgs(text, QMargins(1, 2, 3, 4));
        // With margins 1,2,3,4 the additions become left + right = 1 + 3 = 4 and top + bottom = 2
        // + 4 = 6.
        EXPECT_EQ(label.prefSize(), QSize(fm.horizontalAdvance(text) + 4, fm.boundingRect(text).height() + 6));
    }
}

TEST(LWComponent, FontComesFromTheNearestAncestorElseTheMonoFallback)
{
    Panel outer;
    Panel inner;
    outer.add(&inner);
    Label label(QStringLiteral("x"));
    inner.add(&label);

    // Stdout is captured because the fallback prints a line on each call; the two font() calls
    // must print exactly two lines.
    testing::internal::CaptureStdout();
    const QFont fallback = label.font();
    label.font();
    const std::string out = testing::internal::GetCapturedStdout();
    // With no font anywhere up the chain, the fallback is a mono font of 14 pixels.
    EXPECT_EQ(fallback.pixelSize(), 14);
    size_t lines = 0;
    for (size_t pos = out.find("Component::font, return standard mono font 14"); pos != std::string::npos;
         pos = out.find("Component::font, return standard mono font 14", pos + 1))
        ++lines;
    EXPECT_EQ(lines, 2u) << out;

    QFont big(QStringLiteral("DejaVu Sans"));
    big.setPixelSize(20);
    // A font on the outer panel reaches the label through inner; setting one on inner then wins
    // because it is nearer.
    outer.setFont(big);
    EXPECT_EQ(label.font().pixelSize(), 20);
    inner.setFont(pinnedFont());
    EXPECT_EQ(label.font().pixelSize(), 14);
    QFont points(QStringLiteral("DejaVu Sans"), 9);
    // The label's own font wins over its ancestors' fonts, and a point-sized font is kept as set.
    label.setFont(points);
    EXPECT_EQ(label.font().pointSize(), 9);
    // Sizes of 5 and below count as "not set".
    QFont tiny(QStringLiteral("DejaVu Sans"));
    tiny.setPixelSize(5);
    label.setFont(tiny);
    // The 5-pixel font counts as unset, so the lookup goes on to inner's 14-pixel font.
    EXPECT_EQ(label.font().pixelSize(), 14);
}

TEST(LWComponent, SelectableButtonTogglesOnEveryClickAndPaintsItsSelectedColour)
{
    Button b(QStringLiteral("grid"));
    b.setFont(pinnedFont());
    b.setBounds(QRect(QPoint(0, 0), b.prefSize()));
    int fired = 0;
    b.listenerClicked += [&fired] { ++fired; };

    b.clicked();
    EXPECT_FALSE(b.is_selected()); // not selectable: clicks only fire
    b.set_selectable(true);
    b.clicked();
    EXPECT_TRUE(b.is_selected());
    // Pixel (1,1) lies inside the button's bounds; a selected button fills with #2F6B32.
    EXPECT_EQ(paint(b, QSize(60, 40)).pixelColor(1, 1), QColor(QStringLiteral("#2F6B32")));
    b.clicked();
    EXPECT_FALSE(b.is_selected());
    // The listener fires on all three clicks, whether the button was selectable or not.
    EXPECT_EQ(fired, 3);

    // Unselected: the background over white; hovered: the hover colour.
    const QColor plain = paint(b, QSize(60, 40)).pixelColor(1, 1);
    b.set_hoover(true);
    const QColor hover = paint(b, QSize(60, 40)).pixelColor(1, 1);
    EXPECT_NE(plain, hover);
    EXPECT_GT(hover.red(), hover.green());
    b.set_selected(true);
    // The selected colour wins over the hover colour.
    EXPECT_EQ(paint(b, QSize(60, 40)).pixelColor(1, 1), QColor(QStringLiteral("#2F6B32")));
}

TEST(LWComponent, GroupDeselectsEveryOtherMember)
{
    Button a(QStringLiteral("a"));
    Button b(QStringLiteral("b"));
    Label c(QStringLiteral("c"));
    std::vector<Component *> reported;
    {
        // The group lives in this block so that its destruction can be checked afterwards.
        qel::LW::GroupSelectable group;
        EXPECT_EQ(group.add(&a), &a);
        group.add(&b);
        group.add(&c);
        group.listenerSelected += [&reported](Component *x) { reported.push_back(x); };
        a.set_selectable(true);
        b.set_selectable(true);
        c.set_selected(true); // not selectable, selected all the same

        // A click selects the member if it is selectable and deselects every other member,
        // including c, which was selected without being selectable.
        a.clicked();
        EXPECT_TRUE(a.is_selected());
        EXPECT_FALSE(b.is_selected());
        EXPECT_FALSE(c.is_selected());
        b.clicked();
        EXPECT_FALSE(a.is_selected());
        EXPECT_TRUE(b.is_selected());
        // Clicking c, which is not selectable, clears b and leaves c unselected, yet c is still
        // reported to the listener.
        c.clicked();
        EXPECT_FALSE(b.is_selected());
        EXPECT_FALSE(c.is_selected());
        EXPECT_EQ(reported, (std::vector<Component *>{&a, &b, &c}));
        EXPECT_EQ(group.members().size(), 3u);
    }
    // The group is gone: a member's click no longer reaches it.
    a.clicked();
    EXPECT_EQ(reported.size(), 3u);
}

TEST(LWComponent, BorderWidthTwoDrawsATwoPixelOutline)
{
    Label label(QString{});
    label.setFont(pinnedFont());
    // A 2-pixel blue solid border, measured in the image below.
    label.setArgs(QColor(Qt::white), QColor(Qt::black), QColor(Qt::blue), 2, Qt::SolidLine);
    label.setBounds(QRect(10, 10, 40, 30));
    const QImage img = paint(label, QSize(60, 50));
    // The outline is centred on the edge x = 10: pixels 9 and 10 are blue, 8 and 11 are not.
    const int y = 25;
    EXPECT_EQ(img.pixelColor(9, y), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(10, y), QColor(Qt::blue));
    EXPECT_NE(img.pixelColor(8, y), QColor(Qt::blue));
    EXPECT_NE(img.pixelColor(11, y), QColor(Qt::blue));
    // The top edge y = 10 behaves the same: rows 9 and 10 are blue, row 11 is not.
    EXPECT_EQ(img.pixelColor(30, 9), QColor(Qt::blue));
    EXPECT_EQ(img.pixelColor(30, 10), QColor(Qt::blue));
    EXPECT_NE(img.pixelColor(30, 11), QColor(Qt::blue));

    // A border width of 0 draws no outline.
    label.setWBorder(0);
    EXPECT_NE(paint(label, QSize(60, 50)).pixelColor(10, y), QColor(Qt::blue));
}

TEST(LWComponent, TextForms)
{
    Label named(QStringLiteral("t"));
    named.setName(QStringLiteral("info"));
    named.setBounds(QRect(0, 0, 30, 20));
    Label texted(QStringLiteral("Info"));
    texted.setBounds(QRect(0, 0, 30, 20));
    Button bnamed(QStringLiteral("+"));
    bnamed.setName(QStringLiteral("plus"));
    Button btexted(QStringLiteral("+"));
    Spacer snamed;
    snamed.setName(QStringLiteral("gap"));
    Panel pnamed;
    pnamed.setName(QStringLiteral("row"));
    HostView host;
    qel::LW::ContentPanel cp(&host);

    // Named components print type@name; unnamed labels and buttons print their type and quoted
    // text. Label, Button and Spacer add the size of their bounds, and panels do not. Heap
    // components with neither name nor text print only their type.
    const std::pair<const Component *, const char *> rows[] = {
        {&named, "Label@info, size:30,20"},
        {&texted, "Label 'Info', size:30,20"},
        {new Label, "Label"},
        {&bnamed, "Button@plus, size:0,0"},
        {&btexted, "Button '+', size:0,0"},
        {&snamed, "Spacer@gap, size:0,0"},
        {new Spacer, "Spacer"},
        {&pnamed, "Panel@row"},
        {new Panel, "Panel"},
        {&cp, "ContentPanel"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.first->toString(), QString::fromLatin1(row.second));
    // Frees the three components allocated in the table, picked by index.
    delete rows[2].first;
    delete rows[6].first;
    delete rows[8].first;
    cp.setName(QStringLiteral("ctl"));
    EXPECT_EQ(cp.toString(), QStringLiteral("ContentPanel@ctl"));

    // A mouse event with no target prints empty braces and then its local position.
    EXPECT_EQ(qel::LW::LWMouseEvent(nullptr, QPoint(3, 4), 4).toString(), QStringLiteral("{}, local pos:3,4"));
}

TEST(LWComponent, SpacerGrowsAndIsTransparent)
{
    Spacer s;
    // A spacer grows both ways by default, has no margins and lets mouse events through.
    EXPECT_TRUE(s.is_can_grow_width() && s.is_can_grow_height());
    EXPECT_EQ(s.margins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(s.prefSize(), QSize(10, 10));
    EXPECT_FALSE(s.eatsMouseEvents());
    // setArgs sets the width and height grow flags in that order.
    s.setArgs(false, true);
    EXPECT_FALSE(s.is_can_grow_width());
    EXPECT_TRUE(s.is_can_grow_height());
    s.setBounds(QRect(0, 0, 20, 20));
    // Drawing leaves the white background untouched.
    EXPECT_EQ(paint(s, QSize(30, 30)).pixelColor(5, 5), QColor(Qt::white));
}

} // namespace
