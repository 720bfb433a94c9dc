/*
 * Checks that SearchHistory keeps its three lists, their current indexes and the scope index in a
 * window's qel::XNode. toNode writes three records below "SearchHistory", and fromNode reads them
 * back, also after the node has passed through its text form. The other tests read a node with no
 * records and a node with a damaged list.
 */
#include "win/SearchHistory.h"

#include "kit/PrintQString.h"
#include "qel/XNode.h"


#include <gtest/gtest.h>

#include <memory>

using sorvik::SearchHistory;

namespace {

std::unique_ptr<qel::XNode> windowNode()
{
    auto node = std::make_unique<qel::XNode>();
    node->setType(QStringLiteral("Window"));
    return node;
}

} // namespace

TEST(SearchHistoryStore, RoundTripThroughTheDocumentText)
{
    SearchHistory saved;
    // The third pattern holds commas, a semicolon, quotes, angle brackets and an ampersand. It
    // must come back as one unchanged entry, not split or altered by the text form.
    saved.patterns = QStringList{QStringLiteral("*.txt"), QStringLiteral("*.md"), QStringLiteral("a, b; \"c\" <d> & e")};
    saved.patternIndex = 1;
    saved.notPatterns = QStringList{QStringLiteral("*.o")};
    saved.notPatternIndex = 0;
    // Non-ASCII text in the contents list goes through the same round trip.
    saved.contents = QStringList{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("Grüße & 日本")};
    saved.contentIndex = 2;
    saved.scopeIndex = 2;
    auto node = windowNode();
    saved.toNode(node.get());

    // The stored form: three records by element type below SearchHistory.
    const qel::XNode *history = node->query(QStringLiteral("SearchHistory"));
    ASSERT_NE(history, nullptr);
    const qel::XNode *content = node->query(QStringLiteral("SearchHistory/Content"));
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(content->getInt(QStringLiteral("scopeIndex"), -1), 2);
    EXPECT_EQ(content->get_string_array(QStringLiteral("pattern")), saved.contents);
    ASSERT_NE(node->query(QStringLiteral("SearchHistory/PatternFile")), nullptr);
    ASSERT_NE(node->query(QStringLiteral("SearchHistory/NPatternFile")), nullptr);

    // The node is saved to text and parsed again, so the check covers the text form and not only
    // the node in memory.
    std::unique_ptr<qel::XNode> reread(qel::XNode::parseString(qel::XNode::saveNodeToString(node.get())));
    ASSERT_NE(reread, nullptr);
    SearchHistory back;
    back.fromNode(reread.get(), 0);
    EXPECT_EQ(back.patterns, saved.patterns);
    EXPECT_EQ(back.patternIndex, 1);
    EXPECT_EQ(back.notPatterns, saved.notPatterns);
    EXPECT_EQ(back.notPatternIndex, 0);
    EXPECT_EQ(back.contents, saved.contents);
    EXPECT_EQ(back.contentIndex, 2);
    EXPECT_EQ(back.scopeIndex, 2);
}

TEST(SearchHistoryStore, FirstStartGivesEmptyListsAndTheConfiguredScope)
{
    auto node = windowNode();
    SearchHistory history;
    // These stale values must be replaced, not kept, when the node holds no records.
    history.patterns = QStringList{QStringLiteral("stale")};
    history.patternIndex = 4;
    history.fromNode(node.get(), 0);
    EXPECT_TRUE(history.patterns.isEmpty());
    EXPECT_TRUE(history.notPatterns.isEmpty());
    EXPECT_TRUE(history.contents.isEmpty());
    EXPECT_EQ(history.patternIndex, 0);
    EXPECT_EQ(history.scopeIndex, 0);
    // The records exist afterwards, as the window's node expects.
    EXPECT_NE(node->query(QStringLiteral("SearchHistory/Content")), nullptr);
}

TEST(SearchHistoryStore, DamagedListReadsAsFarAsItIsWhole)
{
    auto node = windowNode();
    qel::XNode *pattern = node->getCreateNode(QStringLiteral("SearchHistory"))->getCreateNode(QStringLiteral("PatternFile"));
    // A count of a million texts in a block that holds none.
    pattern->setString(QStringLiteral("pattern"), QStringLiteral("QEIPAAAAAAA="));
    // The current index is not a number, and the check below expects it to read as 0.
    pattern->setString(QStringLiteral("currIndex"), QStringLiteral("x"));
    SearchHistory history;
    history.fromNode(node.get(), 1);
    // No part of the list is whole, so nothing of it is read.
    EXPECT_TRUE(history.patterns.isEmpty());
    EXPECT_EQ(history.patternIndex, 0);
}
