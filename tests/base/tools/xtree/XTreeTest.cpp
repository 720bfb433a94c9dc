/*
 * Checks XTree and XTreeArray basics: typed access with exact type matching, which calls insert
 * missing keys, ownership and freeing of stored values, parent pointers after moves, array keys,
 * the tree view and handing a tree to the GUI thread. Counted tracks live instances so every
 * replacement, erase, move and clear can be checked to free data exactly once. The fatal case runs
 * in a child process because it ends the program.
 */
#include "TreeBytes.h"

#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "kit/TestApplication.h"

#include "qel/Kernel.h"
#include "qel/Logger.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <thread>

using namespace qel;
using namespace treetest;

namespace {

// Counts its live instances, to see that values free their data exactly once.
struct Counted
{
    // Instances still alive; the move constructor also counts, since it makes a new instance that
    // will be destroyed in its turn.
    static int alive;
    Counted() { ++alive; }
    Counted(Counted &&) noexcept { ++alive; }
    ~Counted() { --alive; }
};
int Counted::alive = 0;

} // namespace

TEST(XTree, NewTreeAndCountChildren)
{
    XTree t;
    EXPECT_TRUE(t.isEmpty());
    EXPECT_FALSE(bool(t));
    EXPECT_EQ(t.countChildren(), 0);
    EXPECT_EQ(t.path(), QString());
    EXPECT_EQ(t.level(), 0);
    EXPECT_TRUE(t.isRoot());
    t.set<qint32>("a", 1);
    t.set<qint32>("b", 2);
    t.set<qint32>("c", 3);
    // Three entries still give 1, so this is no count of entries.
    EXPECT_EQ(t.countChildren(), 1) << "answers 0 or 1, not the number of entries";
}

TEST(XTree, GetValInsertsIsFlagDoesNot)
{
    kit::LogCapture log;
    XTree t;
    bool found = true;
    // The non-const getVal inserts an empty value for a missing key, logs an error and clears the
    // found flag.
    XVal &v = t.getVal("absent", &found);
    EXPECT_FALSE(found);
    EXPECT_TRUE(t.containsKey("absent"));
    EXPECT_TRUE(v.getType().isEmpty());
    EXPECT_FALSE(v.hasData());
    EXPECT_TRUE(log.has(LOG_LEVEL_ERROR, QStringLiteral("XTree::get, key 'absent' ???")));

    const XTree &c = t;
    c.getVal("other", &found);
    EXPECT_FALSE(found);
    EXPECT_FALSE(t.containsKey("other")) << "the constant form never inserts";

    // A missing flag gives the passed default and is not inserted.
    EXPECT_TRUE(t.isFlag("flag", true));
    EXPECT_FALSE(t.containsKey("flag"));
    t.set<bool>("flag", true);
    EXPECT_TRUE(t.isFlag("flag", false));
    t.set<qint32>("number", 1);
    EXPECT_FALSE(t.isFlag("number", false));
    EXPECT_TRUE(log.hasText(QStringLiteral("XTree::isFlag, key:'number', wrong type:'int32'")));
}

