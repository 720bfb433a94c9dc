/*
 * Tests XMLTreeComponent, the painted tree view of an XNode document inside a scroll pane, by
 * sending mouse, wheel and leave events straight to the widget. Each event's y is turned into a
 * row as borderTop plus the row times (line height plus lineDist), so the fixture fixes these
 * values and its helpers aim at a row's top edge. Clicks and drags drive the row flags in the
 * model, the component's own selection list and the selection event, and the tests check how the
 * three stay in step. Folding, moving nodes, saving and restoring the selected node, scrolling,
 * membership, style colours and the selection text are covered as well.
 */
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/DarkStyleScope.h"

#include "qel/XNode.h"
#include "qel/vistra/ModelXMLFlatNodes.h"
#include "qel/vistra/XMLFlatNode.h"
#include "qel/vistra/XMLTreeComponent.h"
#include "qel/vistra/XMLTreeConfig.h"
#include "qel/vistra/XScrollPane.h"
#include "qel/vistra/XTools.h"

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

using qel::XMLTreeComponent;
using qel::XNode;
using qel::XNodeSelectionEvent;

namespace {

constexpr int BORDER_TOP = 10;
constexpr int LINE_DIST = 5;
// Row pitch: a 14 px monospace font gives an 18 px line height, plus lineDist 5, so row n starts
// at 10 + 23n.
constexpr int STEP = 18 + LINE_DIST; // rows of monospace 14 px

class TreeComponent : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tree is only referred to through this raw pointer and is handed to the pane at
        // construction.
        tree = new XMLTreeComponent;
        pane = std::make_unique<qel::XScrollPane>(tree);
        auto *cfg = new qel::XMLTreeConfig;
        cfg->lineDist = LINE_DIST;
        cfg->borderTop = BORDER_TOP;
        tree->setCfg(cfg, true);
        pane->resize(400, 300);
        pane->show();
        document.reset(XNode::parseString(QStringLiteral(
            "<R><A name='a'><A1/><A2/></A><B name='b'/><C name='c'><C1/></C></R>")));
        tree->listener_selection += [this](const XNodeSelectionEvent &e) { fired.push_back(e.nodes); };
        tree->showXMLNode(document.get());
        // Unfolding the root gives the starting rows R, A, B and C, with A and C still folded.
        tree->expand(document.get(), true);
        // The modifier state kept by XTools is cleared both before and after each test, so a Ctrl
        // or Shift left over from one test cannot change the clicks of the next.
        qel::XTools::set_modifier(0);
    }
    void TearDown() override { qel::XTools::set_modifier(0); }

    XNode *node(const char *query) { return document->query(QString::fromLatin1(query)); }
    // Two pixels below a row's top edge; row 2, for example, gives 10 + 46 + 2 = 58.
    int yOfRow(int row) const { return BORDER_TOP + row * STEP + 2; }
    std::vector<QString> rowTypes() const
    {
        std::vector<QString> types;
        for (const qel::XMLFlatNode *row : tree->getModel()->rows)
            types.push_back(row->node->getType());
        return types;
    }

    // x is fixed at 60 px; held gives the buttons that are down during the event, which drag moves
    // and presses need.
    void send(QEvent::Type type, int y, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
        Qt::MouseButtons held = Qt::NoButton)
    {
        const QPoint p(60, y);
        QMouseEvent e(type, p, tree->mapToGlobal(p), button, held, modifiers);
        QApplication::sendEvent(tree, &e);
    }
    void click(int y, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        // The press reports its own button as held, and the release reports none held.
        send(QEvent::MouseButtonPress, y, button, modifiers, button);
        send(QEvent::MouseButtonRelease, y, button, modifiers);
    }
    void wheel(int deltaY, Qt::KeyboardModifiers modifiers)
    {
        const QPointF p(60, 40);
        // One wheel notch is 120 units of angle delta; a negative value scrolls down.
        QWheelEvent e(p, tree->mapToGlobal(p.toPoint()), QPoint(), QPoint(0, deltaY), Qt::NoButton, modifiers,
            Qt::NoScrollPhase, false);
        QApplication::sendEvent(tree, &e);
    }

    XMLTreeComponent *tree = nullptr;
    std::unique_ptr<qel::XScrollPane> pane;
    std::unique_ptr<XNode> document;
    std::vector<std::vector<XNode *>> fired;
};

