/*
 * Exercises the XNode tree's XML writer and its lenient reader. The writer side covers exact file
 * and string layout, attribute line breaks and memory forms. The reader side covers forgiving
 * parse rules, random round trips and limits on depth, INCLUDE cycles and INCLUDE budget. Further
 * tests cover progress and cancel through XNode_Parse_Control, a save that must not replace a
 * protected file, resource paths, path queries and parsing into an existing node. Trees are built
 * with createRoot and addNode, held as Tree so only the root is deleted, and compared with
 * sameTree. Many checks match exact log texts, and the fixtures based on kit::TempDirTest supply
 * path and writeFile inside a temporary folder.
 */
#include "qel/Environment.h"
#include "qel/XMem.h"
#include "qel/XNode.h"
#include "qel/XNode_Parse_Control.h"
#include "qel/XStringStream.h"

#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/TempDir.h"
#include "kit/TestApplication.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>

using qel::XNode;

namespace {

using Tree = std::unique_ptr<XNode>;

// Makes a standalone node and hangs it under parent. The returned pointer is not held by any Tree;
// only the root of each tree is.
XNode *add(XNode *parent, const QString &type, const QString &name = QString())
{
    XNode *node = XNode::createRoot(type, name);
    parent->addNode(node);
    return node;
}

// An unchecked open leaves a missing file reading as an empty array, so the following comparison
// fails rather than crashing.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Same types, attributes, texts and child order.
::testing::AssertionResult sameTree(const XNode *a, const XNode *b)
{
    // Checks run from the node down to its children and return at the first mismatch, naming the
    // node by its query path. Attributes are compared as whole collections.
    if (a->getType() != b->getType())
        return ::testing::AssertionFailure() << "type " << qPrintable(a->getType()) << " vs " << qPrintable(b->getType());
    if (a->getAttributes() != b->getAttributes())
        return ::testing::AssertionFailure() << "attributes of " << qPrintable(a->getQuery()) << ": "
                                             << qPrintable(a->toStringForQTreeView()) << " vs "
                                             << qPrintable(b->toStringForQTreeView());
    if (a->getText() != b->getText())
        return ::testing::AssertionFailure() << "text of " << qPrintable(a->getQuery());
    if (a->size() != b->size())
        return ::testing::AssertionFailure() << "children of " << qPrintable(a->getQuery());
    // Children are compared pairwise in order, depth-first.
    for (int i = 0; i < a->size(); ++i) {
        const auto result = sameTree(a->nodeAt(i), b->nodeAt(i));
        if (!result)
            return result;
    }
    return ::testing::AssertionSuccess();
}

TEST(XmlWriter, WorkedExampleAndEmptyElements)
{
    Tree root(XNode::createRoot("Root"));
    root->setString("version", "2");
    add(root.get(), "Item", "a");
    add(root.get(), "Item", "b")->setText("hello");
    kit::LogCapture log;
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // A folder still to be made.
    const QString path = tmp.path() + "/xmlwriter/Отчёт.xml";
    // The save creates the missing folder and accepts a Cyrillic file name. An empty comment
    // writes no comment block.
    ASSERT_TRUE(root->saveNodeToXml(path, QString()));
    // Layout: a declaration line, four spaces per level, a space before > and />, the name given
    // to add written as a name attribute, and text directly after the start tag.
    EXPECT_EQ(readAll(path), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                        "<Root version=\"2\" >\n"
                                        "    <Item name=\"a\" />\n"
                                        "    <Item name=\"b\" >hello</Item>\n"
                                        "</Root>\n"));
    // A comment keeps its own line breaks inside a block between the declaration and the root,
    // followed by a blank line.
    ASSERT_TRUE(root->saveNodeToXml(path, "line one\nline two"));
    EXPECT_TRUE(readAll(path).startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<!--\nline one\nline two\n-->\n\n<Root"));

    Tree empty(XNode::createRoot("Empty"));
    // With neither text nor children, the element takes the short form without the space. The
    // static atomicWriteFullEmptyTags switch is global, so it is reset right away to keep the
    // default for everything that follows.
    EXPECT_EQ(XNode::saveNodeToString(empty.get()), "<Empty/>\n");
    XNode::atomicWriteFullEmptyTags = true;
    EXPECT_EQ(XNode::saveNodeToString(empty.get()), "<Empty></Empty>\n");
    XNode::atomicWriteFullEmptyTags = false;
    empty->setText("t");
    EXPECT_EQ(XNode::saveNodeToString(empty.get()), "<Empty>t</Empty>\n");

    // Text with children is glued to the first child's indentation.
    Tree mixed(XNode::createRoot("a"));
    mixed->setText("body");
    add(mixed.get(), "b");
    // At indent 2 the child sits at 6, one level of four deeper. The text follows the start tag's
    // line break and runs straight into the child's indentation.
    EXPECT_EQ(mixed->allAsString(2), "  <a>\nbody      <b/>\n  </a>\n");

    qel::XStringStream stream;
    // Writing to a stream at depth 0 must give the same text as saveNodeToString.
    XNode::appendToStream(stream, mixed.get(), 0);
    EXPECT_EQ(stream.toString(), XNode::saveNodeToString(mixed.get()));
}

TEST(XmlWriter, AttributeLineBreakAfter140Characters)
{
    const struct
    {
        int sum;
        bool broken;
    } rows[] = {{140, false}, {141, true}};
    // With k1 plus its value at 140 characters, the line stays whole. At 141 the writer breaks
    // before k2 and continues with 12 spaces at indent 4, so the break needs more than 140
    // characters.
    for (const auto &row : rows) {
        Tree node(XNode::createRoot("a"));
        // k1 + its value make up `sum` characters; k2 follows.
        node->setString("k1", QString(row.sum - 2, 'x'));
        node->setString("k2", "v");
        const QString text = node->allAsString(4);
        const QString expected = "    <a k1=\"" + QString(row.sum - 2, 'x') + "\" " + (row.broken ? "\n" + QString(12, ' ') : "")
            + "k2=\"v\" />\n";
        EXPECT_EQ(text, expected) << row.sum;
    }
    // No break after the last attribute, however long.
    Tree single(XNode::createRoot("a"));
    single->setString("k", QString(300, 'y'));
    // Eight spaces after a line break would be the continuation at indent 0, as twelve is at
    // indent 4.
    EXPECT_FALSE(single->allAsString(0).contains('\n' + QString(8, ' ')));
}

TEST(XmlWriter, MemoryForms)
{
    Tree node(XNode::createRoot("a"));
    node->setString("k", "v");
    QByteArray bytes("head:");
    // The written text is appended after what the array already holds.
    XNode::saveNodeToQByteArray(node.get(), bytes);
    EXPECT_EQ(bytes, "head:<a k=\"v\" />\n");

    qel::XMem padded;
    // A size of 64 pads the memory with zero bytes to exactly 64. The first 14 bytes are the 12
    // text bytes and two zeros, and the padded memory still parses back to the same tree.
    XNode::saveNodeToXMem(node.get(), padded, 64);
    ASSERT_EQ(padded.size(), 64u);
    EXPECT_EQ(QByteArray(padded.mem(), 14), QByteArray("<a k=\"v\" />\n\0\0", 14));
    Tree back(XNode::parseXMem(padded));
    ASSERT_TRUE(back);
    EXPECT_TRUE(sameTree(back.get(), node.get()));

    qel::XMem exact;
    // Size 0 means no padding: 12 text bytes plus a terminating zero make 13.
    XNode::saveNodeToXMem(node.get(), exact, 0);
    EXPECT_EQ(exact.size(), 13u); // UTF-8 text and a zero
    Tree again(XNode::parseXMem(exact));
    ASSERT_TRUE(again);
    // A tree parsed from memory reports the file name :MEMORY.
    EXPECT_EQ(again->getFile(), ":MEMORY");
}

TEST(XmlReader, LenientForms)
{
    kit::LogCapture log;
    const struct
    {
        const char *name;
        const char *xml;
        const char *written; // the tree written back; null: the parse gives no tree
    } rows[] = {
        {"duplicate attribute", "<a x=\"1\" x=\"2\"/>", "<a x=\"2\" />\n"},
        {"text after a child is lost", "<a>one<b/>two</a>", "<a>\none    <b/>\n</a>\n"},
        {"end tag names are not compared", "<a></b>", "<a/>\n"},
        {"second top-level element", "<a/><b/>", "<a>\n    <b/>\n</a>\n"},
        {"unquoted value", "<a k=1 m=\"2\"/>", "<a k=\"2\" />\n"},
        {"single quotes", "<a k='v'/>", "<a k=\"v\" />\n"},
        {"byte-order mark, declaration, doctype, comments",
            "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!DOCTYPE a>\n<!-- c -->\n<a><!-- inner --><b/></a>",
            "<a>\n    <b/>\n</a>\n"},
        {"text trimmed", "<a>\n   hi there \n</a>", "<a>hi there</a>\n"},
        {"entities", "<a k=\"&lt;&amp;&gt;&quot;&apos;&unknown;\">x &lt; y</a>",
            "<a k=\"&lt;&amp;&gt;&quot;'&amp;unknown;\" >x &lt; y</a>\n"},
        {"unclosed root", "<a><b/>", nullptr},
        {"empty key", "<a =\"v\"/>", nullptr},
        {"only a comment", "<!-- nothing -->", nullptr},
        {"truncated start tag", "<a k=\"v\"", nullptr},
    };
    // Each accepted row is written back and compared, so it pins what the reader keeps. The last
    // duplicate attribute wins, and text after a child is dropped. End-tag names are not checked,
    // and a second top-level element becomes a child of the first. After an unquoted value, the
    // key takes the next quoted value. Single quotes are read, and the mark, declaration, doctype
    // and comments are skipped. Entities are decoded, and an unknown one is kept as literal text.
    for (const auto &row : rows) {
        Tree tree(XNode::parseString(QString::fromUtf8(row.xml)));
        // A null expected text marks inputs that give no tree: an unclosed root, an empty key, no
        // element at all, or a cut start tag.
        if (!row.written) {
            EXPECT_FALSE(tree) << row.name;
            continue;
        }
        ASSERT_TRUE(tree) << row.name;
        EXPECT_EQ(XNode::saveNodeToString(tree.get()), QString::fromUtf8(row.written)) << row.name;
    }
    ASSERT_TRUE(log.sync());
    // Either the full empty-key line or its shorter fragment satisfies the check.
    EXPECT_TRUE(log.contains("QelSaxParser::inspectTypeAttribs, ((()))), key == '' - problems")
        || log.contains("key == '' - problems"));
    EXPECT_TRUE(log.contains("XNode::parseString, cannot parse memory !"));
}

// Trees inside the dialect's limits, with values and texts that need escaping,
// come back unchanged, and every written file is well-formed XML.
TEST(XmlReader, RandomTreesRoundTrip)
{
    // A fixed seed keeps the 40 rounds repeatable. The alphabet mixes characters that need
    // escaping with umlauts and a Han character, so encoding and escaping both round-trip.
    QRandomGenerator random(99);
    const QString alphabet = QStringLiteral("abcXYZ019 <>&\"'=/äöü漢");
    // Random text is trimmed because the reader trims element text (see the trimmed row above),
    // and untrimmed text would not compare equal.
    const auto text = [&](int max) {
        QString s;
        const int n = random.bounded(max + 1);
        for (int i = 0; i < n; ++i)
            s += alphabet.at(random.bounded(alphabet.size()));
        return s.trimmed();
    };
    const bool haveXmllint = !QStandardPaths::findExecutable("xmllint").isEmpty();
    QTemporaryDir dir;
    for (int round = 0; round < 40; ++round) {
        Tree root(XNode::createRoot("Root"));
        std::vector<XNode *> nodes{root.get()};
        for (int i = 0; i < 60; ++i) {
            XNode *parent = nodes[random.bounded(int(nodes.size()))];
            // Type names carry digits, a hyphen, a colon and an underscore, all of which must
            // survive writing and reading.
            XNode *node = XNode::createRoot(QStringLiteral("T%1-x:y_z").arg(random.bounded(5)));
            parent->children().append(node);
            node->setText(text(12));
            const int attributes = random.bounded(4);
            for (int a = 0; a < attributes; ++a)
                node->setString(QStringLiteral("k%1").arg(random.bounded(6)), text(40).remove('$'));
            nodes.push_back(node);
        }
        // XNode::children().append leaves the parent unset; rebuild through a copy.
        for (XNode *node : nodes) {
            for (XNode *child : node->children())
                ASSERT_TRUE(child);
        }
        Tree original(root->deepCopy());
        const QString path = dir.path() + QStringLiteral("/round%1.xml").arg(round);
        ASSERT_TRUE(original->saveNodeToXml(path, "comment"));
        Tree back(XNode::parseFile(path));
        ASSERT_TRUE(back) << round;
        EXPECT_TRUE(sameTree(original.get(), back.get())) << round;
        const QByteArray bytes = readAll(path);
        // Written files use LF line ends only and start without a byte-order mark.
        EXPECT_FALSE(bytes.contains('\r'));
        EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
        // xmllint runs only when installed. With --noout it prints nothing on success, so a
        // nonzero exit code means the output is not well-formed.
        if (haveXmllint) {
            QProcess lint;
            lint.start("xmllint", {"--noout", path});
            ASSERT_TRUE(lint.waitForFinished(kit::kHangGuardMs));
            EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().constData();
        }
    }
}

TEST(XmlReader, DeepNestingAndGarbage)
{
    kit::LogCapture log;
    QString deep;
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";
    for (int i = 0; i < 100000; ++i)
        deep += "</a>";
    // 100000 nested elements are refused and the refusal is logged with the depth limit.
    EXPECT_FALSE(Tree(XNode::parseString(deep)));

    QString allowed;
    for (int i = 0; i < 4096; ++i)
        allowed += "<a>";
    for (int i = 0; i < 4096; ++i)
        allowed += "</a>";
    Tree tree(XNode::parseString(allowed));
    ASSERT_TRUE(tree);
    // 4096 levels are read, and sizeRecursive(true) counts all of them, root included. Written
    // back, 4095 start and end line pairs plus one short line for the innermost element give
    // 2*4096-1 line breaks.
    EXPECT_EQ(tree->sizeRecursive(true), 4096);
    // The writer copes with any depth it is given.
    EXPECT_EQ(XNode::saveNodeToString(tree.get()).count('\n'), 2 * 4096 - 1);

    QRandomGenerator random(5);
    // 2000 random bytes, every other round after an opened attribute value, must end in a tree or
    // null without crashing. Deleting a null result is harmless.
    for (int round = 0; round < 50; ++round) {
        QByteArray garbage(2000, '\0');
        for (char &c : garbage)
            c = char(random.bounded(256));
        if (round % 2)
            garbage.prepend("<a x=\"");
        delete XNode::parseQByteArray(garbage);
    }
    // A U+FFFF inside an attribute value fails the parse, while a NUL inside element text still
    // gives a tree.
    EXPECT_FALSE(Tree(XNode::parseString(QString("<a k=\"") + QChar(0xFFFF) + "\"/>")));
    Tree withNul(XNode::parseString(QString("<a>x") + QChar(0) + "y</a>"));
    ASSERT_TRUE(withNul);
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("nested deeper than 4096"));
}

