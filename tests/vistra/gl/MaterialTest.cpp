/*
 * Checks the Material table: the built-in named materials, createMat from text, and the ten-float
 * createMat. The text form repairs bad numbers, logs them and stores the result. The ten-float
 * form builds a material without storing it. Named materials live in one process-wide map, so
 * entries made here persist and the size is checked as a lower bound.
 */
#include "qel/vistra/Material.h"
#include "kit/LogCapture.h"

#include <gtest/gtest.h>

#include <vector>

using qel::Color4;
using qel::Material;

namespace {

TEST(MaterialTable, HoldsTheClassicMaterials)
{
    // The 24 built-in names, each looked up by reference.
    const char *const names[] = {"emerald", "jade", "obsidian", "pearl", "ruby", "turquoise", "brass", "bronze",
        "chrome", "copper", "gold", "silver", "black-plastic", "cyan-plastic", "green-plastic", "red-plastic",
        "white-plastic", "yellow-plastic", "black-rubber", "cyan-rubber", "green-rubber", "red-rubber", "white-rubber",
        "yellow-rubber"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        const Material &m = Material::getMaterialRefByName(QString::fromLatin1(name));
        EXPECT_TRUE(m.isValid());
        // Every built-in has ambient alpha 1, unlike Color4's named colours.
        EXPECT_EQ(m.ambient.getAlpha(), 1.0f);
        EXPECT_TRUE(m.emission.isSame(Color4(0.0f, 0.0f, 0.0f, 1.0f)));
    }
    EXPECT_GE(Material::getMaterialMap().size(), 24u);
    EXPECT_FLOAT_EQ(Material::chrome.shininess, 76.8f);
    EXPECT_TRUE(Material::chrome.toString().endsWith(QStringLiteral(" - 76.8")));
    // toString writes each colour as four two-place values and ends with the shininess after " -
    // ".
    EXPECT_TRUE(Material::chrome.toString().startsWith(QStringLiteral("[0.25, 0.25, 0.25, 1.00] - [0.40, 0.40")));
    EXPECT_TRUE(Material::black_plastic.isSame(Material::getMaterialRefByName(QStringLiteral("black-plastic"))));
    EXPECT_FLOAT_EQ(Material::yellow_rubber.specular.getBlue(), 0.04f);

    EXPECT_FALSE(Material::getMaterialByName(QStringLiteral("no-such")).isValid());
    // INVALID carries the name INVALID.
    EXPECT_EQ(Material::INVALID.getName(), QStringLiteral("INVALID"));
    // A default Material has shininess 0.
    EXPECT_EQ(Material().shininess, 0.0f);
}

TEST(MaterialTable, CreateMatRepairsBadNumbers)
{
    kit::LogCapture log;
    struct Row
    {
        const char *name;
        const char *text;
        float ambientRed;
        float diffuseGreen;
        float shininess;
        const char *logged; // empty: nothing logged
    };
    // The text holds ten numbers: ambient, diffuse and specular red, green and blue, then
    // shininess times 128 (0.5 gives 64). A colour value out of 0..1 or not a number becomes 1: 2,
    // -0.5, "x", and "abc" in the diffuse green place. A missing value counts as 1, so empty text
    // gives shininess 128. Extra values are ignored. An out-of-range shininess is logged scaled
    // (2.5 gives 320) and stored as 80.
    const Row rows[] = {
        {"testRedTwo", "2 0 0 0 0 0 0 0 0 0.5", 1.0f, 0.0f, 64.0f, "Material::createMat, r:2.000000 outta range"},
        {"testShiny", "0 0 0 0 0 0 0 0 0 2.5", 0.0f, 0.0f, 80.0f,
            "Material::createMat, shininess '320.000000' outta range"},
        {"testShort", "0.5;0.5", 0.5f, 1.0f, 128.0f, ""},
        {"testWords", "x 0 0 0 abc 0 0 0 0 0 7 7 7", 1.0f, 1.0f, 0.0f, ""},
        {"testNegative", "0 0 0 0 -0.5 0 0 0 0 -1", 0.0f, 1.0f, 80.0f, "Material::createMat, g:-0.500000 outta range"},
        {"testEmpty", "", 1.0f, 1.0f, 128.0f, ""},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // createMat stores the result in the map under the name and returns an equal copy.
        const Material m = Material::createMat(row.name, row.text);
        const Material &stored = Material::getMaterialRefByName(QString::fromLatin1(row.name));
        EXPECT_TRUE(m.isSame(stored));
        EXPECT_FLOAT_EQ(stored.ambient.getRed(), row.ambientRed);
        EXPECT_FLOAT_EQ(stored.diffuse.getGreen(), row.diffuseGreen);
        EXPECT_FLOAT_EQ(stored.shininess, row.shininess);
        // The text carries no alpha, and ambient alpha stays 1.
        EXPECT_EQ(stored.ambient.getAlpha(), 1.0f);
        if (row.logged[0]) {
            EXPECT_TRUE(log.contains(QString::fromLatin1(row.logged)))
                << log.texts().join(QLatin1Char('\n')).toStdString();
        }
    }
    // A name already there: the old entry, nothing parsed.
    const Material again = Material::createMat("testRedTwo", "0 0 0 0 0 0 0 0 0 0");
    // Still 64, from the first testRedTwo row.
    EXPECT_FLOAT_EQ(again.shininess, 64.0f);
}

TEST(MaterialTable, TenFloatFormKeepsShininessAndTableAlone)
{
    const std::size_t before = Material::getMaterialMap().size();
    // With ten floats nothing is parsed: shininess 5 is kept without the 128 factor, and specular
    // gets alpha 1.
    const Material m = Material::createMat("testTen", 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 5.0f);
    // The map size is unchanged, because this form does not store.
    EXPECT_EQ(Material::getMaterialMap().size(), before);
    EXPECT_FALSE(Material::hasMaterial(QStringLiteral("testTen")));
    EXPECT_EQ(m.shininess, 5.0f);
    EXPECT_TRUE(m.specular.isSame(Color4(0.7f, 0.8f, 0.9f, 1.0f)));
    EXPECT_EQ(m.getName(), QStringLiteral("testTen"));

    Material other = m;
    EXPECT_TRUE(other.isSame(m));
    other.setName(QStringLiteral("otherName"));
    // isSame includes the name, so renaming a copy makes it differ.
    EXPECT_FALSE(other.isSame(m));
}

} // namespace
