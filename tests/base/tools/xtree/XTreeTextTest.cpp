/*
 * Tests the text forms of XTree, XVal and XTreeArray. These are the one-line toString and
 * toStringExtended forms, the show, showTrees and showLinks listings logged at DEBUG level, and
 * the toStream listing written to a QTextStream. Each test builds a small tree, renders it with
 * the basic supporter and compares the strings. Logged listings are caught by kit::LogCapture and
 * turned into "indentation|text" pairs by debugLines, so indentation is checked apart from the
 * text.
 */
#include "kit/LogCapture.h"

#include "PrintQString.h"

#include "qel/Logger.h"
#include "qel/XTree.h"
#include "qel/XTypeSupporter.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <gtest/gtest.h>

using namespace qel;

namespace {

// Every rendering in these tests uses this one supporter, so all expected strings assume its set
// of types.
const XTypeSupporter &standard() { return XTypeSupporter::basicTypes(); }

// DEBUG lines as "indentation|text".
QStringList debugLines(kit::LogCapture &log)
{
    // The sync comes first so that the lines read below include everything logged up to this call.
    log.sync();
    QStringList out;
    for (const kit::LogLine &line : log.lines())
        if (line.level == LOG_LEVEL_DEBUG)
            out << QStringLiteral("%1|%2").arg(line.indentation).arg(line.text);
    return out;
}

QString streamed(const XTree &tree, unsigned indent)
{
    QString text;
    QTextStream stream(&text);
    // The listing goes into text through the stream with an empty name.
    tree.toStream(stream, standard(), indent, QString(), false, -1);
    // Without the flush, buffered output could be missing from the returned string.
    stream.flush();
    return text;
}

// A record class of a module: its own type name in the head.
class Prog : public XTree
{
public:
    // The override makes the head of toString read "Prog(XTree)" instead of "XTree".
    QString getTypeAsString() const override { return QStringLiteral("Prog"); }
};

TEST(XTreeText, OneLineForms)
{
    XTree empty;
    EXPECT_EQ(empty.toString(standard()), QStringLiteral("XTree"));
    EXPECT_EQ(empty.toStringExtended(standard()), QString());

    XTree t;
    t.set<qint32>("a", 7);
    t.moveTree("b", XTree());
    // Sub-tree b only counts toward "SubTrees:1" and is not listed in the braces. toStringExtended
    // lists values and sub-trees alike, each followed by a space.
    EXPECT_EQ(t.toString(standard()), QStringLiteral("XTree(SubTrees:1), {a:int32, 7}"));
    EXPECT_EQ(t.toStringExtended(standard()), QStringLiteral("{a: 'int32, 7'} {b: 'XTree'} "));

    XTree only;
    only.moveTree("x", XTree());
    only.moveTree("y", XTree());
    // With sub-trees and no values, there is no brace part at all.
    EXPECT_EQ(only.toString(standard()), QStringLiteral("XTree(SubTrees:2)"));

    Prog prog;
    prog.setString("name", QStringLiteral("editor"));
    EXPECT_EQ(prog.toString(standard()), QStringLiteral("Prog(XTree), {name:QString, editor}"));
}

TEST(XTreeText, ValueTexts)
{
    kit::LogCapture log;
    XVal none;
    EXPECT_EQ(none.toString(), QStringLiteral("pVal == nullptr"));

    XTree t;
    t.set<qint32>("i", -3);
    EXPECT_EQ(t.getVal("i").toString(), QStringLiteral("int32, -3"));
    t.moveTree("sub", XTree());
    // A sub-tree value's extended text is its type followed by a placeholder, not its contents.
    EXPECT_EQ(t.getVal("sub").toStringExtended(standard()), QStringLiteral("XTree, XTREE?"));

    XVal link;
    link.setValMove(XLink(QStringLiteral("/x")), false);
    EXPECT_EQ(link.toStringExtended(standard()), QStringLiteral("XLink, "));
    // A link's extended text stays empty after the comma and logs an error instead. The expected
    // message is matched exactly as it is logged.
    EXPECT_TRUE(log.has(LOG_LEVEL_ERROR, QStringLiteral("XVal::toStringExtended - wrong place her, category:4")));

    XVal odd;
    odd.setObject<qint32>(1);
    odd.setType(QStringLiteral("NoSuchType"));
    // An unknown type name is still printed, followed by the supporter's message naming the
    // supporter and the type.
    EXPECT_EQ(odd.toString(), QStringLiteral("NoSuchType, XTypeSupporter@Standard<NoSuchType> not supported!"));
}

TEST(XTreeText, ArrayForms)
{
    kit::LogCapture log;
    XTree t;
    XTreeArray &n = t["n"].createArray<qint32>(1234);
    EXPECT_EQ(n.toStringExtended(standard()), QStringLiteral("int32 [1234]"));
    // toString adds the class, the category and the element count, while toStringExtended gives
    // only the type and the count.
    EXPECT_EQ(n.toString(standard()), QStringLiteral("XTreeArray<int32>, category:SIMPLE, elements:1234"));
    XTreeArray &trees = t["trees"].createArray<XTree>(2);
    EXPECT_EQ(trees.toString(standard()), QStringLiteral("XTreeArray<XTree>, category:TREE, elements:2"));

    // Both showExtended forms print the count with a grouping separator ("1.234"). They show the
    // first five and the last five of the 1234 zero elements around "...".
    n.showExtended(3, QStringLiteral("n"), standard());
    n.showExtended(5, standard());
    // The expected line is at indentation 0 with no name, even though 9 and "ignored" are passed.
    trees.show(standard(), 9, QStringLiteral("ignored"), true, 4);
    const QStringList lines = debugLines(log);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QStringLiteral("3|n: int32 [1.234], 0 0 0 0 0 ...0 0 0 0 0 "));
    EXPECT_EQ(lines[1], QStringLiteral("5|int32 [1.234], 0 0 0 0 0 ...0 0 0 0 0 "));
    EXPECT_EQ(lines[2], QStringLiteral("0|XTreeArray, type:<XTree>, size:2"));
}