class XmlFiles : public kit::TempDirTest
{
};

TEST_F(XmlFiles, ParseFileErrors)
{
    kit::LogCapture log;
    // Null comes back for an empty path, a missing file given as a path or as QFileInfo, an empty
    // file, the fixture folder itself, an unresolved $( ) placeholder and a missing resource. Each
    // of these cases writes its own log line.
    EXPECT_FALSE(Tree(XNode::parseFile(QString())));
    EXPECT_FALSE(Tree(XNode::parseFile(path("missing.xml"))));
    EXPECT_FALSE(Tree(XNode::parseFile(writeFile("empty.xml", QByteArray()))));
    EXPECT_FALSE(Tree(XNode::parseFile(path())));
    EXPECT_FALSE(Tree(XNode::parseFile(QFileInfo(path("missing.xml")))));
    EXPECT_FALSE(Tree(XNode::parseFile(path("$(NOT_REPLACED)/a.xml"))));
    EXPECT_FALSE(Tree(XNode::parseFile(":/no/such/resource.xml")));
    // A '$' that starts no placeholder stays in the file name, and getFile reports the name
    // unchanged.
    const QString dollar = writeFile("cost$5.xml", "<a/>");
    Tree named(XNode::parseFile(dollar));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->getFile(), dollar);
    // A file cut off inside open elements fails with the cannot-parse line naming the file.
    writeFile("truncated.xml", "<a><b k=\"v\"/><c>");
    EXPECT_FALSE(Tree(XNode::parseFile(path("truncated.xml"))));
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("XNode::parseFile, s.length() == 0 !, no file ?"));
    EXPECT_TRUE(log.contains("XNode::parseFile,  file '" + path("missing.xml") + "' does not exist"));
    EXPECT_TRUE(log.contains("XNode::parseFile, DOLLAR signes where not resolved!"));
    EXPECT_TRUE(log.contains("XNode::parseFile,2, cannot parse file '" + path("truncated.xml") + "'"));
    EXPECT_TRUE(log.contains("XNode::parseFile <<<"));
}