TEST_F(TreeComponent, DocumentStartsAsItsRootRowAndUnfoldsChildByChild)
{
    // Showing a node again resets the view to its single root row, even after the fixture's
    // unfolding.
    tree->showXMLNode(document.get());
    EXPECT_EQ(tree->getRows(), 1);
    EXPECT_TRUE(tree->hasContents());
    tree->expand(document.get(), true);
    EXPECT_EQ(rowTypes(), (std::vector<QString>{"R", "A", "B", "C"}));
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(tree->getModel()->getAt(i)->isCollapsed()) << i;
    // A fixed value of 1000 is expected for the column count.
    EXPECT_EQ(tree->getColumns(), 1000);
    tree->showXMLNode(nullptr);
    EXPECT_FALSE(tree->hasContents());
}

TEST_F(TreeComponent, RowsAreLineHeightPlusLineDistApart)
{
    ASSERT_EQ(tree->get_line_height(), 18);
    // Row 1 starts at borderTop + 23; the pixel above still belongs to row 0.
    click(BORDER_TOP + 23);
    EXPECT_EQ(tree->getSelectedNode(), node("A@a"));
    click(BORDER_TOP + 22);
    EXPECT_EQ(tree->getSelectedNode(), document.get());
    EXPECT_TRUE(tree->getModel()->getAt(0)->isSelected());
    EXPECT_FALSE(tree->getModel()->getAt(1)->isSelected());
    // (300 - 10 - 10) / 23 + 1
    EXPECT_EQ(tree->getLinesPerClientRect(), unsigned((tree->height() - 20) / STEP + 1));
}

TEST_F(TreeComponent, ClickBelowTheLastRowClearsTheSelectionAndFiresAnEmptyOne)
{
    click(yOfRow(2));
    ASSERT_EQ(tree->getSelection(), std::vector<XNode *>{node("B@b")});
    fired.clear();
    // Row 8 lies below the last of the 4 rows, so the click clears the selection and fires one
    // event with no nodes.
    click(yOfRow(8));
    EXPECT_TRUE(tree->getSelection().empty());
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_TRUE(fired[0].empty());
    EXPECT_FALSE(tree->getModel()->getAt(2)->isSelected());
}

TEST_F(TreeComponent, CtrlClickAddsAndRemovesSingleRows)
{
    XNode *a = node("A@a");
    XNode *b = node("B@b");
    click(yOfRow(2));
    fired.clear();
    click(yOfRow(1), Qt::ControlModifier);
    // The selection list keeps click order, B then A, while the event lists nodes in row order;
    // with two rows selected there is no single selected node.
    EXPECT_EQ(tree->getSelection(), (std::vector<XNode *>{b, a}));
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], (std::vector<XNode *>{a, b})) << "the event lists rows in row order";
    EXPECT_EQ(tree->getSelectedNode(), nullptr);
    // Ctrl-clicking a selected row removes it, and the one row left becomes the selected node
    // again.
    click(yOfRow(2), Qt::ControlModifier);
    EXPECT_EQ(tree->getSelection(), std::vector<XNode *>{a});
    EXPECT_EQ(tree->getSelectedNode(), a);
    EXPECT_FALSE(tree->getModel()->getAt(2)->isSelected());
    // A plain click makes the row the only one again.
    click(yOfRow(3));
    EXPECT_EQ(tree->getSelection(), std::vector<XNode *>{node("C@c")});
    EXPECT_FALSE(tree->getModel()->getAt(1)->isSelected());
}

