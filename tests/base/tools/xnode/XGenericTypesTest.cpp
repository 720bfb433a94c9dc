/*
 * Tests reading an XGenericTypes type description from XML. With an XGenericTypeCreator the parser
 * builds description nodes that any node of the tree reaches through getXGenericTypes. getScheme
 * gathers a described type's Child and Attr entries into a Scheme, which can then write its
 * defaults into nodes. checkDescription verifies that referenced child types are described, and
 * checkTypes verifies attribute types against a set or a predicate. Without the creator the same
 * elements load as plain nodes, lookups return null and warnings are logged.
 */
#include "qel/Attr.h"
#include "qel/Child.h"
#include "qel/Scheme.h"
#include "qel/XGenericTypeCreator.h"
#include "qel/XGenericTypes.h"
#include "qel/XNode.h"

#include "kit/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>

using namespace qel;

namespace {

// Folder is described twice and holds a Note element, which the test expects to appear neither
// among the scheme's children nor its attributes. The countMax values "*" and "n" are both
// expected to read as the largest 32-bit unsigned value.
const char *const description = R"(<?xml version="1.0" encoding="UTF-8"?>
<Config>
    <XGenericTypes>
        <Folder icon=":/res/folder.svg" iconBig=":/res/folder48.svg">
            <Child type="Folder" countMax="*"/>
            <Child type="File" countMin="1" countMax="n"/>
            <Attr name="path" type="string" default="/tmp" label="Path" toolTip="where"/>
            <Attr name="depth" type="int" default="3" get_min="0" get_max="99" readOnly="true"/>
            <Note text="ignored"/>
        </Folder>
        <File>
            <Attr name="size" type="int"/>
            <Attr name="kind" combo="0,a,b" enabled="false"/>
            <Attr type="userDefined"/>
        </File>
        <Folder>
            <Attr name="second"/>
        </Folder>
    </XGenericTypes>
    <Data/>
</Config>
)";

// A null creator parses with the plain node factory, which the lookup test relies on. The caller
// owns the returned root.
std::unique_ptr<XNode> parse(const char *text, XmlNodeCreator *creator)
{
    return std::unique_ptr<XNode>(XNode::parseString(QString::fromUtf8(text), creator));
}

// Tolerates a null root so that a failed parse reaches the ASSERT on the result instead of
// dereferencing null.
XGenericTypes *typesOf(XNode *root)
{
    return root ? root->getXGenericTypes() : nullptr;
}

} // namespace

TEST(XGenericTypes, ReadWithTheCreatorGivesDescriptionNodes)
{
    XGenericTypeCreator creator;
    const std::unique_ptr<XNode> root = parse(description, &creator);
    ASSERT_TRUE(root);
    XNode *data = root->query("Data");
    ASSERT_TRUE(data);
    XGenericTypes *types = data->getXGenericTypes();
    ASSERT_TRUE(types);
    // The description found from a data node is the very object the root returns.
    EXPECT_EQ(types, root->getXGenericTypes());
    // Described types are listed in document order, and the duplicate Folder is counted, giving 3.
    EXPECT_EQ(types->toString(), "XGenericTypes [3]{Folder,File,Folder}");
    // The first described type is taken as the root node type.
    EXPECT_EQ(types->getTheRootNode()->getType(), "Folder");
    EXPECT_TRUE(types->hasChildType("File"));
    EXPECT_FALSE(types->hasChildType("Data"));
    // checkTypeRelation(parent, child) holds only when the parent's description lists a Child of
    // that type. An undescribed parent gives false.
    EXPECT_TRUE(types->checkTypeRelation("Folder", "File"));
    EXPECT_FALSE(types->checkTypeRelation("File", "Folder"));
    EXPECT_FALSE(types->checkTypeRelation("Nothing", "File"));
    EXPECT_TRUE(types->checkDescription());

    // The first of two described types of one name holds.
    const Scheme folder = types->getScheme("Folder");
    ASSERT_EQ(folder.children().size(), 2);
    ASSERT_EQ(folder.attributes().size(), 2);
    EXPECT_TRUE(folder.isValid());
    EXPECT_EQ(folder.pathIconSmall(), ":/res/folder.svg");
    EXPECT_EQ(folder.pathIconBig(), ":/res/folder48.svg");
    const Child *folders = folder.children()[0];
    const Child *files = folder.children()[1];
    EXPECT_EQ(folders->countMin(), 0u);
    // Without countMin the minimum is 0, and "*" gives 4294967295.
    EXPECT_EQ(folders->countMax(), 4294967295u);
    EXPECT_EQ(files->countMin(), 1u);
    EXPECT_EQ(files->toString().toStdString(), "theType 'File', countMin:1, countMax:4294967295");

    const Attr *path = folder.attributes()[0];
    const Attr *depth = folder.attributes()[1];
    EXPECT_EQ(path->getName(), "path");
    EXPECT_EQ(path->getDefault(), "/tmp");
    EXPECT_EQ(path->toolTip(), "where");
    EXPECT_FALSE(path->isReadOnly());
    EXPECT_TRUE(path->isEnabled());
    // An Attr reports its own element type, "Attr", and the described type it sits in as its
    // parent type.
    EXPECT_EQ(path->getType(), "Attr");
    EXPECT_EQ(path->getParentType(), "Folder");
    EXPECT_TRUE(depth->hasMin() && depth->hasMax());
    EXPECT_EQ(depth->getMax(), "99");
    EXPECT_TRUE(depth->isReadOnly());
    EXPECT_FALSE(depth->hasCombo());

    const Scheme file = types->getScheme("File");
    EXPECT_TRUE(file.children().isEmpty());
    ASSERT_EQ(file.attributes().size(), 3);
    // enabled="false" is read, and the combo text is kept as written. The third Attr has no name
    // and only the userDefined type.
    EXPECT_FALSE(file.attributes()[1]->isEnabled());
    EXPECT_EQ(file.attributes()[1]->getCombo(), "0,a,b");
    EXPECT_TRUE(file.attributes()[2]->isUserDefined());
}