TEST_F(XmlFiles, Includes)
{
    kit::LogCapture log;
    writeFile("parts/r.xml", "<R><A/><B/></R>");
    const struct
    {
        const char *include;
        const char *written;
    } rows[] = {
        {"<INCLUDE file=\"parts/r.xml\"/>", "<Doc>\n    <R>\n        <A/>\n        <B/>\n    </R>\n</Doc>\n"},
        {"<INCLUDE file=\"parts/r.xml\" includeRoot=\"false\"/>", "<Doc>\n    <A/>\n    <B/>\n</Doc>\n"},
        {"<INCLUDE file=\"parts/r.xml\" includeRoot=\"TRUE\"/>", "<Doc>\n    <A/>\n    <B/>\n</Doc>\n"},
        {"<INCLUDE file=\"parts/r.xml\" includeRoot=\"True\"/>", "<Doc>\n    <R>\n        <A/>\n        <B/>\n    </R>\n</Doc>\n"},
        {"<INCLUDE file=\"parts/missing.xml\"/><C/>", "<Doc>\n    <C/>\n</Doc>\n"},
        {"<INCLUDE file=\"$(XML_TEST_PARTS)/r.xml\" includeRoot=\"0\"/>", "<Doc>\n    <A/>\n    <B/>\n</Doc>\n"},
        {"<INCLUDE file=\"parts/r.xml\">dropped text</INCLUDE>", "<Doc>\n    <R>\n        <A/>\n        <B/>\n    </R>\n</Doc>\n"},
    };
    // The variable is set before the loop so the $(XML_TEST_PARTS) row resolves to the parts
    // folder.
    qel::setEnv("XML_TEST_PARTS", path("parts"));
    // By default the INCLUDE element is replaced by the file's root. With includeRoot false, TRUE
    // or 0 it is replaced by the root's children, while True keeps the root. A missing file leaves
    // only a log line, and text inside INCLUDE is dropped.
    for (const auto &row : rows) {
        const QString doc = writeFile("doc.xml", QByteArray("<Doc>") + row.include + "</Doc>");
        Tree tree(XNode::parseFile(doc));
        ASSERT_TRUE(tree) << row.include;
        EXPECT_EQ(XNode::saveNodeToString(tree.get()), row.written) << row.include;
    }
    // Off for documents from outside: INCLUDE stays an element, placeholders stay.
    const QString doc = writeFile("doc.xml", "<Doc k=\"$(XML_TEST_PARTS)\"><INCLUDE file=\"parts/r.xml\"/></Doc>");
    // Passing false as the fourth argument turns off both include expansion and placeholder
    // replacement.
    Tree foreign(XNode::parseFile(doc, nullptr, nullptr, false));
    ASSERT_TRUE(foreign);
    EXPECT_EQ(foreign->getString("k"), "$(XML_TEST_PARTS)");
    ASSERT_NE(foreign->query("INCLUDE"), nullptr);

    // Cycles and chains end.
    writeFile("self.xml", "<S><INCLUDE file=\"self.xml\"/><X/></S>");
    // A file that includes itself still loads, and the cycle is logged.
    Tree self(XNode::parseFile(path("self.xml")));
    ASSERT_TRUE(self);
    for (int i = 0; i < 30; ++i)
        writeFile(QStringLiteral("chain%1.xml").arg(i), QStringLiteral("<C%1><INCLUDE file=\"chain%2.xml\"/></C%1>").arg(i).arg(i + 1).toUtf8());
    Tree chain(XNode::parseFile(path("chain0.xml")));
    ASSERT_TRUE(chain);
    // The chain of 30 files stops at the include depth limit of 16 logged below, so at most 18
    // nodes arrive.
    EXPECT_LE(chain->sizeRecursive(true), 18);
    // An INCLUDE before any element has nowhere to go.
    writeFile("first.xml", "<INCLUDE file=\"parts/r.xml\"/>");
    EXPECT_FALSE(Tree(XNode::parseFile(path("first.xml"))));

    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("XNode::inspectTypeAttribs, file '" + path("parts/missing.xml") + "' does not exist"));
    EXPECT_TRUE(log.contains("QelSaxParser::inspectText, depth:1 > stackNodes.size():1"));
    EXPECT_TRUE(log.contains("INCLUDE cycle"));
    EXPECT_TRUE(log.contains("INCLUDE nested deeper than 16"));
}

