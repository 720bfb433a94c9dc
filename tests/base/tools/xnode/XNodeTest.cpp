/*
 * Tests XNode, a tree node with a type, name, attributes, text and an ordered list of owned
 * children. It covers the sibling rules of addNode, createNode and insertNodeAt: non-empty names
 * are unique per type and a node has one owner. It also covers index checks and their log
 * messages, stack moves, navigation by position stacks, IDs, digests, display text, deep copy and
 * the fatal exit on a null child. Randomised edit runs check that each node's parent lists it and
 * that the name index of large child lists agrees with a plain scan. Deep-chain tests run tree
 * walks on a small thread stack.
 */
#include "qel/XNode.h"
#include "qel/XNodeInfoCollectorStandard.h"
#include "qel/XmlNodeCreator.h"

#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <cstring>
#include <functional>
#include <memory>

#include <pthread.h>

using qel::XNode;

namespace {

// Creates a node and adds it under parent, failing the test with "type@name" when addNode refuses.
// On success the parent owns the returned node.
XNode *child(XNode &parent, const QString &type, const QString &name = QString())
{
    XNode *node = XNode::createRoot(type, name);
    EXPECT_TRUE(parent.addNode(node)) << qPrintable(type + "@" + name);
    return node;
}

TEST(XNodeChildren, UniqueTypeAndNameAmongSiblings)
{
    kit::LogCapture log;
    XNode root;
    child(root, "Item", "a");
    // The same name under another type is allowed, and unnamed siblings of one type never clash.
    child(root, "Other", "a");
    child(root, "Item");
    child(root, "Item");

    std::unique_ptr<XNode> clash(XNode::createRoot("Item", "a"));
    EXPECT_FALSE(root.addNode(clash.get()));
    // A refused node stays parentless, so the unique_ptr still owns and frees it.
    EXPECT_EQ(clash->parent(), nullptr);
    EXPECT_EQ(root.createNode("Item", "a"), nullptr);
    EXPECT_EQ(root.createNode("", "z"), nullptr);
    XNode *created = root.createNode("Item", "b");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->parent(), &root);
    EXPECT_EQ(root.size(), 5);

    XNode *inside = root.nodeAt(2);
    // Adding a node that is already a child is refused, and the count stays 5.
    EXPECT_FALSE(root.addNode(inside, true));
    EXPECT_EQ(root.size(), 5);

    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("XNode::addNode, nodes name must be unique, name is 'a'"));
    EXPECT_TRUE(log.contains("XNode::createNode - name must be unique, return nullptr"));
    EXPECT_TRUE(log.contains("XNode::createNode - type == '' not allowed, return nullptr"));
    EXPECT_TRUE(log.contains("XNode::addNode, node already inside container !"));
}

TEST(XNodeChildren, IndexRangesAndMessages)
{
    kit::LogCapture log;
    XNode empty;
    std::unique_ptr<XNode> loose(new XNode);
    // The valid insert range is 0 to size-1, so an empty node accepts no index at all, as its
    // message "<= -1" shows. loose stays unowned.
    empty.insertNodeAt(loose.get(), 0);
    EXPECT_EQ(empty.size(), 0);

    XNode root;
    XNode *a = child(root, "A");
    XNode *b = child(root, "B");
    XNode *c = child(root, "C");
    // Out-of-range removal returns false. With three children the message gives the range "0-2".
    EXPECT_FALSE(root.removeAt(5, true));
    EXPECT_EQ(root.nodeAt(3), nullptr);
    EXPECT_EQ(root.nodeAt(-1), nullptr);

    // Once root owns the inserted node, the unique_ptr is released to avoid a double delete.
    root.insertNodeAt(loose.get(), 1);
    XNode *inserted = loose.release();
    EXPECT_EQ(root.indexOf(inserted), 1);
    EXPECT_EQ(inserted->parent(), &root);
    // Inserting a node that is already inside is refused, and the count stays 4.
    root.insertNodeAt(inserted, 0); // already inside
    EXPECT_EQ(root.size(), 4);

    std::unique_ptr<XNode> replacement(new XNode);
    // setNodeAt puts replacement in slot 1 and drops the old occupant from root. The test
    // therefore takes ownership of that node through replaced.
    root.setNodeAt(replacement.get(), 1);
    std::unique_ptr<XNode> replaced(inserted);
    EXPECT_EQ(root.nodeAt(1), replacement.release());
    // A node already owned (here a child of root) is refused, and slot 2 keeps b.
    root.setNodeAt(a, 2); // owned twice
    EXPECT_EQ(root.nodeAt(2), b);

    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("XNode::insertNodeAt - index:0 not valid - must be >= 0 && <= -1"));
    EXPECT_TRUE(log.contains("XNode::removeAt, index:5 out of range 0-2"));
    EXPECT_TRUE(log.contains("XNode::nodeAt, 3 out of range 0-3"));
    EXPECT_TRUE(log.contains("XNode::insertNodeAt - node already inside !"));
    EXPECT_TRUE(log.contains("XNode::setNodeAt - node already owned"));
    (void)c;
}