TEST_F(TreeComponent, CtrlShiftClickCopiesThePathQueryAndKeepsTheSelection)
{
    kit::LogCapture log;
    click(yOfRow(1));
    // Ctrl+Shift copies the node's path query, type@name from the root, to the clipboard and
    // changes neither the selection nor the row's flag.
    click(yOfRow(2), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("/R/B@b"));
    EXPECT_EQ(tree->getSelection(), std::vector<XNode *>{node("A@a")});
    EXPECT_FALSE(tree->getModel()->getAt(2)->isSelected());
    EXPECT_TRUE(log.hasText(QStringLiteral("Copied to clipboard: '/R/B@b'")));
    EXPECT_TRUE(log.contains(QStringLiteral("Address of selected XNode: 0x")));
}

TEST_F(TreeComponent, DraggingOneSelectedRowOntoAnotherCallsBack)
{
    std::vector<std::pair<XNode *, XNode *>> drops;
    // The callback receives the target first and the dragged node second.
    tree->setDragDropCallback([&drops](XNode *target, XNode *dragged) { drops.emplace_back(target, dragged); });
    const auto drag = [this](int from, int to) {
        // The press selects the row under the mouse, and the move with the left button held starts
        // the drag over another row.
        send(QEvent::MouseButtonPress, yOfRow(from), Qt::LeftButton, Qt::NoModifier, Qt::LeftButton);
        send(QEvent::MouseMove, yOfRow(to), Qt::NoButton, Qt::NoModifier, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, yOfRow(to), Qt::LeftButton);
    };
    drag(1, 3);
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0], std::make_pair(node("C@c"), node("A@a")));
    EXPECT_FALSE(tree->getModel()->getAt(3)->isDragOver()) << "the release clears the drag-over row";
    // Released on the row it started from, the drag makes no callback.
    drag(1, 1);
    EXPECT_EQ(drops.size(), 1u) << "released on itself";
    click(yOfRow(2), Qt::ControlModifier);
    ASSERT_EQ(tree->getSelection().size(), 2u);
    // No press here: the move and release act on the two-row selection made by the Ctrl-click, and
    // a drag of two rows makes no callback.
    send(QEvent::MouseMove, yOfRow(3), Qt::NoButton, Qt::NoModifier, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, yOfRow(3), Qt::LeftButton);
    EXPECT_EQ(drops.size(), 1u) << "two rows selected";
}

TEST_F(TreeComponent, WheelScrollsByARowCtrlWheelZoomsWithinFiveToSixtyFive)
{
    // Enough rows to scroll.
    for (int i = 0; i < 60; ++i)
        node("B@b")->createNode(QStringLiteral("X"));
    tree->expand(node("B@b"), true);
    ASSERT_EQ(tree->getPosV(), 0);
    wheel(-120, Qt::NoModifier);
    EXPECT_EQ(tree->getPosV(), 1);
    wheel(120, Qt::NoModifier);
    EXPECT_EQ(tree->getPosV(), 0);

    const struct
    {
        int from;
        int delta;
        int to;
    } zooms[] = {{14, 120, 15}, {64, 120, 65}, {65, 120, 65}, {6, -120, 5}, {5, -120, 5}, {14, -120, 13}};
    for (const auto &z : zooms) {
        tree->setFont(qel::XTools::getMonoFont(z.from));
        wheel(z.delta, Qt::ControlModifier);
        EXPECT_EQ(tree->font().pixelSize(), z.to) << z.from << " " << z.delta;
        EXPECT_EQ(tree->getPosV(), 0) << "Ctrl+wheel does not scroll";
    }
    tree->setFont(qel::XTools::getMonoFont(14));
    // Shift with the wheel neither scrolls nor zooms.
    wheel(-120, Qt::ShiftModifier);
    EXPECT_EQ(tree->getPosV(), 0);
    EXPECT_EQ(tree->font().pixelSize(), 14);
}