TEST(XTreeText, ShowListsNestedTreesLinksAndArrays)
{
    XTree prog;
    prog.setString("name", QStringLiteral("editor"));
    prog.set<qint32>("size", 7);
    XTree *b = prog.moveTree("b", XTree());
    b->set<bool>("on", true);
    XTreeArray &list = prog["list"].createArray<XTree>(2);
    prog["nums"].createArray<qint32>(3);
    XTreeArray &links = prog["refs"].createArray<XLink>(2);
    // Parents are set before elements are reached and links are made, and set again afterward.
    prog.set_parent_recursive();
    static_cast<XTree *>(list.elementObject(1))->set<qint32>("k", 1);
    links.getPointerAt<XLink>(1)->setObject(b);
    prog.setLink("to", b);
    prog.set_parent_recursive();

    kit::LogCapture log;
    // Children are logged 4 deeper than the head (2 to 6), and array elements 4 deeper again (6 to
    // 10).
    prog.show(standard(), 2, QStringLiteral("prog"), false, 2);
    const QStringList want = {
        "2|prog [002] + XTree{name:QString, editor}, {size:int32, 7}",
        "6|b + XTree{on:bool, true}",
        "6|to -> XTree{on:bool, true}",
        "6|list: array of XTree [2]",
        "10|[000] + XTree",
        "10|[001] + XTree{k:int32, 1}",
    };
    QStringList got = debugLines(log);
    // The size guard precedes the indexing below, and on failure it prints every line.
    ASSERT_GE(got.size(), 9) << got.join('\n').toStdString();
    EXPECT_EQ(got.mid(0, 6), want);
    EXPECT_EQ(got[6], QStringLiteral("6|nums: int32 [3], 0 0 0 "));
    // The link array prints a header and then only element 001, the one with a target; the unset
    // element 000 is not listed.
    EXPECT_EQ(got.mid(7), QStringList({"6|refs [2] XLinks =>>>", "10|refs [001] -> XTree{on:bool, true}"}));

    log.clear();
    XTree empty;
    empty.show(standard(), 0, QString(), false, -1);
    // An empty tree with an empty name logs one line, "+ XTree".
    EXPECT_EQ(debugLines(log), QStringList({"0|+ XTree"}));
}

// A link whose target is already open in the listing prints as "XLink" with that target's path.
// The root's path prints as ''. Any other target is expanded in place. x's links appear as self,
// toY, up, although they were set as up, self, toY.
TEST(XTreeText, LinksBackIntoTheListingShowTheirUrl)
{
    XTree root;
    XTree *x = root.moveTree("x", XTree());
    XTree *y = root.moveTree("y", XTree());
    root.set_parent_recursive();
    x->setLink("up", &root);   // the root: an ancestor
    x->setLink("self", x);     // the tree itself
    x->setLink("toY", y);      // y links back to x: a cycle between siblings
    y->setLink("toX", x);
    root.set_parent_recursive();

    kit::LogCapture log;
    root.show(standard(), 0, QString(), false, -1);
    const QStringList want = {
        "0|+ XTree",
        "4|x + XTree",
        "8|self -> XLink '/x'",
        "8|toY -> XTree",
        "12|toX -> XLink '/x'",
        "8|up -> XLink ''",
        "4|y + XTree",
        "8|toX -> XTree",
        "12|self -> XLink '/x'",
        "12|toY -> XLink '/y'",
        "12|up -> XLink ''",
    };
    EXPECT_EQ(debugLines(log), want);
}

