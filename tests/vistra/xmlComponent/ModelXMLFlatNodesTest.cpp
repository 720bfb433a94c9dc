/*
 * Tests the flat row model that shows a node tree as a list of rows. Each row is an XMLFlatNode
 * tied to one XNode and carrying state flags, and the model's rows vector holds them in display
 * order. expand on a row inserts its direct children right after it, expand on a node unfolds the
 * ancestors that already have rows down to that node, lookups report bad input in the log, and
 * selection is set through the rows' flags. The fixture builds the same small tree for each test.
 */
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/LogMessage.h"
#include "qel/XNode.h"
#include "qel/vistra/ModelXMLFlatNodes.h"
#include "qel/vistra/XMLFlatNode.h"

#include <gtest/gtest.h>

#include <memory>

using qel::ModelXMLFlatNodes;
using qel::XMLFlatNode;
using qel::XNode;

namespace {

// R ( A ( A1, A2 ( D ( D1, D2 ) ) ), B ); every node's type is its letter.
class RowModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // R(A(A1, A2(D(D1, D2))), B); each node is created with its letter as its type.
        root.reset(XNode::createRoot("R"));
        XNode *a = root->createNode("A");
        a->createNode("A1");
        XNode *a2 = a->createNode("A2");
        XNode *d = a2->createNode("D");
        d->createNode("D1");
        d->createNode("D2");
        root->createNode("B");
    }

    // Paths are queried from the root, such as "A/A2/D".
    XNode *node(const QString &path) { return root->query(path); }

    // Row types in display order; because types are single letters the list reads like the visible
    // tree.
    QStringList shown() const
    {
        QStringList types;
        for (const XMLFlatNode *row : model.rows)
            types << row->node->getType();
        return types;
    }

    std::unique_ptr<XNode> root;
    ModelXMLFlatNodes model;
};

} // namespace

TEST_F(RowModel, UnfoldingInsertsTheChildrenRightAfterTheRow)
{
    model.addRow(root.get());
    // The first expand of R inserts only its direct children, and they stay collapsed until they
    // are unfolded themselves.
    model.expand(model.getAt(0));
    EXPECT_EQ(shown(), QStringList({"R", "A", "B"}));
    model.expand(model.getAtNode(node("A")));
    EXPECT_EQ(shown(), QStringList({"R", "A", "A1", "A2", "B"}));
    EXPECT_FALSE(model.getAtNode(node("A"))->isCollapsed());
    EXPECT_TRUE(model.getAtNode(node("A/A1"))->isCollapsed());

    // An unfolded row adds nothing; a leaf unfolds to nothing.
    model.expand(model.getAtNode(node("A")));
    model.expand(model.getAtNode(node("B")));
    EXPECT_EQ(shown(), QStringList({"R", "A", "A1", "A2", "B"}));
    // A leaf is marked unfolded even though it inserts no rows.
    EXPECT_FALSE(model.getAtNode(node("B"))->isCollapsed());
}

TEST_F(RowModel, UnfoldingDownToANode)
{
    model.addRow(root.get());
    model.expand(node("A/A2/D"));
    // expand on a node unfolds R, A, A2 and D, so the rows are R0, A1, A1 2, A2 3, D4, D1 5 and D2
    // 6.
    EXPECT_EQ(shown(), QStringList({"R", "A", "A1", "A2", "D", "D1", "D2", "B"}));
    EXPECT_EQ(model.indexOfNode(node("A/A2/D/D2")), 6);
    EXPECT_TRUE(model.getAtNode(node("A/A2/D/D1"))->isCollapsed());
}

TEST_F(RowModel, UnfoldingStopsAtAnAncestorWithoutRow)
{
    // A is the only row (the document is shown from A): R has none, so the walk ends at once.
    model.addRow(node("A"));
    model.expand(node("A/A2/D"));
    EXPECT_EQ(shown(), QStringList({"A"}));
    EXPECT_TRUE(model.getAt(0)->isCollapsed());

    // R is marked unfolded but its children have no rows: the walk stops at A.
    model.clearRows();
    model.addRow(root.get());
    // Only the flag is cleared; no child rows are inserted, so the walk finds no row for A.
    model.getAt(0)->setCollapsed(false);
    model.expand(node("A/A2/D"));
    EXPECT_EQ(shown(), QStringList({"R"}));
}

