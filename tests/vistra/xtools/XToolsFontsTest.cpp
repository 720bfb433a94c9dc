/*
 * Checks the font helpers of XTools on plain Qt widgets: reading size and weight, setting size,
 * weight and slant without switching the font's unit, resizing a font by a delta, recognising a
 * monospace font, and ending the process on a null widget. Each test builds its own widgets, so no
 * state passes from one test to the next.
 */
#include "kit/PrintQString.h"

#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QLabel>
#include <QPushButton>

using qel::XTools;

namespace {

// Builds a font sized in pixels, so pointSize() of the result reads -1; the tests use it to check
// that the helpers keep pixel units.
QFont pixelFont(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixels);
    return font;
}

TEST(XToolsFonts, SizeAndWeightOfAWidget)
{
    QLabel label;
    label.setFont(QFont(QStringLiteral("DejaVu Sans"), 13));
    // A point-sized font gives back its point size, 13, and not the second argument.
    EXPECT_EQ(XTools::fontSize(&label, 99), 13);
    label.setFont(pixelFont(17));
    // A pixel-sized font gives back its pixel size, 17.
    EXPECT_EQ(XTools::fontSize(&label, 99), 17);
    EXPECT_EQ(XTools::fontWeight(&label), QFont::Normal);
    label.setFont(QFont(QStringLiteral("DejaVu Sans"), 10, QFont::Bold));
    EXPECT_EQ(XTools::fontWeight(&label), QFont::Bold);
}

TEST(XToolsFonts, SetSizeKeepsTheUnit)
{
    QLabel pixels;
    pixels.setFont(pixelFont(12));
    // Expected: 12 pixels become 20 pixels while pointSize stays -1, so the unit is not switched
    // to points.
    XTools::setFontSize(&pixels, 20, false);
    EXPECT_EQ(pixels.font().pixelSize(), 20);
    EXPECT_EQ(pixels.font().pointSize(), -1);

    QLabel points;
    QFont italic(QStringLiteral("DejaVu Sans"), 9);
    italic.setItalic(true);
    italic.setUnderline(true);
    points.setFont(italic);
    XTools::setFontSize(&points, 20, false);
    EXPECT_EQ(points.font().pointSize(), 20);
    EXPECT_EQ(points.font().family(), "DejaVu Sans");
    // A new font: slant and underline are not carried over.
    EXPECT_FALSE(points.font().italic());
    EXPECT_FALSE(points.font().underline());
}

TEST(XToolsFonts, WeightAndSlant)
{
    QLabel label;
    label.setFont(pixelFont(15));
    // Bold is set without touching the size: the pixel size 15 must survive.
    XTools::setFontWeightBold(&label, false);
    EXPECT_EQ(label.font().weight(), QFont::Bold);
    EXPECT_EQ(label.font().pixelSize(), 15);
    XTools::setFontWeightNormal(&label, false);
    EXPECT_EQ(label.font().weight(), QFont::Normal);
    XTools::setFontItalic(&label, false);
    EXPECT_TRUE(label.font().italic());
    EXPECT_EQ(label.font().pixelSize(), 15);

    label.setFont(QFont(QStringLiteral("DejaVu Sans"), 10, QFont::Normal));
    // addFontWeight adds to the current weight and clamps: Normal plus 13, then plus 500 stops at
    // 99, then minus 500 stops at 0.
    XTools::addFontWeight(&label, 13, false);
    EXPECT_EQ(label.font().weight(), QFont::Normal + 13);
    XTools::addFontWeight(&label, 500, false);
    EXPECT_EQ(label.font().weight(), 99);
    XTools::addFontWeight(&label, -500, false);
    EXPECT_EQ(label.font().weight(), 0);
}

TEST(XToolsFonts, RecursiveOnAWidgetThatIsNoPanelChangesItAlone)
{
    QLabel label;
    auto *inside = new QPushButton(QStringLiteral("inside"), &label);
    // Qt passes the font down by itself; what must not happen is a font set on the child.
    XTools::setFontWeightBold(&label, true);
    EXPECT_EQ(label.font().weight(), QFont::Bold);
    EXPECT_FALSE(inside->testAttribute(Qt::WA_SetFont));
    XTools::setFontRecursive(&label, QFont(QStringLiteral("DejaVu Serif"), 21));
    EXPECT_EQ(label.font().family(), "DejaVu Serif");
    EXPECT_FALSE(inside->testAttribute(Qt::WA_SetFont));
}

TEST(XToolsFonts, Resized)
{
    struct Row
    {
        QFont font;
        int delta;
        int points;
        int pixels;
    };
    QFont bold(QStringLiteral("DejaVu Sans Mono"), 12, QFont::Bold);
    // Each row holds a start font, a delta and the expected point and pixel sizes, with -1 for the
    // unit the font lacks. Point fonts move by the delta, 12+2=14 and 12-3=9. Pixel fonts of 64 or
    // more stay as they are (70 and 64), while smaller ones move (63+2=65, 20-4=16).
    const Row rows[] = {
        {QFont(QStringLiteral("DejaVu Sans"), 12), 2, 14, -1},
        {bold, -3, 9, -1},
        {pixelFont(70), 2, -1, 70},
        {pixelFont(64), 2, -1, 64},
        {pixelFont(63), 2, -1, 65},
        {pixelFont(20), -4, -1, 16},
    };
    for (const Row &row : rows) {
        const QFont resized = XTools::get_font_resized(row.font, row.delta);
        EXPECT_EQ(resized.pointSize(), row.points) << row.font.toString().toStdString();
        EXPECT_EQ(resized.pixelSize(), row.pixels) << row.font.toString().toStdString();
        // Family and weight must be kept in every row, the bold mono font included.
        EXPECT_EQ(resized.family(), row.font.family());
        EXPECT_EQ(resized.weight(), row.font.weight());
    }
}

TEST(XToolsFonts, MonoFont)
{
    // getMonoFont sizes in pixels: 14 here means pixelSize 14.
    const QFont mono = XTools::getMonoFont(14);
    EXPECT_EQ(mono.pixelSize(), 14);
    EXPECT_TRUE(XTools::isMonoFont(mono));
    // Only the style hint counts, not whether the face is fixed-pitch.
    QFont courier(QStringLiteral("DejaVu Sans Mono"));
    EXPECT_FALSE(XTools::isMonoFont(courier));
    courier.setStyleHint(QFont::Monospace);
    QLabel label;
    label.setFont(courier);
    EXPECT_TRUE(XTools::isMonoFont(&label));
}

TEST(XToolsFontsDeath, NullWidgetEndsTheProcess)
{
    // The threadsafe style runs the death statement in a fresh run of the test binary, which
    // matters once Qt has started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A null widget must end the process with exit code 1; the message is not checked.
    EXPECT_EXIT(XTools::fontSize(nullptr, 10), ::testing::ExitedWithCode(1), "");
}

} // namespace