TEST(XNodeChildren, MoveWithinStack)
{
    XNode root;
    XNode *a = child(root, "T", "a");
    XNode *b = child(root, "T", "b");
    XNode *c = child(root, "T", "c");
    const auto order = [&root] {
        QString s;
        for (XNode *n : root.children())
            s += n->getName();
        return s;
    };
    // UP on the first child and DOWN on the last do nothing and return nullptr. DOWN on a returns
    // b, the sibling it traded places with.
    EXPECT_EQ(root.moveWithinStack(a, qel::STACK_UP), nullptr);
    EXPECT_EQ(order(), "abc");
    EXPECT_EQ(root.moveWithinStack(a, qel::STACK_DOWN), b);
    EXPECT_EQ(order(), "bac");
    EXPECT_EQ(root.moveWithinStack(c, qel::STACK_DOWN), nullptr);
    // TOP moves c from the end of "bac" to the front, giving "cba". BOTTOM then moves it back to
    // the end, giving "bac". Both return nullptr.
    EXPECT_EQ(root.moveWithinStack(c, qel::STACK_TOP), nullptr);
    EXPECT_EQ(order(), "cba");
    EXPECT_EQ(root.moveWithinStack(c, qel::STACK_BOTTOM), nullptr);
    EXPECT_EQ(order(), "bac");
    // swap exchanges b and c in "bac", giving "cab". It fails when either node is not a child.
    EXPECT_TRUE(root.swap(b, c));
    EXPECT_EQ(order(), "cab");
    XNode stranger;
    EXPECT_FALSE(root.swap(b, &stranger));
    EXPECT_EQ(root.moveWithinStack(&stranger, qel::STACK_UP), nullptr);
}

TEST(XNodeChildren, MoveChildrenKeepsRefusedOnes)
{
    kit::LogCapture log;
    XNode target;
    XNode source;
    child(target, "T", "x");
    child(source, "T", "x");
    XNode *y = child(source, "T", "y");
    // The x already in target blocks the x from source, so that x stays in source with its parent
    // unchanged, while y moves.
    XNode::moveChildren(&target, &source);
    EXPECT_EQ(target.size(), 2);
    EXPECT_EQ(y->parent(), &target);
    ASSERT_EQ(source.size(), 1);
    EXPECT_EQ(source.nodeAt(0)->getName(), "x");
    EXPECT_EQ(source.nodeAt(0)->parent(), &source);

    source.setString("k", "v");
    // Attributes move, and the source is left with none.
    XNode::moveAttributes(&target, &source);
    EXPECT_EQ(target.getString("k"), "v");
    EXPECT_FALSE(source.hasAttributes());
}