TEST_F(TreeComponent, HoverFollowsTheMouseAndLeavingClearsIt)
{
    std::vector<std::vector<XNode *>> over;
    tree->listener_mouse_over += [&over](const XNodeSelectionEvent &e) { over.push_back(e.nodes); };
    send(QEvent::MouseMove, yOfRow(1), Qt::NoButton);
    // A move 3 px further inside the same row fires nothing; only changing rows fires, so three
    // moves give two events.
    send(QEvent::MouseMove, yOfRow(1) + 3, Qt::NoButton);
    send(QEvent::MouseMove, yOfRow(2), Qt::NoButton);
    ASSERT_EQ(over.size(), 2u) << "fired only when the row changes";
    EXPECT_EQ(over[1], std::vector<XNode *>{node("B@b")});
    EXPECT_FALSE(tree->getModel()->getAt(1)->isMouseOver());
    EXPECT_TRUE(tree->getModel()->getAt(2)->isMouseOver());
    // Leaving the widget clears the hover flag of the last row.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(tree, &leave);
    EXPECT_FALSE(tree->getModel()->getAt(2)->isMouseOver());
}

TEST_F(TreeComponent, DoubleClickFoldsExactlyTheDeeperRowsThatFollow)
{
    tree->expand(node("A@a"), true);
    tree->expand(node("C@c"), true);
    ASSERT_EQ(rowTypes(), (std::vector<QString>{"R", "A", "A1", "A2", "B", "C", "C1"}));
    // A double-click folds exactly the deeper rows right after A, which are A1 and A2; C1 belongs
    // to C and stays.
    send(QEvent::MouseButtonDblClick, yOfRow(1), Qt::LeftButton, Qt::NoModifier, Qt::LeftButton);
    EXPECT_EQ(rowTypes(), (std::vector<QString>{"R", "A", "B", "C", "C1"}));
    EXPECT_TRUE(tree->getModel()->getAt(1)->isCollapsed());
    send(QEvent::MouseButtonDblClick, yOfRow(1), Qt::LeftButton, Qt::NoModifier, Qt::LeftButton);
    EXPECT_EQ(rowTypes(), (std::vector<QString>{"R", "A", "A1", "A2", "B", "C", "C1"}));
    // A leaf does nothing; an index past the rows is refused.
    send(QEvent::MouseButtonDblClick, yOfRow(4), Qt::LeftButton, Qt::NoModifier, Qt::LeftButton);
    EXPECT_EQ(tree->getRows(), 7);
    kit::LogCapture log;
    tree->collapseRoot();
    EXPECT_EQ(rowTypes(), std::vector<QString>{"R"});
    // A second collapse of the folded root only logs.
    tree->collapseRoot();
    EXPECT_TRUE(log.hasText(QStringLiteral("XTreeComponent::collapse, n already collapsed")));
    // After collapsing the root, C1 has no row, so folding it logs "not found".
    tree->expand(node("C@c/C1"), false);
    EXPECT_TRUE(log.hasText(QStringLiteral("XTreeComponent::collapse, n not found")));
}

TEST_F(TreeComponent, CtrlDoubleClickFiresItsListAndLeavesTheSelectionListEmpty)
{
    std::vector<std::vector<XNode *>> events;
    tree->listener_ctrl_double_click += [&events](const XNodeSelectionEvent &e) {
        EXPECT_EQ(e.event(), nullptr);
        events.push_back(e.nodes);
    };
    click(yOfRow(1));
    // With Ctrl the double-click goes to its own list with B and no event object; row 2's flag is
    // set and row 1's cleared, but the selection list stays empty and no rows fold.
    send(QEvent::MouseButtonDblClick, yOfRow(2), Qt::LeftButton, Qt::ControlModifier, Qt::LeftButton);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], std::vector<XNode *>{node("B@b")});
    EXPECT_TRUE(tree->getSelection().empty());
    EXPECT_TRUE(tree->getModel()->getAt(2)->isSelected());
    EXPECT_FALSE(tree->getModel()->getAt(1)->isSelected());
    EXPECT_EQ(tree->getRows(), 4) << "no folding with Ctrl";
}