TEST(XTree, TypedAccessorsCheckTheType)
{
    XTree t;
    t.set<qint32>("i", 7);
    t.setString("s", QStringLiteral("text"));
    t.set<QSize>("size", QSize(3, 4));
    t["idx"].setObject<bool>(true);
    fillArray<qint32>(t, "arr", {1, 2});

    struct Row
    {
        const char *name;
        qint64 got;
        qint64 want;
    } rows[] = {
        {"int32 as int32", t.get<qint32>("i", -1), 7},
        {"int32 as int64 gives the default", t.get<qint64>("i", -1), -1},
        {"array as int gives the default", t.get<qint32>("arr", -1), -1},
        {"index operator stored a bool", t.get<bool>("idx", false), 1},
        {"text as bool gives the default", t.get<bool>("s", false), 0},
        {"size width", t.get<QSize>("size", QSize()).width(), 3},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.got, row.want);
    }
    EXPECT_EQ(t.get<QString>("missing", QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_FALSE(t.containsKey("missing")) << "texts are looked up without inserting";
    EXPECT_EQ(t.get<qint32>("missing2", 5), 5);
    EXPECT_TRUE(t.containsKey("missing2")) << "the general form inserts an empty value";

    bool found = false;
    EXPECT_EQ(t.getRef<qint32>("i", found), 7);
    EXPECT_TRUE(found);
    t.getRef<qint32>("i", found) = 8;
    EXPECT_EQ(t.get<qint32>("i", 0), 8);
    // A wrong type gives a reference to a zero value and clears found; the stored 8 is untouched.
    EXPECT_EQ(t.getRef<qint64>("i", found), 0);
    EXPECT_FALSE(found);
    XTreeArray &arr = t.getRef<XTreeArray>("arr", found);
    EXPECT_TRUE(found);
    EXPECT_EQ(arr.size(), 2u);
    EXPECT_EQ(t.getRef<XTreeArray>("nothing", found).size(), 0u);
    EXPECT_FALSE(found);

    EXPECT_NE(t.getPointer<qint32>("i"), nullptr);
    EXPECT_EQ(t.getPointer<float>("i"), nullptr);
    EXPECT_EQ(t.getPointer<XTree>("i"), nullptr);
    EXPECT_EQ(t.getPointer<XTree>("arr"), nullptr);
    EXPECT_NE(t.getPointer<XTreeArray>("arr"), nullptr);

    // Element access: the element, or a shared empty one.
    EXPECT_EQ(arr.get<qint32>(1), 2);
    // Index 2 is past the two elements, and reading as int64 is a type mismatch; both give the
    // default 0.
    EXPECT_EQ(arr.get<qint32>(2), 0);
    EXPECT_EQ(arr.get<qint64>(0), 0);
    EXPECT_EQ(t.get_tree_array("none").get<XTree>(0).countChildren(), 0);
    EXPECT_EQ(arr.getPointerAt<qint64>(0), nullptr);
    EXPECT_EQ(arr.getPointerAt<qint32>(2), nullptr);
}

TEST(XTree, ByteArrays)
{
    XTree t;
    const XByteArray bytes(QByteArray("\x00\x01\xff", 3));
    t.set_XByteArray("b", bytes);
    EXPECT_EQ(t.get_tree_array("b").type(), XTypeSet::str_int8);
    EXPECT_EQ(t.get_XByteArray("b"), bytes);
    kit::LogCapture log;
    EXPECT_TRUE(t.get_XByteArray("none").isEmpty());
    EXPECT_TRUE(log.has(LOG_LEVEL_ERROR, QStringLiteral("XTree::get_tree_array, <none> not found !")));
}

TEST(XTree, DeletersRunOnce)
{
    {
        XTree t;
        t["a"].setValMove(Counted(), false);
        t["b"].setValMove(Counted(), false);
        t["c"].setValMove(Counted(), false);
        t["d"].setValMove(Counted(), false);
        EXPECT_EQ(Counted::alive, 4);
        // Replacing a value: the temporary is destroyed, the old value freed and the new one
        // stored, so the count stays at 4.
        t["a"].setValMove(Counted(), false); // replacement
        EXPECT_EQ(Counted::alive, 4);
        EXPECT_TRUE(t.erase("a"));
        EXPECT_EQ(Counted::alive, 3);
        EXPECT_FALSE(t.erase("a"));
        XVal moved = std::move(t["b"]);
        EXPECT_EQ(Counted::alive, 3);
        // Before this line moved holds b's instance and a, b, c, d count 3; assigning frees c's
        // own, leaving 2.
        t["c"] = std::move(moved); // c's own data goes, b's data moves in
        EXPECT_EQ(Counted::alive, 2);
        XTree other;
        other["x"].setValMove(Counted(), false);
        // other gets t's two values and t gets other's one, so 3 remain; clearing t then frees
        // that one.
        other = std::move(t); // the trees exchange contents
        EXPECT_EQ(Counted::alive, 3);
        t.clear();
        EXPECT_EQ(Counted::alive, 2);
    }
    EXPECT_EQ(Counted::alive, 0);

    // An array frees all its elements once, also when replaced by move.
    XTreeArray a;
    a.adopt(new Counted[3], 3, QStringLiteral("Counted"));
    XTreeArray b;
    b.adopt(new Counted[2], 2, QStringLiteral("Counted"));
    EXPECT_EQ(Counted::alive, 5);
    // Move assignment frees b's two elements and takes a's three, leaving a empty.
    b = std::move(a);
    EXPECT_EQ(Counted::alive, 3);
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(b.size(), 3u);
}

TEST(XTree, MovesFixParents)
{
    XTree inner;
    inner.set<qint32>("v", 1);
    XTree root;
    XTree *stored = root.moveTree("inner", std::move(inner));
    XTree *grand = stored->moveTree("grand", XTree());
    EXPECT_EQ(grand->path(), QStringLiteral("/inner/grand"));

    XTree moved(std::move(root));
    EXPECT_TRUE(root.isEmpty());
    EXPECT_TRUE(root.isRoot());
    EXPECT_EQ(moved.getTree("inner")->parent(), &moved);
    XTree assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.getTree("inner")->parent(), &assigned);
    // grand was created before both moves yet reaches the final owner as its root, so reparenting
    // runs through every level.
    EXPECT_EQ(grand->rootObject(), &assigned);

    XVal holder;
    XTreeArray &list = holder.createArray<XTree>(2);
    EXPECT_EQ(list.elementObject(1)->parent(), &list);
    // Moving an array reparents its elements to the new array object.
    XTreeArray other(std::move(list));
    EXPECT_EQ(other.elementObject(1)->parent(), &other);
}

