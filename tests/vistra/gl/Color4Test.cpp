/*
 * Checks Color4's named colour table and its value forms: lookups by name and by value,
 * createColor's refusal of duplicates and out-of-range input, packed 32-bit and QColor
 * conversions, and comparison, text and validity. The table is process-wide, so the entries added
 * here (all named with a "test" prefix) stay for later tests. That is why the count is checked as
 * a lower bound.
 */
#include "qel/vistra/Color4.h"
#include "kit/LogCapture.h"
#include "qel/GMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using qel::Color4;

namespace {

// Compares all four channels with EXPECT_FLOAT_EQ, which allows a few units in the last place, so
// derived values such as 128/255.0f match however the class computes them.
void expectComponents(const Color4 &c, float r, float g, float b, float a)
{
    EXPECT_FLOAT_EQ(c.getRed(), r);
    EXPECT_FLOAT_EQ(c.getGreen(), g);
    EXPECT_FLOAT_EQ(c.getBlue(), b);
    EXPECT_FLOAT_EQ(c.getAlpha(), a);
}

TEST(Color4Table, HoldsTheNamedColoursWithAlphaZero)
{
    std::vector<QString> names;
    // getKeyArray fills the list and returns the count; the two are checked to agree.
    const int count = Color4::getKeyArray(names);
    // Other tests may add entries; the 28 named ones are always there, in name order.
    ASSERT_GE(count, 28);
    EXPECT_EQ(int(names.size()), count);
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    for (const char *name : {"white", "black", "cyan", "gray", "tomato", "darkGoldenrod1", "mistyRose"}) {
        SCOPED_TRACE(name);
        // getColorRefByName returns a reference into the table, so the name and alpha seen are the
        // stored ones.
        const Color4 &c = Color4::getColorRefByName(QString::fromLatin1(name));
        EXPECT_TRUE(c.isValid());
        // The named colours are stored with alpha 0, not 1; drawing them opaque needs alpha set by
        // the caller.
        EXPECT_EQ(c.getAlpha(), 0.0f);
        EXPECT_EQ(c.getName(), QString::fromLatin1(name));
    }
    // Gray is 128 of 255 per channel, about 0.502.
    expectComponents(Color4::getColorByName(QStringLiteral("gray")), 128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 0.0f);
    // The stored cyan has a blue channel of 25 of 255, not 0.
    expectComponents(Color4::cyan, 0.0f, 1.0f, 25 / 255.0f, 0.0f);
    EXPECT_TRUE(Color4::white.isSame(Color4::getColorRefByName(QStringLiteral("white"))));
    EXPECT_EQ(Color4::white.getName(), QStringLiteral("white"));

    // An unknown name yields an invalid copy rather than an error.
    const Color4 unknown = Color4::getColorByName(QStringLiteral("no-such-colour"));
    EXPECT_FALSE(unknown.isValid());
    // An empty name returns the address of the shared INVALID object itself, not a copy.
    EXPECT_EQ(&Color4::getColorRefByName(QString()), &Color4::INVALID);
    // INVALID is marked by GMath::MIN_FLOAT in red.
    EXPECT_EQ(Color4::INVALID.getRed(), qel::GMath::MIN_FLOAT);
}

TEST(Color4Table, CreateColorRefusesDuplicatesAndOutOfRangeComponents)
{
    // LogCapture collects the log lines written while it lives, so each refusal is checked by its
    // text.
    kit::LogCapture log;
    // A duplicate name returns the stored tomato unchanged; the given components are ignored.
    const Color4 existing = Color4::createColor(QStringLiteral("tomato"), 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_TRUE(existing.isSame(Color4::tomato));
    EXPECT_TRUE(log.contains(QStringLiteral("Color4::createMat, 'tomato' already in map")));

    // Green 1.5 lies outside 0..1, so nothing is stored and the result is invalid.
    const Color4 bad = Color4::createColor(QStringLiteral("testBadGreen"), 0.5f, 1.5f, 0.5f, 0.5f);
    EXPECT_FALSE(bad.isValid());
    EXPECT_FALSE(Color4::hasColor(QStringLiteral("testBadGreen")));
    EXPECT_TRUE(log.contains(QStringLiteral("Color4::createMat, g:1.5")));

    // NaN and infinity are refused like any other out-of-range component.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(Color4::createColor(QStringLiteral("testNaN"), nan, 0, 0, 0).isValid());
    EXPECT_FALSE(
        Color4::createColor(QStringLiteral("testInf"), 0, 0, 0, std::numeric_limits<float>::infinity()).isValid());
    EXPECT_FALSE(Color4::hasColor(QStringLiteral("testNaN")));

    // A new entry is kept; a reference taken before later insertions stays valid.
    const Color4 &added = Color4::getColorRefByName(
        Color4::createColor(QStringLiteral("testAdded"), 0.25f, 0.5f, 0.75f, 1.0f).getName());
    // Inserting after the reference was taken checks that the table does not move existing
    // entries.
    Color4::createColor(QStringLiteral("testAddedLater"), 0.0f, 0.0f, 0.0f, 0.0f);
    expectComponents(added, 0.25f, 0.5f, 0.75f, 1.0f);
}

TEST(Color4Table, NameFromColourMatchesComponentsOnly)
{
    // Alpha 0 matches the stored tomato, whose alpha is 0.
    const Color4 copy(Color4::tomato.getRed(), Color4::tomato.getGreen(), Color4::tomato.getBlue(), 0.0f);
    EXPECT_EQ(Color4::getNameFromColor(copy), QStringLiteral("tomato"));
    // No entry holds these components, so the name is empty.
    EXPECT_EQ(Color4::getNameFromColor(Color4(0.123f, 0.456f, 0.789f, 0.5f)), QString());
}

TEST(Color4Value, PackedFormsAndQtForms)
{
    const std::uint32_t packed = 0x80FF0000u;
    // The constructor reads red from the lowest byte and blue from the third. For 0x80FF0000 that
    // gives red 0 and blue 0xFF = 1, and alpha comes out 1 although the top byte is 0x80.
    expectComponents(Color4(packed), 0.0f, 0.0f, 1.0f, 1.0f);
    Color4 assigned;
    // Assignment from an integer follows the same rule: low byte 0xFF gives red 1.
    assigned = 0x000000FFu;
    expectComponents(assigned, 1.0f, 0.0f, 0.0f, 1.0f);
    // createColor does take the top byte: 0x80 = 128 gives alpha 128/255.
    expectComponents(Color4::createColor(QStringLiteral("testPacked"), packed), 0.0f, 0.0f, 1.0f, 128 / 255.0f);

    // getRed reads the lowest byte and getBlue the third, so 0xFF010203 reads back as red 3 and
    // blue 1.
    const std::uint32_t rgb = qel::fromRGB(1, 2, 3);
    EXPECT_EQ(rgb, 0xFF010203u);
    EXPECT_EQ(qel::getRed(rgb), 3u);
    EXPECT_EQ(qel::getGreen(rgb), 2u);
    EXPECT_EQ(qel::getBlue(rgb), 1u);
    EXPECT_EQ(qel::getAlpha(rgb), 255u);
    EXPECT_FLOAT_EQ(qel::getAlphaF(rgb), 1.0f);

    // from_Color4 carries the float channels into a QColor; the tolerance allows for QColor's
    // integer storage.
    const QColor q = Color4::from_Color4(Color4(1.0f, 0.5f, 0.0f, 0.25f));
    EXPECT_NEAR(q.greenF(), 0.5, 1e-4);
    EXPECT_NEAR(q.alphaF(), 0.25, 1e-4);
    expectComponents(Color4::from_QColor(QColor(Qt::red)), 1.0f, 0.0f, 0.0f, 1.0f);
    // Integer components are divided by 255: 51/255 = 0.2.
    expectComponents(Color4(255, 0, 51, 255), 1.0f, 0.0f, 0.2f, 1.0f);
    // The copy-with-alpha form keeps red's colour channels and replaces only alpha.
    expectComponents(Color4(Color4::red, 0.5f), 1.0f, 0.0f, 0.0f, 0.5f);
}

TEST(Color4Value, SameTextAndValidity)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // isSame compares components only, so a named and an unnamed colour with equal values match.
    EXPECT_TRUE(Color4(0.1f, 0.2f, 0.3f, 0.4f).isSame(Color4(QStringLiteral("x"), 0.1f, 0.2f, 0.3f, 0.4f)));
    // NaN is unequal to itself, so two NaN colours are not the same.
    EXPECT_FALSE(Color4(nan, 0.0f, 0.0f, 0.0f).isSame(Color4(nan, 0.0f, 0.0f, 0.0f)));
    EXPECT_FALSE(Color4(0.1f, 0.2f, 0.3f, 0.4f) == Color4(0.1f, 0.2f, 0.3f, 0.5f));
    // toString rounds each channel to two places: 0.125 prints as 0.13.
    EXPECT_EQ(Color4(0.125f, 1.0f, 0.0f, 0.5f).toString(), QStringLiteral("[0.13, 1.00, 0.00, 0.50]"));
    Color4 c;
    // A default colour is opaque black.
    expectComponents(c, 0.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(c.isValid());
    c.setInValid();
    EXPECT_FALSE(c.isValid());
    // The average leaves alpha out: (0.3 + 0.6 + 0.9) / 3 = 0.6.
    EXPECT_FLOAT_EQ(Color4(0.3f, 0.6f, 0.9f, 0.0f).getRGBAverage(), 0.6f);
}

} // namespace