TEST_F(XmlFiles, IncludeFanOutIsBounded)
{
    kit::LogCapture log;
    // Each file includes the next four times: 4^16 parses without a budget.
    for (int i = 0; i < 17; ++i) {
        QByteArray text = QStringLiteral("<F%1>").arg(i).toUtf8();
        // f16 is the leaf; f0 to f15 each include the next file four times.
        if (i < 16) {
            for (int k = 0; k < 4; ++k)
                text += QStringLiteral("<INCLUDE file=\"f%1.xml\"/>").arg(i + 1).toUtf8();
        }
        text += QStringLiteral("</F%1>").arg(i).toUtf8();
        writeFile(QStringLiteral("f%1.xml").arg(i), text);
    }
    QElapsedTimer timer;
    timer.start();
    // Running over the budget fails the whole parse instead of returning a partial tree.
    EXPECT_FALSE(Tree(XNode::parseFile(path("f0.xml"))));
    // Only against a hang: without the budget the parse would not end for
    // hours; the count of the budget's line below is what tells.
    EXPECT_LT(timer.elapsed(), 60000);
    ASSERT_TRUE(log.sync());
    // Exactly one budget line is written, naming a path that starts with the fixture's f prefix.
    // The 67108864-byte limit is 64*1024*1024, or 64 MiB.
    EXPECT_EQ(log.count(QStringLiteral("XNode::inspectTypeAttribs, INCLUDE budget exceeded: more than 1000 included "
                                       "documents or 67108864 bytes in one document, '")
                  + path("f")),
        1);

    // Fifty includes of ordinary parts still load: the budget spent above
    // belonged to that document alone.
    QByteArray many = "<Doc>";
    // Fifty includes stay far below the 1000-document limit. The test also shows that the earlier
    // failure leaves nothing behind for this parse.
    for (int i = 0; i < 50; ++i) {
        writeFile(QStringLiteral("parts/p%1.xml").arg(i), QStringLiteral("<P n=\"%1\"><Q/></P>").arg(i).toUtf8());
        many += QStringLiteral("<INCLUDE file=\"parts/p%1.xml\"/>").arg(i).toUtf8();
    }
    many += "</Doc>";
    Tree tree(XNode::parseFile(writeFile("many.xml", many)));
    ASSERT_TRUE(tree);
    ASSERT_EQ(tree->size(), 50);
    EXPECT_EQ(tree->nodeAt(49)->getString("n"), "49");

    // The bytes count too, before anything is read: a (sparse) part of 65 MiB.
    QFile big(path("big.xml"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 65 MiB is one MiB above the 67108864-byte limit, so this single include is refused.
    ASSERT_TRUE(big.resize(65 * 1024 * 1024));
    big.close();
    // Earlier lines are cleared so the count sees only this parse.
    log.clear();
    EXPECT_FALSE(Tree(XNode::parseFile(writeFile("heavy.xml", "<Doc><INCLUDE file=\"big.xml\"/></Doc>"))));
    ASSERT_TRUE(log.sync());
    EXPECT_EQ(log.count("INCLUDE budget exceeded"), 1);
}

TEST_F(XmlFiles, ProgressAndCancel)
{
    // About 1.2 million characters: progress points at 500000 and 1000000.
    QByteArray big = "<Root>";
    while (big.size() < 1200000)
        big += "<Item name=\"abcdefghij\" value=\"0123456789\"/>\n";
    big += "</Root>";
    const QString file = writeFile("big.xml", big);

    qel::XNode_Parse_Control control;
    std::vector<int> seen;
    // Each notification records percent. Three are expected: the two progress points and the final
    // 100.
    control.listener += [&seen](qel::XNode_Parse_Control *c) { seen.push_back(c->percent); };
    Tree tree(XNode::parseFile(file, nullptr, &control));
    ASSERT_TRUE(tree);
    // The notifications are awaited rather than counted right after parseFile returns.
    ASSERT_TRUE(kit::waitFor([&seen] { return seen.size() >= 3; }));
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.back(), 100);
    EXPECT_TRUE(control.isOK());
    // bytes holds the last progress point, 1000000, not the full file size.
    EXPECT_EQ(control.bytes, 1000000);
    EXPECT_TRUE(control.toString().startsWith("XNode parsing DONE! bytes:"));

    // A cancel set before the call is cleared by the reset.
    control.flagCancel = true;
    // The cancel set on the previous line does not stop this parse; the tree still loads.
    Tree again(XNode::parseFile(file, nullptr, &control));
    EXPECT_TRUE(again);

    // A cancel from another thread while the root is read fails the parse.
    kit::LogCapture log;
    QByteArray huge = "<Root>";
    // About 30 million bytes leave enough time for a cancel to land while the root's content is
    // read.
    while (huge.size() < 30000000)
        huge += "<Item name=\"abcdefghij\" value=\"0123456789\"/>\n";
    huge += "</Root>";
    const QString hugeFile = writeFile("huge.xml", huge);
    qel::XNode_Parse_Control cancelled;
    std::atomic<bool> stop{false};
    // The thread polls until bytes passes the first progress point of 500000 and then sets
    // flagCancel. The stop flag ends it if the parse finishes first.
    std::unique_ptr<QThread> canceller(QThread::create([&] {
        while (!stop && cancelled.bytes < 500000)
            QThread::msleep(1);
        cancelled.flagCancel = true;
    }));
    canceller->start();
    Tree none(XNode::parseFile(hugeFile, nullptr, &cancelled));
    stop = true;
    canceller->wait();
    EXPECT_FALSE(none);
    // A cancelled parse reports done but not OK, and the file shows up in the cannot-parse log
    // line.
    EXPECT_TRUE(cancelled.isDone());
    EXPECT_FALSE(cancelled.isOK());
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("XNode::parseFile,2, cannot parse file '" + hugeFile + "'"));
    QCoreApplication::processEvents();
}