TEST(XNodeChildren, AddNodesRefusesNodesOwnedElsewhere)
{
    kit::LogCapture log;
    XNode first;
    XNode second;
    XNode *owned = child(first, "T");
    XNode *fresh = new XNode;
    // owned keeps its first parent. The second fresh is already inside and is skipped, so second
    // holds only one node and frees it.
    second.addNodes({owned, fresh, fresh});
    EXPECT_EQ(second.size(), 1);
    EXPECT_EQ(owned->parent(), &first);
    EXPECT_EQ(fresh->parent(), &second);
}

// Random edits of a small forest; AddressSanitizer reports any leak, double
// free or use of a stale parent.
TEST(XNodeChildren, RandomEditsKeepOwnership)
{
    kit::LogCapture log;
    // A fixed seed makes the edit sequence repeatable.
    QRandomGenerator random(4711);
    std::unique_ptr<XNode> roots[2] = {std::unique_ptr<XNode>(new XNode), std::unique_ptr<XNode>(new XNode)};
    // Holds nodes detached without deletion. The test owns them and deletes them at the end.
    std::vector<XNode *> loose;
    // iterateTree reports only descendants, not the node it starts from, so the roots are appended
    // separately below as targets.
    const auto all = [&roots] {
        std::vector<XNode *> nodes;
        for (auto &root : roots) {
            root->iterateTree([&nodes](XNode *n, int) {
                nodes.push_back(n);
                return true;
            });
        }
        return nodes;
    };
    for (int step = 0; step < 3000; ++step) {
        std::vector<XNode *> nodes = all();
        nodes.push_back(roots[0].get());
        nodes.push_back(roots[1].get());
        XNode *target = nodes[random.bounded(int(nodes.size()))];
        // One name in three is empty and the rest take one of four values, so sibling name clashes
        // are frequent.
        const QString name = random.bounded(3) == 0 ? QString() : QString::number(random.bounded(4));
        switch (random.bounded(9)) {
        case 0:
            target->createNode("T", name);
            break;
        case 1: {
            XNode *node = XNode::createRoot("T", name);
            // A refused node has no owner, so the test deletes it.
            if (!target->addNode(node))
                delete node;
            break;
        }
        case 2:
            if (target->hasChildren())
                target->removeAt(random.bounded(target->size()), true);
            break;
        case 3:
            if (target->hasChildren()) {
                XNode *taken = target->nodeAt(random.bounded(target->size()));
                // Detaching with false keeps the node alive, so it moves into loose.
                target->removeNode(taken, false);
                loose.push_back(taken);
            }
            break;
        case 4:
            if (!loose.empty() && target->hasChildren()) {
                XNode *node = loose.back();
                // A node is never inserted into itself or its own subtree, which would make a
                // cycle.
                if (!node->containsNodeRecursive(target) && node != target) {
                    loose.pop_back();
                    target->insertNodeAt(node, random.bounded(target->size()));
                    // A refused insert, for example on a name clash, leaves the node loose.
                    if (node->parent() != target || !target->containsNode(node))
                        loose.push_back(node);
                }
            }
            break;
        case 5:
            if (target->size() > 1)
                target->moveWithinStack(target->nodeAt(random.bounded(target->size())),
                    static_cast<qel::STACKING>(random.bounded(4)));
            break;
        case 6: {
            XNode *other = nodes[random.bounded(int(nodes.size()))];
            // Children move only between unrelated nodes, neither one inside the other.
            if (other != target && !other->containsNodeRecursive(target) && !target->containsNodeRecursive(other))
                XNode::moveChildren(target, other);
            break;
        }
        case 7: {
            std::unique_ptr<XNode> copy(target->deepCopy());
            // A deep copy must match its source in size and digest.
            EXPECT_EQ(copy->sizeRecursive(true), target->sizeRecursive(true));
            EXPECT_EQ(copy->getMD5(true).toString(), target->getMD5(true).toString());
            break;
        }
        case 8:
            // Clearing happens in about one of twenty picks of this case, so the trees can grow.
            if (random.bounded(20) == 0)
                target->deleteChildren();
            break;
        }
        // The ownership rule checked after every step: each node has a parent, and that parent
        // lists it.
        for (XNode *node : all())
            ASSERT_TRUE(node->parent() && node->parent()->containsNode(node));
    }
    for (XNode *node : loose)
        delete node;
}