TEST_F(RowModel, LookupsAndTheirComplaints)
{
    model.addRow(root.get());
    model.expand(model.getAt(0));
    kit::LogCapture log;

    EXPECT_EQ(model.getAt(-1), nullptr);
    // getAt accepts 0 to count()-1; with three rows both -1 and 3 return null and log the bad
    // index.
    EXPECT_EQ(model.getAt(model.count()), nullptr);
    EXPECT_EQ(model.getAt(model.count() - 1)->node, node("B"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "ModelFlatNodes::getAt, index problem:-1"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "ModelFlatNodes::getAt, index problem:3"));

    log.clear();
    // A node whose parent is folded has no row, and that gives -1 without any log.
    EXPECT_EQ(model.indexOfNode(node("A/A1")), -1);
    EXPECT_TRUE(log.texts().isEmpty()) << "a node without row is no fault";

    XMLFlatNode foreign(node("A/A1"));
    // A row built outside the model is not in its list, so its index is -1, with a warning as for
    // null.
    EXPECT_EQ(model.indexOf(&foreign), -1);
    EXPECT_EQ(model.indexOf(nullptr), -1);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "ModelFlatNodes::indexOf, index == -1"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "ModelFlatNodes::indexOf, fNode == nullptr"));

    log.clear();
    model.expand(static_cast<XMLFlatNode *>(nullptr));
    model.expand(static_cast<XNode *>(nullptr));
    // Expanding a row that is not in the list inserts nothing and leaves its flag collapsed.
    model.expand(&foreign); // not in the list: nothing inserted
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "ModelFlatNodes::expand - fNode == nullptr"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "ModelFlatNodes::expand, nExpand == null"));
    EXPECT_EQ(shown(), QStringList({"R", "A", "B"}));
    EXPECT_TRUE(foreign.isCollapsed());
}

TEST_F(RowModel, RowStateBits)
{
    XMLFlatNode row(root.get());
    // A fresh row has only the collapsed state set, and its flag value is 2.
    EXPECT_EQ(row.flags.flags(), 2u);
    EXPECT_TRUE(row.isCollapsed());
    EXPECT_FALSE(row.isMouseOver() || row.isDragOver() || row.isSelected());
    row.setMouseOver(true);
    row.setDragOver(true);
    row.setSelected(true);
    row.setCollapsed(false);
    EXPECT_EQ(row.flags.flags(), 4u + 8u + 16u);
    row.setDragOver(false);
    // Clearing drag-over alone removes 8 from 28, so each state is a separate bit.
    EXPECT_EQ(row.flags.flags(), 4u + 16u);
}

TEST_F(RowModel, Selection)
{
    model.addRow(root.get());
    model.expand(model.getAt(0));
    model.selectNode(node("A"), true);
    // A1 is folded away and has no row, so selecting it changes nothing.
    model.selectNode(node("A/A1"), true); // no row: nothing happens
    EXPECT_TRUE(model.getAt(1)->isSelected());
    EXPECT_FALSE(model.getAt(0)->isSelected() || model.getAt(2)->isSelected());
    model.selectAllRows(true);
    for (const XMLFlatNode *row : model.rows)
        EXPECT_TRUE(row->isSelected());
    model.selectAllRows(false);
    for (const XMLFlatNode *row : model.rows)
        EXPECT_FALSE(row->isSelected());
    model.clearRows();
    EXPECT_EQ(model.count(), 0);
}

TEST(RowModelLarge, HundredThousandChildrenUnderOneNode)
{
    std::unique_ptr<XNode> root(XNode::createRoot("R"));
    // 100000 siblings under one node, with a chain 50 deep under the last of them, check that
    // unfolding stays correct at this size.
    for (int i = 0; i < 100000; ++i)
        root->createNode("C");
    XNode *last = root->nodeAt(99999);
    for (int depth = 0; depth < 50; ++depth)
        last = last->createNode("L");
    ModelXMLFlatNodes model;
    model.addRow(root.get());
    model.expand(model.getAt(0));
    // The root row plus its 100000 children.
    ASSERT_EQ(model.count(), 100001);
    // Unfolding to the deepest node adds one row per level of the chain, 50 in all, after the last
    // child; the deepest node ends up as the last row.
    model.expand(last);
    EXPECT_EQ(model.count(), 100001 + 50);
    EXPECT_EQ(model.getAt(model.count() - 1)->node, last);
}