TEST(XTreeText, ShowTreesListsNoMoreThanTheArrayHolds)
{
    XTree t;
    XTreeArray &list = t["list"].createArray<XTree>(2);
    t.set_parent_recursive();
    kit::LogCapture log;
    // A count of 5 on a two-element array puts [5] in the header but lists only the two elements
    // that exist. A count of 1 lists one.
    list.showTrees(1, QStringLiteral("list"), 5, standard());
    list.showTrees(1, QStringLiteral("list"), 1, standard());
    EXPECT_EQ(debugLines(log), QStringList({"1|list: array of XTree [5]", "5|[000] + XTree", "5|[001] + XTree",
                                            "1|list: array of XTree [1]", "5|[000] + XTree"}));

    QString text;
    QTextStream stream(&text);
    list.toStreamTrees(stream, 2, QStringLiteral("list"), 3, standard());
    stream.flush();
    // The stream form indents by spaces: 2 for the header and 6 for the elements.
    EXPECT_EQ(text, QStringLiteral("  list: array of XTree [3]\n      [000] + XTree\n      [001] + XTree\n"));
}

TEST(XTreeText, StreamListing)
{
    XTree t;
    t.set<qint32>("a", 1);
    XTree *sub = t.moveTree("sub", XTree());
    sub->setString("s", QStringLiteral("x"));
    t["links"].createArray<XLink>(2);
    t.setLink("l", sub);
    t["bytes"].createArray<qint32>(2);
    t.set_parent_recursive();
    // Link l never appears in this listing. The unset link array prints only its header.
    const QString text = streamed(t, 2);
    const QStringList lines = text.split('\n');
    ASSERT_EQ(lines.size(), 5) << text.toStdString(); // four lines and the rest after the last feed
    EXPECT_EQ(lines[0], QStringLiteral("  + XTree{a:int32, 1}"));
    EXPECT_EQ(lines[1], QStringLiteral("      sub + XTree{s:QString, x}"));
    EXPECT_EQ(lines[2], QStringLiteral("      bytes: int32 [2], 0 0 "));
    EXPECT_EQ(lines[3], QStringLiteral("      links [2] XLinks =>>>"));
    EXPECT_EQ(lines[4], QString());
}

TEST(XTreeText, ShowLinksAndValueListing)
{
    kit::LogCapture log;
    XTree none;
    none.showLinks(3);
    QStringList lines = debugLines(log);
    ASSERT_FALSE(lines.isEmpty());
    // The filter keeps only showLinks lines, since the call may log others. The size check before
    // it ensures something was logged.
    EXPECT_EQ(lines.filter(QStringLiteral("showLinks")), QStringList({"3|XTree::showLinks, link's:0"}));

    XTree t;
    XTree *b = t.moveTree("b", XTree());
    XTreeArray &links = t["many"].createArray<XLink>(2);
    t.set_parent_recursive();
    links.getPointerAt<XLink>(0)->setObject(b);
    t.setLink("one", b);
    t.set_parent_recursive();
    log.clear();
    t.showLinks(0);
    lines = debugLines(log).filter(QStringLiteral("showLinks"));
    // Three links are counted: the link "one" and both elements of "many". The unset element
    // reports a null object instead of a path.
    EXPECT_EQ(lines, QStringList({"0|XTree::showLinks, link's:3", "4|XTree::showLinks, ln[0], path: '/b'",
                                  "4|XTree::showLinks, ln[1], object() == nullptr!",
                                  "4|XTree::showLinks, ln[2], path: '/b'"}));

    log.clear();
    t.getVal("b").showExtended(6, standard());
    t.getVal("many").showExtended(6, standard());
    XVal plain;
    plain.showExtended(6, standard());
    lines = debugLines(log);
    // The default XVal logs no DEBUG line, so there are two lines. The link array's line sits 4
    // deeper than the 6 passed.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("6|+ XTree"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("10|XLink [2], "))) << lines[1].toStdString();
}

} // namespace