TEST(XNodeNavigation, PositionsRoundTripOverRandomTrees)
{
    QRandomGenerator random(7);
    XNode root;
    std::vector<XNode *> nodes{&root};
    for (int i = 0; i < 500; ++i) {
        XNode *parent = nodes[random.bounded(int(nodes.size()))];
        nodes.push_back(parent->createNode("N"));
    }
    for (XNode *node : nodes) {
        std::stack<int> positions;
        // The position stack has one entry per level. nodeFromStackPos consumes it while walking
        // down from root, which leaves it empty.
        node->getNodePosition(positions);
        EXPECT_EQ(int(positions.size()), node->getDepth());
        EXPECT_EQ(root.nodeFromStackPos(positions), node);
        EXPECT_TRUE(positions.empty());
        EXPECT_EQ(node->root(), &root);
        EXPECT_EQ(node->getStackToRoot().top(), &root);
    }
    std::stack<int> bad;
    // An index past the children yields nullptr.
    bad.push(10000);
    EXPECT_EQ(root.nodeFromStackPos(bad), nullptr);
    // sizeRecursive(true) counts root as well: 1 + 500 = 501.
    EXPECT_EQ(root.sizeRecursive(true), 501);
}

TEST(XNodeNavigation, IterateTreeSkipsSubtreeAndLaterSiblings)
{
    XNode root;
    XNode *first = child(root, "A", "1");
    child(*first, "A", "1.1");
    XNode *second = child(root, "A", "2");
    child(*second, "A", "2.1");
    child(root, "A", "3");
    QStringList seen;
    // Returning false at "2" ends the walk: neither its child 2.1 nor the later sibling 3 is
    // visited. Root itself is not reported, and its children are at depth 0.
    root.iterateTree([&seen](XNode *node, int depth) {
        seen << node->getName() + ":" + QString::number(depth);
        return node->getName() != "2";
    });
    EXPECT_EQ(seen, QStringList({"1:0", "1.1:1", "2:0"}));
}

TEST(XNodeNavigation, SiblingsAndBottomUpValues)
{
    XNode root;
    root.setString("colour", "red");
    XNode *a = child(root, "A");
    XNode *b = child(root, "B");
    XNode *a2 = child(root, "A");
    // With true, nodeAfter and nodeBefore skip to the next sibling of the same type. For a, that
    // is a2 rather than b.
    EXPECT_EQ(root.nodeAfter(a, false), b);
    EXPECT_EQ(root.nodeAfter(a, true), a2);
    EXPECT_EQ(root.nodeBefore(a2, true), a);
    EXPECT_EQ(root.nodeBefore(a, false), nullptr);
    EXPECT_EQ(root.getCountTypedChildren("A"), 2);
    // getStringBottomUp falls back to ancestors' values, then to the default.
    EXPECT_EQ(b->getStringBottomUp("colour", "none"), "red");
    EXPECT_EQ(b->getStringBottomUp("size", "none"), "none");
    // Root has no parent index; childNumber still answers 0.
    EXPECT_EQ(root.indexOfParent(), -1);
    EXPECT_EQ(root.childNumber(), 0);
    EXPECT_EQ(a2->indexOfParent(), 2);
    int visited = 0;
    for (XNode *node : root) {
        EXPECT_EQ(node->parent(), &root);
        ++visited;
    }
    EXPECT_EQ(visited, 3);
}