TEST(XGenericTypes, DefaultsReplaceValuesAndTypesAreChecked)
{
    kit::LogCapture log;
    XGenericTypeCreator creator;
    const std::unique_ptr<XNode> root = parse(description, &creator);
    XGenericTypes *types = typesOf(root.get());
    ASSERT_TRUE(types);

    // Defaults overwrite existing values ("/home" becomes "/tmp"), add missing ones ("depth"), and
    // leave attributes outside the scheme ("other") as they are.
    std::unique_ptr<XNode> node(XNode::createRoot("Folder"));
    node->setString("path", "/home");
    node->setString("other", "kept");
    types->getScheme("Folder").defaultiesToNode(node.get());
    EXPECT_EQ(node->getString("path"), "/tmp");
    EXPECT_EQ(node->getString("depth"), "3");
    EXPECT_EQ(node->getString("other"), "kept");
    std::unique_ptr<XNode> fileNode(XNode::createRoot("File"));
    // An Attr without a default still creates the attribute with an empty value, so the fallback
    // "x" is not returned.
    types->getScheme("File").defaultiesToNode(fileNode.get());
    EXPECT_TRUE(fileNode->hasAttribute("size"));
    EXPECT_EQ(fileNode->getString("size", "x"), "");

    // File's "kind" has no type: it is a string.
    EXPECT_FALSE(types->checkTypes(QSet<QString>{"int", "double"}));
    // Every attribute type in the description must be in the set. The failing check above logs the
    // missing "string" as an error.
    EXPECT_TRUE(types->checkTypes(QSet<QString>{"int", "string", "userDefined"}));
    // The predicate form accepts any type the function approves. Here everything but "bool"
    // passes.
    EXPECT_TRUE(types->checkTypes([](const QString &t) { return t != "bool"; }));
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.has(LOG_LEVEL_ERROR, "XGenericTypes::checkTypes, unknown type 'string'"));
}