TEST_F(TreeComponent, MiddleClickReportsTheNodeAndWarnsBelowTheRows)
{
    std::vector<XNode *> middle;
    tree->listener_middle_click += [&middle](XNode *n) { middle.push_back(n); };
    kit::LogCapture log;
    click(yOfRow(3), Qt::NoModifier, Qt::MiddleButton);
    // Row 6 is past the last row, 3, so it is only logged with the valid range; neither click
    // changes the selection.
    click(yOfRow(6), Qt::NoModifier, Qt::MiddleButton);
    EXPECT_EQ(middle, std::vector<XNode *>{node("C@c")});
    EXPECT_TRUE(log.hasText(QStringLiteral("index:6 out of range:0-3")));
    EXPECT_TRUE(fired.empty()) << "no selection change";
}

TEST_F(TreeComponent, SelectAndSelectAllKeepRowsAndListInStep)
{
    fired.clear();
    // The third argument decides whether listeners are told: the first call fires, the second does
    // not, and the list keeps the order of the calls.
    tree->select(node("C@c"), true, true);
    tree->select(node("A@a"), true, false);
    EXPECT_EQ(tree->getSelection(), (std::vector<XNode *>{node("C@c"), node("A@a")}));
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0], std::vector<XNode *>{node("C@c")});
    tree->select(node("C@c"), false, false);
    EXPECT_EQ(tree->getSelection(), std::vector<XNode *>{node("A@a")});
    tree->selectAll(true, true);
    // selectAll fires an event listing all 4 rows, built from the rows' flags.
    EXPECT_EQ(fired.back().size(), 4u) << "listeners see the rows' flags";
    EXPECT_EQ(tree->getSelection().size(), 4u);
    tree->clearSelection();
    EXPECT_TRUE(tree->getSelection().empty());
    // clearSelection empties only the list; the flags stay until selectAll(false, ...) clears
    // them.
    EXPECT_TRUE(tree->getModel()->getAt(3)->isSelected()) << "clearSelection leaves the flags";
    tree->selectAll(false, false);
    EXPECT_FALSE(tree->getModel()->getAt(3)->isSelected());
}

TEST_F(TreeComponent, MoveNodeSwapsSiblingsFoldsOtherBranchesAndSelectsIt)
{
    XNode *a = node("A@a");
    tree->expand(a, true);
    tree->expand(node("C@c"), true);
    fired.clear();
    // A and B swap places in the document, the rows are rebuilt with A and C folded although both
    // were unfolded, and A is selected and reported.
    tree->moveNode(a, qel::STACK_DOWN);
    EXPECT_EQ(document->nodeAt(0), node("B@b"));
    EXPECT_EQ(document->nodeAt(1), a);
    EXPECT_EQ(rowTypes(), (std::vector<QString>{"R", "B", "A", "C"}));
    EXPECT_TRUE(tree->getModel()->getAt(2)->isSelected());
    EXPECT_EQ(tree->getSelectedNode(), a);
    ASSERT_FALSE(fired.empty());
    EXPECT_EQ(fired.back(), std::vector<XNode *>{a});

    kit::LogCapture log;
    std::unique_ptr<XNode> other(XNode::parseString(QStringLiteral("<O><P/></O>")));
    tree->moveNode(nullptr, qel::STACK_UP);
    // A node of another document, and the root, which has no parent, are refused with their own
    // messages; the rows stay unchanged.
    tree->moveNode(other->nodeAt(0), qel::STACK_UP);
    tree->moveNode(document.get(), qel::STACK_UP);
    EXPECT_TRUE(log.hasText(QStringLiteral("XTreeComponent::moveNode, nSel == nullptr")));
    EXPECT_TRUE(log.hasText(QStringLiteral("XTreeComponent::moveNode, nSel not within this object")));
    EXPECT_TRUE(log.hasText(QStringLiteral("XTreeComponent::moveNode, nParent == nullptr")));
    EXPECT_EQ(rowTypes(), (std::vector<QString>{"R", "B", "A", "C"}));
}