TEST(XNodeText, TypeNameAndTextTests)
{
    XNode node;
    node.setType("Item");
    node.setName("a");
    const struct
    {
        const char *token;
        bool match;
    } rows[] = {{"Item", true}, {"Item@a", true}, {"Item@b", false}, {"Other@a", false}, {"@a", false},
        {"Item@", false}, {"Item@a@b", false}};
    // A bare type matches on type alone. "type@name" must match both, and an empty part or an
    // extra "@" never matches.
    for (const auto &row : rows)
        EXPECT_EQ(node.isTypeName(row.token), row.match) << row.token;

    // isText is expected to match across CR LF and the following indentation, so "a\r\n    b"
    // matches "a\nb" but not "a b".
    node.setText("a\r\n    b");
    EXPECT_TRUE(node.isText("a\nb"));
    EXPECT_FALSE(node.isText("a b"));
    EXPECT_FALSE(node.isText(""));
    node.setText("same");
    EXPECT_TRUE(node.isText("same"));
}

TEST(XNodeIds, NamesIdsAndDuplicates)
{
    kit::LogCapture log;
    XNode root;
    XNode *a = child(root, "Window", "main");
    XNode *b = child(root, "Dialog", "main1");
    EXPECT_EQ(root.createUniqueName("fresh"), "fresh");
    // An unused base name is returned as it is. A taken one is changed to a name no child has.
    EXPECT_NE(root.createUniqueName("main"), "main");
    EXPECT_FALSE(root.containsNode_Name(root.createUniqueName("main")));

    EXPECT_TRUE(a->setID(7));
    // b's ID is refused as already present, and b keeps -1. Looking up 7 from root finds a.
    EXPECT_FALSE(b->setID(7));
    EXPECT_TRUE(root.setID(7));
    EXPECT_EQ(root.nodeFromID(7), a);
    EXPECT_EQ(root.nodeFromID(8), nullptr);
    EXPECT_EQ(b->ID(), -1);
    EXPECT_EQ(root.nodesFromIDs().size(), 1);

    EXPECT_FALSE(root.checkDuplicateNames());
    XNode *deep = child(*b, "Item", "x");
    XNode *clash = XNode::createRoot("Item", "x");
    b->children().append(clash); // as the reader does, without the check
    // checkDuplicateNames returns true once a same type@name pair exists anywhere in the tree,
    // here under b.
    EXPECT_TRUE(root.checkDuplicateNames());
    (void)deep;

    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("XNode::setID, id:7 already present !"));
    EXPECT_TRUE(log.contains("XNode::checkDuplicateNames - 'Item@x' already exists !"));
}

TEST(XNodeIds, DigestAndPointers)
{
    XNode a;
    XNode b;
    a.setType("One");
    b.setType("Two");
    a.setString("k", "v");
    b.setString("k", "v");
    // The type is not part of the digest, so nodes of different types but equal attributes digest
    // alike. Text is part of it.
    EXPECT_EQ(a.getMD5(false).toString(), b.getMD5(false).toString());
    a.setText("Отчёт");
    b.setText("Отчет");
    EXPECT_NE(a.getMD5(false).toString(), b.getMD5(false).toString());
    // Latin-1 texts keep their digest: "é" is fed as the single byte E9.
    XNode latin;
    latin.setText(QString::fromUtf8("é"));
    const QByteArray expected = QCryptographicHash::hash(QByteArray("\xE9"), QCryptographicHash::Md5).toHex();
    // The digest text is lowercased and stripped of blanks before it is compared with the hex
    // form.
    EXPECT_EQ(latin.getMD5(false).toString().toLower().remove(' ').toLatin1(), expected);

    int local = 0;
    XNode *c = child(a, "C");
    c->set_pointer(&local);
    a.set_pointer(&local);
    EXPECT_EQ(c->pointer(), &local);
    // Clearing from the child also clears the pointer set on its parent.
    c->remove_all_pointer();
    EXPECT_EQ(c->pointer(), nullptr);
    EXPECT_EQ(a.pointer(), nullptr);
}

