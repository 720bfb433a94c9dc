/*
 * Drives XmlEditor with a small type description (Doc, Item, Meta) to check the context menu, node
 * edits, form confirmation, undo, drag and drop, saving and loading, menu opening by mouse and
 * key, the splitter and per-type icons. Each fixture test parses kConfig into an XMLTreeConfig and
 * initialises a fresh editor with it. Documents come in through open(), which hands the parsed
 * tree to the editor and keeps it in owned. Assertions compare the serialized document from text()
 * before and after an action, count undo items, and read the log through LogCapture after sync().
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/DarkStyleScope.h"
#include "kit/gui/PaintedBackground.h"
#include "kit/gui/PopupDriver.h"
#include "kit/gui/UserInput.h"

#include "qel/XGenericTypeCreator.h"
#include "qel/XNode.h"
#include "qel/vistra/AbstractEditor.h"
#include "qel/vistra/XMLTreeComponent.h"
#include "qel/vistra/XMLTreeConfig.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XPanelTypeEditors.h"
#include "qel/vistra/XPainter.h"
#include "qel/vistra/XmlEditor.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <memory>

using qel::XNode;
using qel::XmlEditor;

namespace {

// Doc holds any number of Items and at most one Meta; Items nest.
const char *const kConfig = "<XTreeConfig><XGenericTypes>"
                            "<Doc><Child type=\"Item\" countMax=\"*\"/><Child type=\"Meta\" countMax=\"1\"/>"
                            "<Attr name=\"title\" type=\"string\"/></Doc>"
                            "<Item><Child type=\"Item\" countMax=\"n\"/>"
                            "<Attr name=\"n\" type=\"int\" get_min=\"0\" get_max=\"10\"/><Attr name=\"text\" type=\"string\"/></Item>"
                            "<Meta><Attr name=\"v\" type=\"string\"/></Meta>"
                            "</XGenericTypes></XTreeConfig>";

class XmlEditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        qel::XGenericTypeCreator creator;
        cfgNode.reset(XNode::parseString(QString::fromLatin1(kConfig), &creator));
        ASSERT_NE(cfgNode, nullptr);
        // The type description must load; every menu and form check below depends on it.
        ASSERT_TRUE(cfg.fromXML(cfgNode.get()));
        editor = std::make_unique<XmlEditor>();
        editor->ini(&cfg);
        editor->setDebug(false);
        editor->resize(600, 400);
        // emptied counts the editor's undo-empty notifications; the undo test resets it and reads
        // it.
        editor->listenerUndoEmpty += [this]() { ++emptied; };
    }

    // A document the editor owns from now on (as after a load).
    void open(const char *xml)
    {
        XNode *doc = XNode::parseString(QString::fromLatin1(xml));
        ASSERT_NE(doc, nullptr);
        editor->setXmlNode(doc, QString());
        // owned is reset only after setXmlNode, so the previous document is freed once the editor
        // already shows the new one.
        owned.reset(doc);
    }
    // Queries start at the editor's current root. A step such as Item@a names a child of type Item
    // whose name is a, and slashes descend further.
    XNode *at(const char *query) const { return editor->rootNode()->query(QString::fromLatin1(query)); }
    void selectOnly(XNode *node)
    {
        qel::XMLTreeComponent *tree = editor->getTreeComponent();
        // Clearing first leaves the node as the only selection; with two nodes selected
        // createContextMenu returns null.
        tree->selectAll(false, false);
        tree->expand(node, true);
        tree->select(node, true, true);
    }
    // The serialized document serves as a snapshot: equal strings before and after an action mean
    // the tree did not change.
    QString text() const { return XNode::saveNodeToString(editor->rootNode()); }
    // Returns the first action whose text matches exactly, or null; callers take ->menu() of it
    // for the add and move submenus.
    static QAction *entry(QMenu *menu, const QString &text)
    {
        for (QAction *a : menu->actions())
            if (a->text() == text)
                return a;
        return nullptr;
    }
    static QStringList texts(QMenu *menu)
    {
        QStringList list;
        // Separators are skipped, so the expected lists hold only entry texts.
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                list << a->text();
        return list;
    }

    std::unique_ptr<XNode> cfgNode;
    qel::XMLTreeConfig cfg;
    // Declared before the editor, so that it outlives it.
    std::unique_ptr<XNode> owned;
    std::unique_ptr<XmlEditor> editor;
    int emptied = 0;
};

using XmlEditorMenu = XmlEditorFixture;
using XmlEditorEdits = XmlEditorFixture;
using XmlEditorUndo = XmlEditorFixture;
using XmlEditorDrop = XmlEditorFixture;
using XmlEditorFiles = XmlEditorFixture;

} // namespace

TEST_F(XmlEditorMenu, EntriesFollowCountsAndPlace)
{
    open("<Doc><Item name='a'/><Item name='b'/><Meta/></Doc>");
    // Meta is at its countMax of 1; "*" never limits.
    selectOnly(editor->rootNode());
    std::unique_ptr<qel::XMenu> menu(editor->createContextMenu());
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(texts(menu.get()), QStringList({"add", "remove", "duplicate", "move"}));
    // The add submenu lists the child types Doc may still take, which leaves Item alone.
    QMenu *add = entry(menu.get(), "add")->menu();
    EXPECT_EQ(texts(add), QStringList({"Item"}));
    EXPECT_TRUE(add->isEnabled());
    // Remove and duplicate are off for the root node itself.
    EXPECT_FALSE(entry(menu.get(), "remove")->isEnabled()) << "root";
    EXPECT_FALSE(entry(menu.get(), "duplicate")->isEnabled()) << "root";

    // Meta has no child types: the submenu is disabled. First child: top/up off.
    selectOnly(at("Meta"));
    menu.reset(editor->createContextMenu());
    EXPECT_FALSE(entry(menu.get(), "add")->menu()->isEnabled());
    QMenu *move = entry(menu.get(), "move")->menu();
    EXPECT_TRUE(move->isEnabled());
    // Meta is the last of Doc's three children, so top stays on while down and bottom are off.
    EXPECT_TRUE(entry(move, "top")->isEnabled());
    EXPECT_FALSE(entry(move, "down")->isEnabled()) << "last child";
    EXPECT_FALSE(entry(move, "bottom")->isEnabled());

    selectOnly(at("Item@a"));
    menu.reset(editor->createContextMenu());
    move = entry(menu.get(), "move")->menu();
    // Item@a is the first child: top and up are off and down is on. As a non-root node it can be
    // removed.
    EXPECT_FALSE(entry(move, "top")->isEnabled());
    EXPECT_FALSE(entry(move, "up")->isEnabled());
    EXPECT_TRUE(entry(move, "down")->isEnabled());
    EXPECT_TRUE(entry(menu.get(), "remove")->isEnabled());
}

TEST_F(XmlEditorMenu, DuplicateStopsAtTheLimitAsAddDoes)
{
    open("<Doc><Meta/><Item name='a'/></Doc>");
    selectOnly(at("Meta"));
    std::unique_ptr<qel::XMenu> menu(editor->createContextMenu());
    ASSERT_NE(menu, nullptr);
    // Duplicate is judged against the parent's limits: Doc may hold one Meta and already holds it.
    EXPECT_FALSE(entry(menu.get(), "duplicate")->isEnabled()) << "one Meta allowed, one there";
    const QString before = text();
    kit::LogCapture log;
    // Calling duplicateNode directly is refused too. It returns false, leaves text, undo stack and
    // selection as they were, and logs the reason.
    EXPECT_FALSE(editor->duplicateNode(at("Meta")));
    EXPECT_EQ(text(), before);
    EXPECT_EQ(editor->countUndoItems(), 0);
    EXPECT_EQ(editor->getSelectedNode(), at("Meta"));
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("XmlEditor::duplicateNode, 'Doc' may not hold another 'Meta'"));

    selectOnly(at("Item@a"));
    menu.reset(editor->createContextMenu());
    EXPECT_TRUE(entry(menu.get(), "duplicate")->isEnabled()) << "Items are not limited";
    EXPECT_TRUE(editor->duplicateNode(at("Item@a")));
    // Items have no limit, so the copy joins a to make two.
    EXPECT_EQ(editor->rootNode()->getCountTypedChildren("Item"), 2);
}

TEST_F(XmlEditorMenu, OnlyChildCannotMoveAndOddSelectionsGetNoMenu)
{
    open("<Doc><Item name='a'><Item name='x'/></Item><Strange/></Doc>");
    selectOnly(at("Item@a/Item@x"));
    std::unique_ptr<qel::XMenu> menu(editor->createContextMenu());
    ASSERT_NE(menu, nullptr);
    // Item@x is the only child of Item@a, so there is nowhere to move it and the whole move
    // submenu is disabled.
    EXPECT_FALSE(entry(menu.get(), "move")->menu()->isEnabled());

    kit::LogCapture log;
    selectOnly(at("Strange"));
    // Strange has no entry in the description, so no menu is built and the form stays empty.
    EXPECT_EQ(editor->createContextMenu(), nullptr);
    EXPECT_TRUE(editor->panelTypeEditors()->getEditors().empty()) << "no form for an undescribed type";
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("XmlEditor1::onContextMenu, type 'Strange' not supported"));

    // Unlike selectOnly, this call keeps Strange selected, so two nodes are selected.
    editor->getTreeComponent()->select(at("Item@a"), true, false);
    EXPECT_EQ(editor->createContextMenu(), nullptr) << "two selected";
    // onOK with two nodes selected adds nothing to the undo stack.
    editor->onOK();
    EXPECT_EQ(editor->countUndoItems(), 0);
}

TEST_F(XmlEditorMenu, WithoutDocumentOffersTheRootType)
{
    std::unique_ptr<qel::XMenu> menu(editor->createContextMenu());
    ASSERT_NE(menu, nullptr);
    // With no document, the only entry creates a Doc root.
    ASSERT_EQ(texts(menu.get()), QStringList({"create_growable <Doc> Node"}));
    menu->actions().front()->trigger();
    ASSERT_NE(editor->rootNode(), nullptr);
    EXPECT_EQ(editor->rootNode()->getType(), "Doc");
    // The newly created root does not count as an unsaved change.
    EXPECT_FALSE(editor->isDirty());
}

TEST_F(XmlEditorEdits, AddDuplicateRemoveSelectTheRightNode)
{
    open("<Doc><Item name='a' n='3'/></Doc>");
    XNode *a = at("Item@a");
    selectOnly(a);
    // The expected name is taken before duplicating, while only a exists, so the copy must get
    // exactly the name offered then.
    const QString unique = editor->rootNode()->createUniqueName("a");
    editor->duplicateNode(a);
    XNode *copy = editor->getSelectedNode();
    ASSERT_NE(copy, nullptr) << "only the copy is selected";
    EXPECT_NE(copy, a);
    EXPECT_EQ(copy->getName(), unique);
    EXPECT_NE(unique, "a");
    // Attributes other than the name are copied: n stays 3.
    EXPECT_EQ(copy->getString("n"), "3");
    EXPECT_EQ(editor->countUndoItems(), 1);

    editor->addChild(copy, "Item");
    XNode *child = editor->getSelectedNode();
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->parent(), copy);
    // The form switches to the new child and shows an Item's n field.
    EXPECT_TRUE(editor->panelTypeEditors()->hasEditorByName("n")) << "the form shows the new child";

    editor->removeNode(copy);
    // Removing the copy selects its parent, the root, and leaves only a.
    EXPECT_EQ(editor->getSelectedNode(), editor->rootNode()) << "the parent is selected";
    EXPECT_EQ(editor->rootNode()->countChildren(), 1);
    // Three undo items: one each for the duplicate, the added child and the removal.
    EXPECT_EQ(editor->countUndoItems(), 3);
}

TEST_F(XmlEditorEdits, ConfirmationIsRefusedWholeAndTheBadFieldFlashes)
{
    editor->show();
    QApplication::setActiveWindow(editor.get());
    // The window must be active, or the line edit could not take the focus checked after a
    // refusal.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get(), kit::kHangGuardMs));
    // Above the maximum, and no number at all; in the dark style, whose sheet
    // gives every widget (labels too) a ground of its own, as well.
    const struct
    {
        const char *bad;
        bool dark;
    } cases[] = {{"99", false}, {"abc", false}, {"abc", true}};
    for (const auto &c : cases) {
        // The optional holds the dark style for one case only; it ends with the loop body.
        std::optional<kit::DarkStyleScope> dark;
        if (c.dark)
            dark.emplace();
        // Each case opens a fresh document, so no earlier case can leave n or text changed.
        open("<Doc><Item name='a' n='1' text='old'/></Doc>");
        XNode *a = at("Item@a");
        selectOnly(a);
        qel::XPanelTypeEditors *form = editor->panelTypeEditors();
        ASSERT_TRUE(form->hasEditorByName("n"));
        qel::AbstractEditor *n = form->getEditorByName("n");
        // The field's normal background must differ from red, or the red flash could not be
        // observed.
        const QColor ground = kit::paintedBackground(n);
        ASSERT_NE(ground, QColor(Qt::red));
        const QString before = text();
        // text first gets a valid new value, so the unchanged document below shows that one bad
        // field keeps every field from being written.
        form->getEditorByName("text")->setStringCurrent("new");
        n->getLineEditor()->setText(QString::fromLatin1(c.bad));
        kit::LogCapture log;
        // 99 is above get_max 10 and abc is no int, so both are refused.
        EXPECT_FALSE(editor->onConfirmation(a, form)) << c.bad;
        EXPECT_EQ(kit::paintedBackground(n), QColor(Qt::red)) << c.bad << " dark:" << c.dark;
        EXPECT_EQ(text(), before) << c.bad << ": no attribute of the node changes";
        EXPECT_EQ(editor->countUndoItems(), 0) << c.bad;
        EXPECT_TRUE(n->getLineEditor()->hasFocus()) << c.bad;
        EXPECT_EQ(n->getLineEditor()->text(), QString::fromLatin1(c.bad)) << c.bad << ": the typed text stays";
        ASSERT_TRUE(log.sync());
        EXPECT_EQ(log.count("XmlEditor::onConfirmation, 'n': PARSE PROBLEM"), 1);
        // The red is temporary: within the hang-guard time the background turns away from red
        // again.
        EXPECT_TRUE(QTest::qWaitFor([&] { return kit::paintedBackground(n) != QColor(Qt::red); }, kit::kHangGuardMs))
            << c.bad << " dark:" << c.dark;
    }

    XNode *a = at("Item@a");
    qel::XPanelTypeEditors *form = editor->panelTypeEditors();
    // The callback returns shown for the text key and an empty string otherwise. After
    // confirmation the text field displays shown while the node stores new.
    editor->setOnEditNodeAttribute([](const QString &key, XNode *) {
        return key == "text" ? QStringLiteral("shown") : QString();
    });
    // 7 lies within 0 to 10, so this confirmation writes both n and the text value new still in
    // the form.
    form->getEditorByName("n")->getLineEditor()->setText("7");
    EXPECT_TRUE(editor->onConfirmation(a, form));
    EXPECT_EQ(a->getString("n"), "7");
    EXPECT_EQ(a->getString("text"), "new");
    EXPECT_EQ(form->getEditorByName("text")->valueCurrentAsString(), "shown");
    // One undo item covers the confirmation that changed both n and text.
    EXPECT_EQ(editor->countUndoItems(), 1);
    EXPECT_TRUE(editor->isDirty());
}

TEST_F(XmlEditorUndo, ThreeChangesComeBackOneByOne)
{
    open("<Doc><Item name='a' text='0'/><Item name='b'/></Doc>");
    int pushed = 0;
    editor->listenerUndoPushed += [&pushed]() { ++pushed; };
    std::vector<QString> states;
    // Changes go to a, then b, then a again, setting text to 1, 2 and 3. Each document is stored
    // in states just before its change.
    const char *selected[] = {"Item@a", "Item@b", "Item@a"};
    for (int i = 0; i < 3; ++i) {
        states.push_back(text());
        XNode *n = at(selected[i]);
        selectOnly(n);
        editor->panelTypeEditors()->getEditorByName("text")->setStringCurrent(QString::number(i + 1));
        editor->onConfirmation(n, editor->panelTypeEditors());
    }
    EXPECT_EQ(pushed, 3);
    emptied = 0;
    kit::LogCapture log;
    // Undoing from the last change back restores each earlier snapshot and reselects the node that
    // change touched. The expected name is the part after the five characters of Item@.
    for (int i = 2; i >= 0; --i) {
        editor->onUndo();
        EXPECT_EQ(text(), states[i]) << i;
        ASSERT_NE(editor->getSelectedNode(), nullptr);
        EXPECT_EQ(editor->getSelectedNode()->getName(), QString(selected[i]).mid(5)) << i;
    }
    // emptied was reset before the undos, so this one notification came with the third undo. The
    // fourth undo finds nothing, logs that once and notifies again.
    EXPECT_EQ(emptied, 1);
    editor->onUndo();
    EXPECT_EQ(emptied, 2);
    ASSERT_TRUE(log.sync());
    EXPECT_EQ(log.count("UNDO - nothing to do"), 1);
}

TEST_F(XmlEditorUndo, CapDropsTheOldestSnapshot)
{
    open("<Doc><Item name='a'/></Doc>");
    // With a cap of two, three moves leave two undo items.
    editor->setUndoCap(2);
    for (int i = 0; i < 3; ++i) {
        selectOnly(at("Item@a"));
        editor->onMoveNode(at("Item@a"), qel::STACK_TOP);
    }
    EXPECT_EQ(editor->countUndoItems(), 2);
}

TEST_F(XmlEditorDrop, RefusedDropsChangeNothing)
{
    struct Row
    {
        const char *name;
        const char *dragged;
        const char *target;
        bool moves;
    } rows[] = {
        {"allowed", "Item@b", "Item@a", true},
        {"type not allowed", "Meta", "Item@a", false},
        {"onto itself", "Item@a", "Item@a", false},
        {"onto a descendant", "Item@a", "Item@a/Item@x", false},
        {"same-named child", "Item@x", "Item@c", false},
    };
    for (const Row &r : rows) {
        // Reopening per row gives each drop the same tree. It holds a with an x, b, c with an x, a
        // top-level x, and Meta.
        open("<Doc><Item name='a'><Item name='x'/></Item><Item name='b'/><Item name='c'><Item name='x'/></Item>"
             "<Item name='x'/><Meta/></Doc>");
        XNode *dragged = at(r.dragged);
        selectOnly(dragged);
        const QString before = text();
        // dragDrop returns whether the node moved. The refusals come from the child types (Meta
        // under Item), from a drop onto the node itself or its own subtree, and from a name clash
        // (c already holds an x).
        EXPECT_EQ(editor->dragDrop(dragged, at(r.target)), r.moves) << r.name;
        if (r.moves) {
            EXPECT_EQ(dragged->parent(), at(r.target)) << r.name;
            EXPECT_EQ(editor->countUndoItems(), 1) << r.name;
        } else {
            EXPECT_EQ(text(), before) << r.name;
            EXPECT_EQ(editor->countUndoItems(), 0) << r.name;
        }
    }
}

TEST_F(XmlEditorFiles, SaveLoadAndFailedSaves)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("doc.xml");
    // The title holds an escaped quote, less-than and ampersand, which must come back from the
    // file as plain characters.
    open("<Doc title='a&quot;b&lt;c&amp;d'><Item name='a'/></Doc>");
    // Setting the same root again with a file name gives save() its target.
    editor->setXmlNode(editor->rootNode(), file);
    selectOnly(at("Item@a"));
    editor->duplicateNode(at("Item@a"));
    ASSERT_TRUE(editor->isDirty());
    ASSERT_TRUE(editor->save());
    EXPECT_FALSE(editor->isDirty());
    std::unique_ptr<XNode> back(XNode::parseFile(file));
    ASSERT_NE(back, nullptr);
    // The reread file must serialize to the same text as the editor's document.
    EXPECT_EQ(XNode::saveNodeToString(back.get()), text());
    EXPECT_EQ(back->getString("title"), "a\"b<c&d");

    // Failed saves keep the old file, the stack and the name.
    selectOnly(at("Item@a"));
    // This second duplicate leaves one undo item, so the successful save above emptied the stack.
    editor->duplicateNode(at("Item@a"));
    kit::LogCapture log;
    // An empty regular file named plain makes plain/doc.xml need a folder where a file already
    // stands.
    QFile blocker(dir.filePath("plain"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A folder that cannot be made (below a plain file), and a target that is
    // no regular file (a device or a folder is never replaced by a file).
    EXPECT_FALSE(editor->saveAsFile(dir.filePath("plain/doc.xml")));
    EXPECT_FALSE(editor->saveAsFile(dir.path()));
    // Both failures leave the current file name, the undo stack and the saved file with its two
    // Items unchanged. Each logs one write failure.
    EXPECT_EQ(editor->fileNameCurrent(), file);
    EXPECT_EQ(editor->countUndoItems(), 1);
    back.reset(XNode::parseFile(file));
    EXPECT_EQ(back->countChildren(), 2) << "the old file is intact";
    ASSERT_TRUE(log.sync());
    EXPECT_EQ(log.count("XmlEditor::save, could not write"), 2);

    // A failed load keeps the document and its stack.
    EXPECT_FALSE(editor->loadFile(dir.filePath("none.xml")));
    EXPECT_EQ(editor->countUndoItems(), 1);
    ASSERT_TRUE(editor->loadFile(file));
    EXPECT_FALSE(editor->isDirty());
    EXPECT_EQ(editor->rootNode()->countChildren(), 2);
}

TEST_F(XmlEditorFiles, OutsideDocumentIsShownAndSavedAsWritten)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("in.xml");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The title holds a $(HOME) reference and the child is an INCLUDE element naming another
        // file. Both must stay literal text and an ordinary node.
        f.write("<Doc title=\"$(HOME)\"><INCLUDE file=\"/etc/hostname\"/></Doc>");
    }
    ASSERT_TRUE(editor->loadFile(file));
    EXPECT_EQ(editor->rootNode()->getString("title"), "$(HOME)");
    ASSERT_EQ(editor->rootNode()->countChildren(), 1);
    EXPECT_EQ(editor->rootNode()->nodeAt(0)->getType(), "INCLUDE");
    ASSERT_TRUE(editor->save());
    // Rereading the saved file must still give the literal title and the INCLUDE node.
    std::unique_ptr<XNode> back(XNode::parseFile(file, nullptr, nullptr, false));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getString("title"), "$(HOME)");
    EXPECT_EQ(back->nodeAt(0)->getType(), "INCLUDE");
}

// The right button on a row, or a click on it and then the Menu key sent to
// the window, opens the node's menu (the key's just below the row, wherever
// the pointer is), and its entries act on that node.
TEST_F(XmlEditorMenu, RightClickOrMenuKeyOpensTheMenuAndAddsAChild)
{
    const struct
    {
        const char *name;
        bool byKey;
    } rows[] = {{"right button", false}, {"Menu key", true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        open("<Doc><Item name='a'/><Item name='b'/></Doc>");
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get(), kit::kHangGuardMs));
        qel::XMLTreeComponent *tree = editor->getTreeComponent();
        tree->expand(editor->rootNode(), true);
        ASSERT_EQ(tree->getRows(), 3);
        bool chosen = false;
        QRect menuAt;
        // PopupDriver calls this with the menu once it shows. It records the menu's geometry and
        // triggers add, then Item, which adds a child to the node the menu was opened for.
        kit::PopupDriver driver([&chosen, &menuAt](QMenu &menu) {
            menuAt = menu.geometry();
            QMenu *add = entry(&menu, "add")->menu();
            if (QAction *item = entry(add, "Item")) {
                item->trigger();
                chosen = true;
            }
        });
        // Rows: Doc, Item@a, Item@b; Item@b is the third, below the top border.
        const int step = tree->get_line_height() + cfg.lineDist;
        const QPoint p(40, cfg.borderTop + 2 * step + 4);
        if (row.byKey) {
            // The click focuses the tree and selects Item@b. The pointer then moves to the
            // editor's far corner, so a menu placed at the pointer would fail the position check.
            kit::clickAsUser(tree, p);
            ASSERT_EQ(QApplication::focusWidget(), tree);
            QCursor::setPos(editor->mapToGlobal(QPoint(editor->width() - 2, editor->height() - 2)));
            kit::menuKeyToWindow(tree);
        } else {
            // A right-button press is sent straight to the tree at p, with the matching global
            // position.
            QMouseEvent press(QEvent::MouseButtonPress, p, tree->mapToGlobal(p), Qt::RightButton, Qt::RightButton,
                Qt::NoModifier);
            QApplication::sendEvent(tree, &press);
        }
        ASSERT_TRUE(driver.seen());
        ASSERT_TRUE(chosen);
        XNode *b = at("Item@b");
        ASSERT_EQ(b->countChildren(), 1);
        EXPECT_EQ(editor->getSelectedNode(), b->nodeAt(0));
        EXPECT_TRUE(editor->isDirty());
        if (row.byKey) {
            // place is Item@b's row band in global coordinates, as wide as the tree. The menu must
            // start at its left edge and touch the band, with one pixel of slack above and below.
            const QRect place(tree->mapToGlobal(QPoint(0, cfg.borderTop + 2 * step)), QSize(tree->width(), step));
            EXPECT_TRUE(menuAt.left() == place.left() && menuAt.adjusted(0, -1, 0, 1).intersects(place))
                << "the menu at " << menuAt.x() << "," << menuAt.y() << ", away from the row at " << place.x() << ","
                << place.y();
        }
        // Hiding lets the next case show and expose the editor afresh.
        editor->hide();
    }
}

TEST_F(XmlEditorFiles, SaveAsThroughTheDialog)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("chosen.xml");
    open("<Doc><Item name='a'/></Doc>");
    EXPECT_FALSE(editor->isDirty());
    // selectFile() of a path in another folder changes the folder while the
    // dialog's model still lists the old one; the name typed into the dialog's
    // edit is what a user accepts, whatever the model has loaded.
    QTimer::singleShot(50, [file]() {
        if (auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget())) {
            if (auto *edit = d->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                edit->setText(file);
            QMetaObject::invokeMethod(d, "accept", Qt::QueuedConnection);
        }
    });
    // The accepted name is written and becomes the current file.
    ASSERT_TRUE(editor->saveAs());
    EXPECT_EQ(editor->fileNameCurrent(), file);
    EXPECT_TRUE(QFile::exists(file));
}

TEST_F(XmlEditorFiles, BadFilesAreRefusedOrShown)
{
    QTemporaryDir dir;
    auto write = [&dir](const char *name, const QByteArray &bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    // Three inputs: every byte value once, 5000 Item start tags that are never closed, and a Doc
    // with 100000 empty Items.
    QByteArray binary;
    for (int i = 0; i < 256; ++i)
        binary.append(char(i));
    QByteArray deep;
    for (int i = 0; i < 5000; ++i)
        deep += "<Item>";
    QByteArray siblings = "<Doc>";
    for (int i = 0; i < 100000; ++i)
        siblings += "<Item/>";
    siblings += "</Doc>";
    open("<Doc title='kept'/>");
    const char *names[] = {"binary.xml", "deep.xml"};
    const QByteArray bodies[] = {binary, deep};
    for (int i = 0; i < 2; ++i) {
        // The binary and the deep file are refused, and the open document, titled kept, stays.
        EXPECT_FALSE(editor->loadFile(write(names[i], bodies[i]))) << names[i];
        EXPECT_EQ(editor->rootNode()->getString("title"), "kept") << names[i];
    }
    // UTF-16 text either loads as a document or is refused; nothing else.
    const QString utf16 = write("utf16.xml", QByteArray("\xff\xfe", 2) + QByteArray(reinterpret_cast<const char *>(
        QStringLiteral("<Doc/>").utf16()), 12));
    editor->loadFile(utf16);
    ASSERT_NE(editor->rootNode(), nullptr);
    // The wide document loads whole, and selecting its last Item still builds the form with its n
    // field.
    ASSERT_TRUE(editor->loadFile(write("siblings.xml", siblings)));
    EXPECT_EQ(editor->rootNode()->countChildren(), 100000);
    selectOnly(editor->rootNode()->nodeAt(99999));
    EXPECT_TRUE(editor->panelTypeEditors()->hasEditorByName("n"));
}

TEST_F(XmlEditorMenu, EmptyDescriptionOffersNothing)
{
    qel::XGenericTypeCreator creator;
    // A description with no types at all.
    std::unique_ptr<XNode> node(XNode::parseString("<XTreeConfig><XGenericTypes/></XTreeConfig>", &creator));
    qel::XMLTreeConfig empty;
    empty.fromXML(node.get());
    // The editor needs the (empty) description to exist; a configuration
    // that dropped it would leave nothing to test here, so that fails.
    ASSERT_NE(empty.qelTypesXML, nullptr);
    // A separate editor runs on the empty configuration; the fixture's editor takes no part.
    XmlEditor bare;
    bare.ini(&empty);
    kit::LogCapture log;
    // With no type to offer, no menu is built and nothing to create is logged.
    EXPECT_EQ(bare.createContextMenu(), nullptr);
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("nothing to create"));
}

TEST_F(XmlEditorEdits, SplitterOrientationAndDivider)
{
    editor->show();
    EXPECT_TRUE(editor->isSplitterOrientationVertical()) << "tree and form side by side";
    // The divider position set here is what deviderPos reads back.
    editor->moveDeviderIni(200);
    EXPECT_EQ(editor->deviderPos(), 200);
    // false switches the splitter to the other orientation.
    editor->setSplitterOrientation(false);
    EXPECT_FALSE(editor->isSplitterOrientationVertical());
}

// The description names one icon per type, relative to the configuration's
// folder; a description built in memory has no file, so its owner names the
// folder (as the editor's demonstration does with the compiled-in icons).
TEST(XmlEditorIcons, EveryRowShowsItsTypeIcon)
{
    qel::XGenericTypeCreator creator;
    std::unique_ptr<XNode> cfgNode(XNode::parseString(
        "<XTreeConfig><XGenericTypes>"
        "<Doc icon=\"ok-apply.png\"><Child type=\"Item\" countMax=\"*\"/><Attr name=\"title\" type=\"string\"/></Doc>"
        "<Item icon=\"clipboard.png\"><Attr name=\"n\" type=\"int\"/></Item>"
        "<Bare><Attr name=\"v\" type=\"string\"/></Bare>"
        "</XGenericTypes></XTreeConfig>",
        &creator));
    qel::XMLTreeConfig cfg;
    ASSERT_TRUE(cfg.fromXML(cfgNode.get()));
    // Icon file names in the description resolve against cfg.dir, here the resource folder.
    cfg.dir = QStringLiteral(":/res/icons");
    XmlEditor editor;
    editor.ini(&cfg);
    std::unique_ptr<XNode> doc(XNode::parseString("<Doc><Item name='a'/><Bare/></Doc>"));
    editor.setXmlNode(doc.get(), QString());
    qel::XMLTreeComponent *tree = editor.getTreeComponent();
    tree->expand(doc.get(), true);
    std::map<QString, QImage> drawn;
    // The renderer only records: for each node type it keeps the 16x16 image of the icon it was
    // handed.
    tree->setIconRenderer([&drawn](qel::XPainter &, qel::FLAT_NODE_STATE, const XNode *node, const QIcon &icon,
                              const QPoint &) { drawn[node->getType()] = icon.pixmap(16, 16).toImage(); });
    editor.resize(600, 400);
    // grab() paints the editor, which runs the renderer for each visible row.
    editor.grab();
    // Expected images load the same resource files directly, at the same size.
    auto image = [](const char *file) { return QIcon(QString::fromLatin1(file)).pixmap(16, 16).toImage(); };
    // Three entries, one for each of the types Doc, Item and Bare.
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_FALSE(drawn["Doc"].isNull());
    EXPECT_EQ(drawn["Doc"], image(":/res/icons/ok-apply.png"));
    EXPECT_EQ(drawn["Item"], image(":/res/icons/clipboard.png"));
    EXPECT_EQ(drawn["Bare"], cfg.iconDefault.pixmap(16, 16).toImage()) << "a type without icon shows the default";
    EXPECT_NE(drawn["Item"], drawn["Bare"]);
}
