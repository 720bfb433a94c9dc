/*
 * Checks XNodeGui parsing and its factory. Parsing a file with no node creator given yields an
 * XNodeGui root whose guiNodes() holds only children that are XNodeGui, and whose colour
 * attributes fall back to a given default. Parsing with a plain XmlNodeCreator, or from a missing
 * file, returns null and logs.
 */
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/XGenericTypeCreator.h"
#include "qel/XNode.h"
#include "qel/vistra/CreatorXNodeGui.h"
#include "qel/vistra/XNodeGui.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using qel::XNode;
using qel::XNodeGui;

namespace {

// Writes the XML into gui.xml in the temporary folder and returns that path. If the file cannot be
// opened, the path is returned anyway and the parse that follows finds nothing.
QString writeDoc(const QTemporaryDir &dir, const char *xml)
{
    const QString file = dir.filePath("gui.xml");
    QFile f(file);
    if (f.open(QIODevice::WriteOnly))
        f.write(xml);
    return file;
}

} // namespace

TEST(XNodeGuiNodes, ParseFileMakesGuiNodesAndReadsColours)
{
    QTemporaryDir dir;
    const QString file = writeDoc(dir, "<Panel c=\"white\"><Button/><Label/></Panel>");
    std::unique_ptr<XNodeGui> root(XNodeGui::parseFile(file, nullptr));
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->guiNodes().size(), 2u);
    EXPECT_EQ(root->guiNodes()[1]->getType(), "Label");
    // The c attribute reads as white; a missing attribute gives back the default passed in, red.
    EXPECT_EQ(root->color("c", Qt::red), QColor(Qt::white));
    EXPECT_EQ(root->color("missing", Qt::red), QColor(Qt::red));

    // Children from another factory are no GUI nodes.
    root->addNode(XNode::createRoot("Plain"));
    // A root made by XNode::createRoot is not an XNodeGui, so the count stays at the two parsed
    // children.
    EXPECT_EQ(root->guiNodes().size(), 2u);
    std::unique_ptr<XNode> plain(XNode::parseString("<A><B/><C/></A>"));
    auto *guiParent = new XNodeGui;
    guiParent->setType("P");
    // B and C were made by the plain factory, so moving them under a GUI parent adds nothing to
    // guiNodes().
    qel::XNode::moveChildren(guiParent, plain.get());
    EXPECT_TRUE(guiParent->guiNodes().empty());
    delete guiParent;

    qel::CreatorXNodeGui creator;
    EXPECT_EQ(creator.toString(), "CreatorXNodeGui");
    // The creator makes an XNodeGui of the requested type.
    std::unique_ptr<XNode> made(creator.create("T"));
    EXPECT_NE(dynamic_cast<XNodeGui *>(made.get()), nullptr);
    EXPECT_EQ(made->getType(), "T");
}

TEST(XNodeGuiNodes, ForeignRootIsFreedAndLogged)
{
    QTemporaryDir dir;
    const QString file = writeDoc(dir, "<Panel><Button/></Panel>");
    qel::XmlNodeCreator plain;
    kit::LogCapture log;
    // With a plain creator the root is not an XNodeGui, so parseFile returns null instead of a
    // node.
    EXPECT_EQ(XNodeGui::parseFile(file, &plain), nullptr);
    EXPECT_EQ(XNodeGui::parseFile(dir.filePath("none.xml"), nullptr), nullptr);
    ASSERT_TRUE(log.sync());
    // The two failed parses together log four lines naming nodeCreator.
    EXPECT_EQ(log.count("nodeCreator"), 4);
    EXPECT_TRUE(log.contains("is no XNodeGui"));
}