TEST(XNodeDisplay, ContentsLineAndTreeViewText)
{
    XNode node;
    node.setType("Window");
    node.setString("b", "2");
    node.setString("a", "1");
    node.setString("title64", "SGVsbG8=");
    node.setText(" hi ");
    child(node, "X");
    // The tree-view text sorts attributes by name, shows the title64 value as stored and trims the
    // text into braces.
    EXPECT_EQ(node.toStringForQTreeView(), "Window, a='1', b='2', title64='SGVsbG8=', {hi}");
    qel::XNodeInfoCollectorStandard::collectorStandard.setNode(&node);
    EXPECT_EQ(qel::XNodeInfoCollectorStandard::collectorStandard.toString(), node.toStringForQTreeView());
    // Resets the shared static collector so it no longer points at this local node.
    qel::XNodeInfoCollectorStandard::collectorStandard.setNode(nullptr);

    kit::LogCapture log;
    node.showContents(0, 0x20);
    ASSERT_TRUE(log.sync());
    // With flag 0x20, showContents is expected to decode the title64 attribute from Base64 to
    // "Hello", keep the text untrimmed and show the child count in brackets.
    EXPECT_TRUE(log.contains("<Window> [1] {a: '1', b: '2', title64: 'Hello'} \" hi \""));
    EXPECT_TRUE(log.contains("<X> [0]"));
}

TEST(XNodeCopy, DeepCopyKeepsEverything)
{
    XNode root;
    root.setType("Doc");
    root.setFile("/tmp/doc.xml");
    root.setText("body");
    XNode *a = child(root, "Item", "a");
    a->setString("k", "v");
    root.children().append(XNode::createRoot("Item", "a")); // a duplicate the reader may build
    // Duplicate children are copied as they are, along with the file, text and attributes. Each
    // copied child's parent is the copy.
    std::unique_ptr<XNode> copy(root.deepCopy());
    EXPECT_EQ(copy->getType(), "Doc");
    EXPECT_EQ(copy->getFile(), "/tmp/doc.xml");
    EXPECT_EQ(copy->getText(), "body");
    ASSERT_EQ(copy->size(), 2);
    EXPECT_EQ(copy->nodeAt(0)->getString("k"), "v");
    EXPECT_EQ(copy->nodeAt(1)->getName(), "a");
    EXPECT_EQ(copy->nodeAt(1)->parent(), copy.get());
    EXPECT_EQ(copy->getMD5(true).toString(), root.getMD5(true).toString());
}

TEST(XNodeFatal, NullChildEndsTheProcess)
{
    // addNode(nullptr) ends the process. The test therefore reruns itself as a child process and
    // checks that process's exit code and output.
    if (kit::isChild()) {
        XNode root;
        root.addNode(nullptr);
        return;
    }
    const kit::ChildResult result = kit::runSelf("XNodeFatal.NullChildEndsTheProcess");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.contains("node == NULL")) << result.out.constData();
}

} // namespace