TEST(XGenericTypes, BrokenDescriptions)
{
    kit::LogCapture log;
    XGenericTypeCreator creator;
    // Each row gives a label for failure messages, a description and the expected checkDescription
    // result.
    struct Row
    {
        const char *name;
        const char *xml;
        bool description;
    };
    // A Child without a type is looked up as the empty type and fails like an undescribed one.
    // Unreadable counts do not fail the check.
    const Row rows[] = {
        {"undescribed child", "<XGenericTypes><A><Child type=\"B\"/></A></XGenericTypes>", false},
        {"child without type", "<XGenericTypes><A><Child/></A></XGenericTypes>", false},
        {"all described", "<XGenericTypes><A><Child type=\"A\"/><Child type=\"B\"/></A><B/></XGenericTypes>", true},
        {"non-numeric counts", "<XGenericTypes><A><Child type=\"A\" countMin=\"x\" countMax=\"-1\"/></A></XGenericTypes>",
         true},
    };
    for (const Row &row : rows) {
        const std::unique_ptr<XNode> root = parse(row.xml, &creator);
        XGenericTypes *types = typesOf(root.get());
        ASSERT_TRUE(types) << row.name;
        EXPECT_EQ(types->checkDescription(), row.description) << row.name;
    }
    const std::unique_ptr<XNode> counts = parse(rows[3].xml, &creator);
    const Scheme a = typesOf(counts.get())->getScheme("A");
    // Both countMin "x" and countMax "-1" read as 0.
    EXPECT_EQ(a.children()[0]->countMin(), 0u);
    EXPECT_EQ(a.children()[0]->countMax(), 0u);
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.has(LOG_LEVEL_WARNING, "XGenericTypes::checkDescription, Child type <B> not found within "
                                           "<XGenericTypes>...</XGenericTypes>"));
    EXPECT_TRUE(log.has(LOG_LEVEL_WARNING, "XGenericTypes::checkDescription, Child type <> not found within "
                                           "<XGenericTypes>...</XGenericTypes>"));

    // A description without types.
    log.clear();
    // With no described types there is no root node type, and getScheme returns a scheme without
    // an owner. Every use of that scheme only logs a warning.
    const std::unique_ptr<XNode> empty = parse("<XGenericTypes/>", &creator);
    XGenericTypes *none = typesOf(empty.get());
    ASSERT_TRUE(none);
    EXPECT_EQ(none->toString(), "XGenericTypes [0]{}");
    EXPECT_EQ(none->getTheRootNode(), nullptr);
    const Scheme missing = none->getScheme("A");
    EXPECT_EQ(missing.owner(), nullptr);
    EXPECT_FALSE(missing.isValid());
    EXPECT_TRUE(missing.pathIconSmall().isEmpty());
    // Writing defaults through an ownerless scheme changes nothing and only logs.
    missing.defaultiesToNode(empty.get());
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("XGenericTypes::getTheRootNode"));
    EXPECT_TRUE(log.has(LOG_LEVEL_WARNING, "Scheme::isValid, nOwner == nullptre"));
    EXPECT_TRUE(log.has(LOG_LEVEL_WARNING, "Scheme::pathIconSmall, <<Scheme:nullptr>>"));
    EXPECT_TRUE(log.has(LOG_LEVEL_WARNING, "<<Scheme:nullptr>>"));
}

TEST(XGenericTypes, LookupFromAnyNode)
{
    kit::LogCapture log;
    // Read with the plain factory: the elements are there, the classes are not.
    const std::unique_ptr<XNode> plain = parse(description, nullptr);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->query("Data")->getXGenericTypes(), nullptr);
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.has(LOG_LEVEL_WARNING, "Did you forget to add a proper 'XmlNodeCreator' instance ?"));
    // Exactly two warnings come from this one lookup.
    EXPECT_EQ(log.texts(LOG_LEVEL_WARNING).size(), 2);

    // The description as the root, read plainly.
    log.clear();
    const std::unique_ptr<XNode> plainRoot = parse("<XGenericTypes><A/></XGenericTypes>", nullptr);
    EXPECT_EQ(plainRoot->getXGenericTypes(), nullptr);
    ASSERT_TRUE(log.sync());
    EXPECT_EQ(log.texts(LOG_LEVEL_WARNING).size(), 2);

    // No description at all.
    log.clear();
    const std::unique_ptr<XNode> other = parse("<Config><Data/></Config>", nullptr);
    EXPECT_EQ(other->query("Data")->getXGenericTypes(), nullptr);
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.has(LOG_LEVEL_WARNING, "XNode::getXGenericTypes, we do not have <XGenericTypes> tag under root node !"));

    // A description as the root, read with the creator; the scheme's own messages.
    XGenericTypeCreator creator;
    const std::unique_ptr<XNode> own = parse("<XGenericTypes><A icon=\"a.svg\"><Attr name=\"x\"/></A></XGenericTypes>",
                                             &creator);
    // Asked from a child of the description, getXGenericTypes returns the description root itself.
    XGenericTypes *types = own->query("A")->getXGenericTypes();
    ASSERT_EQ(types, own.get());
    log.clear();
    Scheme scheme = types->getScheme("A");
    // show writes the scheme's name, icon and Attr count at debug level. defaultiesToNode with a
    // null node only warns.
    scheme.show(2);
    scheme.defaultiesToNode(nullptr);
    // Moving a Scheme leaves the source with no attributes.
    Scheme moved = std::move(scheme);
    EXPECT_TRUE(scheme.attributes().isEmpty());
    EXPECT_EQ(moved.attributes().size(), 1);
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.has(LOG_LEVEL_DEBUG, "<<Scheme:A>>"));
    EXPECT_TRUE(log.has(LOG_LEVEL_DEBUG, "icon   :'a.svg'"));
    EXPECT_TRUE(log.has(LOG_LEVEL_DEBUG, "<Attr> objects:1"));
    EXPECT_TRUE(log.has(LOG_LEVEL_WARNING, "<<Scheme:A, n == nullptr>>"));
    Scheme nothing;
    // A default-constructed Scheme refuses to read from a null node.
    EXPECT_FALSE(nothing.fromNode(nullptr));
}