TEST_F(XmlFiles, FailedSaveKeepsOldFile)
{
    Tree tree(XNode::createRoot("New"));
    const QString file = writeFile("locked/config.xml", "<Old/>");
    // The folder loses write permission, so the new file cannot take the old one's place. The save
    // runs inside kit::runWithoutRoot, and its result comes back as the exit code.
    QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const int code = kit::runWithoutRoot([&] {
        Tree inner(XNode::createRoot("New"));
        return inner->saveNodeToXml(file, QString()) ? 1 : 0;
    });
    // Write permission is restored so the temporary folder can be removed afterwards.
    QFile::setPermissions(path("locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readAll(file), "<Old/>");
}

TEST_F(XmlFiles, ResourcePaths)
{
    Tree doc(XNode::createRoot("Doc"));
    doc->setFile(path("sub/doc.xml"));
    XNode *child = add(doc.get(), "Item", "a");
    writeFile("sub/icon.png", "x");
    // A file inside the document's folder is stored relative to it, as icon.png. pathResource
    // turns the stored value back into the full path.
    child->setPathResource("icon", path("sub/icon.png"), false);
    EXPECT_EQ(child->getString("icon"), "icon.png");
    EXPECT_EQ(child->pathResource("icon", "none"), path("sub/icon.png"));
    // A path outside the folder is stored only when the last argument is true, and then with ../.
    child->setPathResource("outside", path("other.png"), false);
    EXPECT_FALSE(child->hasAttribute("outside"));
    child->setPathResource("outside", path("other.png"), true);
    EXPECT_EQ(child->getString("outside"), "../other.png");
    // For a missing file, pathResource returns the given default. An empty default instead returns
    // the joined path.
    EXPECT_EQ(child->pathResource("outside", "none"), "none"); // missing file
    EXPECT_EQ(child->pathResource("outside", ""), path("sub/../other.png"));
    // buildResourcePath keeps an outside path absolute and makes an inside one relative,
    // sub-folders included.
    EXPECT_EQ(child->buildResourcePath(path("other.png")), path("other.png"));
    EXPECT_EQ(child->buildResourcePath(path("sub/x/y.png")), "x/y.png");
    EXPECT_EQ(child->absolutePath("/abs/p"), "/abs/p");
    // Only the document carries the file name, yet isResourceFile on the child follows the
    // document's :RESOURCE name.
    EXPECT_EQ(child->getFile(), "");
    EXPECT_FALSE(child->isResourceFile());
    doc->setFile(":RESOURCE");
    EXPECT_TRUE(child->isResourceFile());
}

TEST(XmlQuery, PathsFindAndCreate)
{
    kit::LogCapture log;
    Tree root(XNode::createRoot("Qelvane"));
    XNode *window = add(root.get(), "Window", "main");
    XNode *plain = add(root.get(), "Window");
    XNode *item = add(window, "Item", "a");
    const struct
    {
        const XNode *from;
        const char *path;
        const XNode *want;
    } rows[] = {
        {item, "", item},
        {item, "/", root.get()},
        {item, "/Anything/Window", window},
        {window, "/Window@main", window},
        {item, "/Qelvane", root.get()},
        {root.get(), "Window@main/Item@a", item},
        {root.get(), "Window//Item/", item},
        {item, "..", window},
        {item, "../..", root.get()},
        {root.get(), "..", nullptr},
        {root.get(), "../x", nullptr},
        {root.get(), "Item@", nullptr},
        {root.get(), "@a", nullptr},
        {root.get(), "Window@other", nullptr},
        {root.get(), ".", nullptr},
    };
    // An empty path gives the node itself, and a leading slash starts from the root whether or not
    // the next token names the root's type. Type@name matches by name, while doubled and trailing
    // slashes are skipped. Going up with .. past the root, malformed tokens such as Item@ and @a,
    // an unknown name and '.' all give null.
    for (const auto &row : rows)
        EXPECT_EQ(row.from->query(row.path), row.want) << row.path;
    EXPECT_EQ(item->getQuery(), "/Qelvane/Window@main/Item@a");
    // An unnamed node is found only when no earlier sibling has its type.
    EXPECT_EQ(item->query(plain->getQuery()), window);
    // From item, the getQuery path of each named node leads back to that same node.
    for (const XNode *node : {root.get(), window, item})
        EXPECT_EQ(item->query(node->getQuery()), node) << qPrintable(node->getQuery());

    // Root has no Item@a of its own (that one is under window), so one is created under root. The
    // second call returns it again, and a request for plain Window finds window, the first Window.
    XNode *created = root->getCreateNode("Item", "a");
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->parent(), root.get());
    EXPECT_EQ(root->getCreateNode("Item", "a"), created);
    EXPECT_EQ(root->getCreateNode("Window"), window);
    ASSERT_TRUE(log.sync());
    // The malformed token is logged by its text.
    EXPECT_TRUE(log.contains("query_by_oneToken - wrong token 'Item@'"));
}

TEST_F(XmlFiles, ParseCustomType)
{
    writeFile("custom.xml", "<Custom k=\"v\">text<A/><B/></Custom>");
    XNode node;
    node.setType("Custom");
    node.setString("old", "1");
    // The file's root type matches this node's type, so the node takes the file's attributes, text
    // and children. Its old attributes are dropped, and each child's parent points at this node.
    ASSERT_TRUE(node.parseCustomType(path("custom.xml")));
    EXPECT_EQ(node.getString("k"), "v");
    EXPECT_FALSE(node.hasAttribute("old"));
    EXPECT_EQ(node.getText(), "text");
    EXPECT_EQ(node.size(), 2);
    EXPECT_EQ(node.nodeAt(1)->parent(), &node);
    XNode other;
    other.setType("Other");
    // A node whose type differs from the file's root type gets false.
    EXPECT_FALSE(other.parseCustomType(path("custom.xml")));
}

} // namespace