namespace {

// The sibling name test of a node with many children goes through a set; it
// must answer as a scan of the children would after every kind of change.
TEST(XNodeChildren, NameTestOfManyChildrenFollowsEveryChange)
{
    kit::LogCapture log;
    QRandomGenerator random(31);
    XNode root;
    const QStringList types{"A", "B"};
    const auto randomName = [&random] { return QString::number(random.bounded(60)); };
    // Eighty children, enough to go through the set-based name test.
    for (int i = 0; i < 80; ++i)
        root.createNode(types.at(i % 2), QString::number(i));
    // Through a const view: the changeable children() list would drop the
    // index before every probe, and a stale index would never be asked.
    const XNode &shown = root;
    const auto scan = [&shown](const QString &type, const QString &name) {
        for (const XNode *child : shown.children())
            if (child->getType() == type && child->getName() == name && !name.isEmpty())
                return true;
        return false;
    };
    // Owns children removed without deletion until they are put back.
    std::vector<std::unique_ptr<XNode>> loose;
    for (int step = 0; step < 1500; ++step) {
        XNode *some = root.nodeAt(random.bounded(root.size()));
        switch (random.bounded(10)) {
        case 0:
            some->setName(randomName());
            break;
        case 1:
            some->setType(types.at(random.bounded(2)));
            break;
        case 2:
            some->removeAttrib("name");
            break;
        case 3: {
            XNode source;
            source.setName(randomName());
            source.copyAttributesTo(some);
            break;
        }
        case 4: {
            XNode source;
            source.setName(randomName());
            XNode::moveAttributes(some, &source);
            break;
        }
        case 5:
            if (root.size() > 40) {
                // The node is placed in a unique_ptr before it is detached, so it is owned at
                // every moment.
                loose.emplace_back(root.nodeAt(0));
                root.removeAt(0, false);
            }
            break;
        case 6:
            if (!loose.empty()) {
                root.insertNodeAt(loose.back().release(), random.bounded(root.size()));
                loose.pop_back();
            }
            break;
        case 7: {
            XNode *node = XNode::createRoot(types.at(random.bounded(2)), randomName());
            if (!root.addNode(node))
                delete node;
            break;
        }
        case 8:
            root.createNode(types.at(random.bounded(2)), randomName());
            break;
        case 9:
            some->setString("name", randomName());
            break;
        }
        // Random type and name probes compare the indexed answer with the scan after every change.
        for (int probe = 0; probe < 20; ++probe) {
            const QString type = types.at(random.bounded(2));
            const QString name = randomName();
            ASSERT_EQ(root.containsNode_Type_Name(type, name), scan(type, name)) << step << " " << qPrintable(type + "@" + name);
        }
    }
}

} // namespace

namespace {

// Runs work on a thread with a stack of `bytes` and waits for it.
void runWithStack(std::size_t bytes, const std::function<void()> &work)
{
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, bytes), 0);
    pthread_t thread;
    // The thread entry calls the std::function passed through the void pointer.
    auto body = [](void *argument) -> void * {
        (*static_cast<const std::function<void()> *>(argument))();
        return nullptr;
    };
    // pthread_create takes a non-const pointer. The function is only called through it.
    ASSERT_EQ(pthread_create(&thread, &attributes, body, const_cast<std::function<void()> *>(&work)), 0);
    // Joining before return keeps work, and anything it captures by reference, alive while the
    // thread runs.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// A chain of `levels` nodes, each with an attribute and, every tenth, a text
// and a leaf sibling of its child, so order and texts count in the digest.
XNode *chain(int levels)
{
    XNode *root = XNode::createRoot("L");
    XNode *node = root;
    for (int i = 1; i < levels; ++i) {
        node->setString("k", QString::number(i % 7));
        if (i % 10 == 0) {
            node->setText(QStringLiteral("t%1").arg(i));
            // Every tenth level also gets text and a Leaf sibling, so document order and texts
            // affect the digest.
            node->addNode(XNode::createRoot("Leaf"), false);
        }
        XNode *next = XNode::createRoot("L");
        node->addNode(next, false);
        node = next;
    }
    return root;
}