TEST(XTree, ArrayKeys)
{
    kit::LogCapture log;
    XTree t;
    t["list"].createArray<XTree>(2);
    fillArray<qint32>(t, "numbers", {1});
    t.set_parent_recursive();
    XTreeArray *list = t.getPointer<XTreeArray>("list");
    EXPECT_EQ(list->objectByKey("x"), nullptr);
    // A non-numeric or empty key gives nullptr without an error; only an out-of-range number logs.
    EXPECT_EQ(list->objectByKey(""), nullptr);
    EXPECT_EQ(log.texts(LOG_LEVEL_ERROR).size(), 0);
    EXPECT_EQ(list->objectByKey("2"), nullptr);
    EXPECT_TRUE(log.hasText(QStringLiteral("XTreeArray::objectByKey, index:2 out of range 0-2")));
    EXPECT_EQ(list->objectByKey("1"), list->elementObject(1));
    EXPECT_EQ(list->keyOf(list->elementObject(1)), QStringLiteral("1"));
    // Key lookup works only on arrays of trees; an int32 array logs its type.
    EXPECT_EQ(t.getPointer<XTreeArray>("numbers")->objectByKey("0"), nullptr);
    EXPECT_TRUE(log.hasText(QStringLiteral("XTreeArray::objectByKey, wrong type <int32>")));
}

TEST(XTree, TreeView)
{
    XTree t = sampleTree();
    const XTree_View view = t.treeView();
    EXPECT_EQ(view.trees.size(), 1u);
    EXPECT_EQ(view.links.size(), 1u);
    EXPECT_EQ(view.arrays.size(), 29u);
    // 1 tree + 1 link + 29 arrays = 31 entries; the rest of the map are simple values.
    EXPECT_EQ(view.simples.size() + 31u, t.getMap().size());
    EXPECT_EQ(*view.trees.front().first, QStringLiteral("inner"));
}

TEST(XTree, MoveToGuiThread)
{
    XTree t = sampleTree();
    const QByteArray want = bodyOf(t);
    std::atomic<bool> sourceEmpty{false};
    QByteArray got;
    bool onGui = false;
    std::thread worker([&] {
        // The call moves t out at once, so it is empty when the worker checks; the callback runs
        // later on the GUI thread.
        Kernel::move_tree_to_main_thread(std::move(t), [&](XTree &&tree) {
            onGui = QThread::currentThread() == QCoreApplication::instance()->thread();
            got = bodyOf(tree);
        });
        sourceEmpty = t.isEmpty();
    });
    worker.join();
    // got and onGui are written by the callback on the main thread, so they are read only after it
    // has run.
    ASSERT_TRUE(kit::waitFor([&] { return !got.isEmpty(); }));
    EXPECT_TRUE(onGui);
    EXPECT_TRUE(sourceEmpty);
    EXPECT_EQ(got, want);
}

TEST(XTree, NullRequiredPointerIsFatal)
{
    if (kit::isChild()) {
        XTree t;
        XObject *none = nullptr;
        t.setParent(none);
        return;
    }
    // Runs only this test again in a child; there setParent with nullptr must end the process with
    // code 1 and the shown message.
    const kit::ChildResult result = kit::runSelf("XTree.NullRequiredPointerIsFatal");
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.contains("nullptr:parent == NULL")) << result.out.constData();
}