TEST_F(TreeComponent, RestoreSelectedNodeUnfoldsToTheSavedPlaceOnce)
{
    XNode *c1 = node("C@c/C1");
    tree->saveSelectedNode(c1);
    // Restoring unfolds the rows down to the saved node and selects it.
    tree->restoreSelectedNode();
    EXPECT_EQ(rowTypes(), (std::vector<QString>{"R", "A", "B", "C", "C1"}));
    EXPECT_EQ(tree->getSelectedNode(), c1);
    // The place was used up.
    tree->collapseRoot();
    // The saved place is used only once, so the second restore leaves just the root row.
    tree->restoreSelectedNode();
    EXPECT_EQ(tree->getRows(), 1);

    // Saved from the selection, then the branch goes away.
    tree->showXMLNode(document.get());
    tree->expand(node("C@c"), true);
    tree->select(c1, true, false);
    // With nullptr the current selection, C1, is saved; C1 is then removed, and the restore
    // neither unfolds nor selects anything.
    tree->saveSelectedNode(nullptr);
    tree->expand(node("C@c"), false);
    node("C@c")->removeNode(c1, true);
    tree->clearSelection();
    tree->restoreSelectedNode();
    EXPECT_EQ(rowTypes(), (std::vector<QString>{"R", "A", "B", "C"}));
    EXPECT_TRUE(tree->getSelection().empty());
}

TEST_F(TreeComponent, ScrollToBringsAHiddenRowToTheTop)
{
    for (int i = 0; i < 80; ++i)
        node("B@b")->createNode(QStringLiteral("X"), QString::number(i));
    tree->expand(node("B@b"), true);
    // A row that is already visible does not scroll the view.
    tree->scrollTo(node("B@b/X@3"));
    EXPECT_EQ(tree->getPosV(), 0) << "already visible";
    XNode *far = node("B@b/X@60");
    // A row that is out of view is brought to the top, so the scroll position equals its row
    // index.
    tree->scrollTo(far);
    EXPECT_EQ(tree->getPosV(), tree->getModel()->indexOfNode(far));
    // A1 is folded and has no row, so the position stays where it was.
    tree->scrollTo(node("A@a/A1"));
    EXPECT_EQ(tree->getPosV(), tree->getModel()->indexOfNode(far)) << "a folded node has no row";
}

TEST_F(TreeComponent, MembershipAndRootListener)
{
    std::vector<XNode *> roots;
    tree->listener_root += [&roots](XNode *n) { roots.push_back(n); };
    std::unique_ptr<XNode> other(XNode::parseString(QStringLiteral("<O><P/></O>")));
    EXPECT_TRUE(tree->hasNode(node("C@c/C1")));
    EXPECT_FALSE(tree->hasNode(other->nodeAt(0)));
    EXPECT_TRUE(tree->containsNodeRecursive(node("C@c/C1")));
    EXPECT_FALSE(tree->containsNodeRecursive(other.get()));
    // The root listener fires for the other document but not for the null that follows it.
    tree->showXMLNode(other.get());
    tree->showXMLNode(nullptr);
    EXPECT_EQ(roots, std::vector<XNode *>{other.get()});
    kit::LogCapture log;
    // With no document shown, membership checks fail and log that there is no root; a null node
    // logs its own message.
    EXPECT_FALSE(tree->hasNode(other.get()));
    EXPECT_FALSE(tree->hasNode(nullptr));
    EXPECT_TRUE(log.hasText(QStringLiteral("XTreeComponent::hasNode, nRoot == nullptr")));
    EXPECT_TRUE(log.hasText(QStringLiteral("XTreeComponent::hasNode, nSel == nullptr")));
}

