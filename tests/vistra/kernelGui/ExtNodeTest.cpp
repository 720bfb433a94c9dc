/*
 * Tests ExtNode's static helpers, which store colours and vectors on an XNode as text attributes
 * of float components. Writers separate the components with commas only. Readers also accept
 * blanks, set missing components to 0 and ignore extra ones. A colour with a component outside
 * 0..1 or a non-numeric component is read as an invalid QColor. The getSet variants write the
 * fallback only when the attribute is missing, and a null node ends the process.
 */
#include "qel/vistra/ExtNode.h"
#include "kit/LogCapture.h"
#include "qel/XNode.h"

#include <gtest/gtest.h>

#include <QStringList>

using qel::Color4;
using qel::ExtNode;

namespace {

// The attribute is split on commas and each piece is parsed, so values are compared without
// depending on how the floats are formatted; a piece that is not a number becomes 0.
QList<float> numbers(const qel::XNode &node, const QString &key)
{
    QList<float> out;
    for (const QString &piece : node.getString(key).split(QLatin1Char(',')))
        out.append(piece.toFloat());
    return out;
}

TEST(ExtNode, WritesFloatListsAndReadsThemBack)
{
    qel::XNode node;
    ExtNode::setQColor(&node, QStringLiteral("q"), QColor(Qt::red));
    EXPECT_FALSE(node.getString(QStringLiteral("q")).contains(QLatin1Char(' ')));
    // Qt::red is written as four components, alpha included: 1,0,0,1.
    EXPECT_EQ(numbers(node, QStringLiteral("q")), (QList<float>{1, 0, 0, 1}));
    EXPECT_EQ(ExtNode::getQColor(&node, QStringLiteral("q"), QColor()), QColor(Qt::red));

    ExtNode::setColor4(&node, QStringLiteral("c"), Color4(0.25f, 0.5f, 0.75f, 0.0f));
    EXPECT_TRUE(
        ExtNode::getColor4(&node, QStringLiteral("c"), Color4::INVALID).isSame(Color4(0.25f, 0.5f, 0.75f, 0.0f)));
    // A Color4 built from stored numbers carries no name.
    EXPECT_TRUE(ExtNode::getColor4(&node, QStringLiteral("c"), Color4::INVALID).getName().isEmpty());

    ExtNode::setVector2(&node, QStringLiteral("v2"), qel::Vector2(1.5f, -2.0f));
    const qel::Vector2 v2 = ExtNode::getVector2(&node, QStringLiteral("v2"), qel::Vector2(0, 0));
    EXPECT_EQ(v2.getX(), 1.5f);
    EXPECT_EQ(v2.getY(), -2.0f);
    ExtNode::setVector3(&node, QStringLiteral("v3"), qel::Vector3(1, 2, 3));
    EXPECT_EQ(ExtNode::getVector3(&node, QStringLiteral("v3"), qel::Vector3()).getZ(), 3.0f);
}

TEST(ExtNode, ReadsHandWrittenLists)
{
    kit::LogCapture log;
    qel::XNode node;
    node.setString(QStringLiteral("short"), QStringLiteral("1,2"));
    // "1,2" has only two components, so z becomes 0 and not the fallback's 9.
    const qel::Vector3 v = ExtNode::getVector3(&node, QStringLiteral("short"), qel::Vector3(9, 9, 9));
    EXPECT_EQ(v.getX(), 1.0f);
    EXPECT_EQ(v.getY(), 2.0f);
    EXPECT_EQ(v.getZ(), 0.0f);

    node.setString(QStringLiteral("blanks"), QStringLiteral("0.5 0.5 0.5 1"));
    // Blanks work as separators in place of commas.
    const QColor gray = ExtNode::getQColor(&node, QStringLiteral("blanks"), QColor());
    EXPECT_NEAR(gray.redF(), 0.5, 1e-4);
    EXPECT_DOUBLE_EQ(gray.alphaF(), 1.0);

    node.setString(QStringLiteral("long"), QStringLiteral("1,2,3,4,5"));
    // The extra components are ignored, and y comes from the second piece.
    EXPECT_EQ(ExtNode::getVector2(&node, QStringLiteral("long"), qel::Vector2(0, 0)).getY(), 2.0f);

    // Out-of-range or non-numeric components are no colour at all.
    for (const char *text : {"1.5,0,0,1", "nan,0,0,1", "-0.1 0 0 1"}) {
        SCOPED_TRACE(text);
        node.setString(QStringLiteral("bad"), QString::fromLatin1(text));
        // A bad colour gives an invalid QColor, not the blue fallback.
        EXPECT_FALSE(ExtNode::getQColor(&node, QStringLiteral("bad"), QColor(Qt::blue)).isValid());
    }
    EXPECT_TRUE(log.contains(QStringLiteral("ExtNode::getQColor, 'bad' has a component outside 0..1")));
}

TEST(ExtNode, GetSetWritesTheFallbackOnlyWhenMissing)
{
    kit::LogCapture log;
    qel::XNode node;
    const Color4 fallback(0.1f, 0.2f, 0.3f, 0.4f);
    // A plain get returns the fallback without writing it to the node.
    EXPECT_TRUE(ExtNode::getColor4(&node, QStringLiteral("col"), fallback).isSame(fallback));
    EXPECT_FALSE(node.hasAttribute(QStringLiteral("col")));

    // getSet writes the missing fallback as four comma-separated components and logs that the
    // attribute was missing.
    EXPECT_TRUE(ExtNode::getSetColor4(&node, QStringLiteral("col"), fallback).isSame(fallback));
    EXPECT_EQ(numbers(node, QStringLiteral("col")), (QList<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_TRUE(log.hasText(QStringLiteral("ExtNode::getSetColor4, no attribute 'col'")));
    // Present now: read, not overwritten.
    EXPECT_TRUE(ExtNode::getSetColor4(&node, QStringLiteral("col"), Color4::white).isSame(fallback));

    EXPECT_EQ(ExtNode::getSetQColor(&node, QStringLiteral("qc"), QColor(Qt::green)), QColor(Qt::green));
    EXPECT_EQ(ExtNode::getQColor(&node, QStringLiteral("qc"), QColor()), QColor(Qt::green));
    // Two "no attribute" lines were logged, one for col and one for qc. The second getSetColor4 on
    // col found the attribute and logged nothing.
    EXPECT_EQ(log.count(QStringLiteral("no attribute")), 2);
}

TEST(ExtNodeDeath, NullNodeEndsTheProcess)
{
    // The threadsafe style runs the death test in a freshly started copy of the test binary
    // instead of a fork of the running, threaded process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The call on a null node must end the process with exit code 1.
    EXPECT_EXIT(ExtNode::getColor4(nullptr, QStringLiteral("k"), Color4::white), ::testing::ExitedWithCode(1), "");
}

} // namespace