TEST(XNodeDeep, TwentyThousandLevelsOnASmallStack)
{
    // 256 KiB over 20 000 levels leaves 13 bytes a level: less than the return
    // address and frame pointer any recursive call pushes, so every walk below
    // overflows this stack unless it keeps its own.
    constexpr int kLevels = 20000;
    constexpr std::size_t kStack = 256 * 1024;
    // The worker thread records results here, and they are checked on the test thread after the
    // join.
    struct
    {
        int copySize = 0;
        bool sameDigest = false;
        int visited = 0;
        int deepestLevel = 0;
        bool containsDeepest = false;
        // The starting values are ones the checks reject, so a worker that stops early cannot
        // pass.
        bool duplicates = true;
        int deleted = -1;
        int writtenLines = 0;
    } seen;
    runWithStack(kStack, [&seen] {
        std::unique_ptr<XNode> root(chain(kLevels));
        std::unique_ptr<XNode> copy(root->deepCopy());
        seen.copySize = copy->sizeRecursive(true);
        seen.sameDigest = copy->getMD5(true).toString() == root->getMD5(true).toString();
        const XNode *deepest = nullptr;
        // The deepest node is taken from the walk's own depth, so containsNodeRecursive is tested
        // on the far end of the chain.
        copy->iterateTree([&seen, &deepest](XNode *node, int depth) {
            ++seen.visited;
            if (depth > seen.deepestLevel) {
                seen.deepestLevel = depth;
                deepest = node;
            }
            return true;
        });
        seen.containsDeepest = copy->containsNodeRecursive(deepest);
        seen.duplicates = copy->checkDuplicateNames();
        copy->showContents(0, 0x20);
        copy->deleteChildren();
        seen.deleted = copy->sizeRecursive(true);
        root.reset();

        // The written form grows with the square of the depth (four blanks a
        // level), so the writer is shown a tree deep enough to overflow this
        // stack were it recursive, not one of the full depth.
        std::unique_ptr<XNode> written(chain(2000));
        seen.writtenLines = XNode::saveNodeToString(written.get()).count(QLatin1Char('\n'));
    });
    // Leaves sit at levels 10, 20, and so on up to 19990: (20000 - 1) / 10 = 1999 of them.
    const int leaves = (kLevels - 1) / 10;
    // The size counts the root: 20000 + 1999 = 21999. The walk does not count the root, giving
    // 21998 visits, and starting at depth 0 for root's children, so the last level is 19998.
    EXPECT_EQ(seen.copySize, kLevels + leaves);
    EXPECT_TRUE(seen.sameDigest);
    EXPECT_EQ(seen.visited, kLevels + leaves - 1);
    EXPECT_EQ(seen.deepestLevel, kLevels - 2);
    EXPECT_TRUE(seen.containsDeepest);
    EXPECT_FALSE(seen.duplicates);
    // After deleteChildren only the root remains.
    EXPECT_EQ(seen.deleted, 1);
    // Each chain node but the last has a start and an end line; leaves and the last one line each.
    EXPECT_EQ(seen.writtenLines, 2 * 1999 + 1 + 199);
}

TEST(XNodeDeep, WalksKeepDocumentOrder)
{
    // Pre-order with first children first, as the recursive walks had it.
    XNode root;
    root.setType("R");
    XNode *a = child(root, "A", "a");
    child(*a, "A", "a1")->setText("x");
    child(*a, "A", "a2");
    child(root, "B", "b");
    QStringList names;
    root.iterateTree([&names](XNode *node, int depth) {
        names << node->getName() + ':' + QString::number(depth);
        return true;
    });
    EXPECT_EQ(names, QStringList({"a:0", "a1:1", "a2:1", "b:0"}));

    // The digest feeds each node's text and attributes before its children's.
    qel::MD5 expected;
    // For each node the text, if any, is fed before the attribute name and value: a1 contributes
    // "x" then "name", "a1". Type names and the attribute-less root add nothing.
    for (const char *piece : {"name", "a", "x", "name", "a1", "name", "a2", "name", "b"})
        expected.update(piece, unsigned(std::strlen(piece)));
    expected.finalize();
    EXPECT_EQ(root.getMD5(true).toString(), expected.toString());

    kit::LogCapture log;
    // showContents(2) starts the root at indentation 2 and adds four per level, as the expected 2,
    // 6 and 10 show.
    root.showContents(2, 0x20);
    ASSERT_TRUE(log.sync());
    QStringList lines;
    for (const kit::LogLine &line : log.lines()) {
        if (line.text.startsWith('<'))
            lines << QString::number(line.indentation) + ' ' + line.text;
    }
    EXPECT_EQ(lines, QStringList({"2 <R> [2]", "6 <A> [2] {name: 'a'}", "10 <A> [0] {name: 'a1'} \"x\"",
                                  "10 <A> [0] {name: 'a2'}", "6 <B> [0] {name: 'b'}"}));
}

} // namespace