// Under the dark style a tree whose configuration names no ground or text
// colour paints with its palette's base and text; a named colour still wins,
// and the light style keeps its white ground and black text.
TEST(XmlTreeGroundByStyle, PaletteInDarkConfiguredColoursEverywhere)
{
    const struct
    {
        const char *name;
        bool dark;
        const char *colours; // an XTreeConfig's colour nodes; null: the bare constructor's look
        const char *ground;  // expected ground; null: the tree's palette base
    } cases[] = {
        {"light, constructor", false, nullptr, "#ffffff"},
        {"light, no colours named", false, "", "#ffffff"},
        {"dark, constructor", true, nullptr, nullptr},
        {"dark, no colours named", true, "<Colors bg='#ffffff' vg='#000000'/>", nullptr},
        {"dark, ground named", true, "<ColorsDark bg='#102030'/>", "#102030"},
    };
    for (const auto &c : cases) {
        // The dark style is active only for dark cases and ends when the optional is destroyed at
        // the end of each iteration.
        std::optional<kit::DarkStyleScope> dark;
        if (c.dark)
            dark.emplace();
        auto *tree = new XMLTreeComponent;
        qel::XScrollPane pane(tree);
        // Cases with text read the configuration from XML; the others use a bare configuration
        // object.
        if (c.colours) {
            std::unique_ptr<XNode> description(
                XNode::parseString(QStringLiteral("<XTreeConfig>%1</XTreeConfig>").arg(QLatin1String(c.colours))));
            ASSERT_NE(description, nullptr) << c.name;
            tree->configFromXML(description.get());
        } else {
            tree->setCfg(new qel::XMLTreeConfig, true);
        }
        // A row of W characters gives enough ink to count in the top rows.
        std::unique_ptr<XNode> document(XNode::parseString(QStringLiteral("<Root name='WWWWWWWWWW'/>")));
        tree->showXMLNode(document.get());
        pane.resize(400, 200);
        pane.show();
        const QImage image = tree->grab().toImage();
        // The ground colour is sampled two pixels in from the bottom-right corner, away from the
        // single row's text.
        const QColor ground(image.pixel(image.width() - 2, image.height() - 2));
        const QColor expected = c.ground ? QColor(QLatin1String(c.ground)) : tree->palette().color(QPalette::Base);
        EXPECT_EQ(ground.name(), expected.name()) << c.name;
        if (c.dark && !c.ground) {
            // A gray value below 100 means the palette base under the dark style really is dark.
            EXPECT_LT(qGray(ground.rgb()), 100) << c.name << ": the style sheet's ground is dark";
        }
        // The row's text stands out from the ground in the right direction.
        const bool lightInk = c.dark;
        int inked = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < image.width(); ++x) {
                // Pixels in the top 40 rows whose gray value differs from the ground by more than
                // 120, in the direction the style expects, count as text; more than 20 must be
                // found.
                const int d = qGray(image.pixel(x, y)) - qGray(ground.rgb());
                if (lightInk ? d > 120 : d < -120)
                    ++inked;
            }
        }
        EXPECT_GT(inked, 20) << c.name;
    }
}

TEST(XNodeSelection, AsString)
{
    std::unique_ptr<XNode> doc(XNode::parseString(QStringLiteral("<R><Book name='Rain'/><Desk/></R>")));
    // The text is "Selection", the count, "Nodes", then type@name for each node (just the type
    // when it has no name) inside braces, separated by commas.
    const struct
    {
        std::vector<XNode *> nodes;
        const char *text;
    } rows[] = {
        {{}, "Selection 0 Nodes {}"},
        {{doc->nodeAt(1)}, "Selection 1 Nodes {Desk}"},
        {{doc->nodeAt(0), doc->nodeAt(1)}, "Selection 2 Nodes {Book@Rain, Desk}"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(qel::xNodeSelectionAsString(XNodeSelectionEvent(nullptr, nullptr, row.nodes)), row.text);
}

} // namespace
