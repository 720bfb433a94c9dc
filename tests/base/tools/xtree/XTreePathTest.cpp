/*
 * Checks how XTree resolves slash-separated paths from any node, how trees tell whether they share
 * a root, and how XLink keeps a pointer and a URL in step. Paths reach trees by key and array
 * elements by numeric index; ".." climbs, and absent keys, bad indexes and plain values give
 * nullptr. Links are made from a path or a pointer; pointer_to_URL rewrites URLs from objects, and
 * URL_to_pointer resolves them again after reading.
 */
#include "TreeBytes.h"

#include "kit/LogCapture.h"

#include "qel/Logger.h"

#include <gtest/gtest.h>

using namespace qel;
using namespace treetest;

TEST(XTreePath, PathsResolve)
{
    kit::LogCapture log;
    XTree a;
    XTree *b = a.moveTree("b", XTree());
    XTree *c = b->moveTree("c", XTree());
    XTreeArray &list = a["list"].createArray<XTree>(3);
    // Elements created by createArray get their parents only here, before second->path() and the
    // element lookups run.
    a.set_parent_recursive();
    XTree *second = static_cast<XTree *>(list.elementObject(1));
    XTree *name = second->moveTree("name", XTree());

    EXPECT_EQ(c->path(), QStringLiteral("/b/c"));
    // level counts steps from the root: c is under b under a, so 2.
    EXPECT_EQ(c->level(), 2);
    EXPECT_EQ(second->path(), QStringLiteral("/list/1"));
    EXPECT_EQ(name->path(), QStringLiteral("/list/1/name"));

    struct Row
    {
        const char *name;
        XTree *from;
        const char *path;
        XTree *want;
    } rows[] = {
        {"absolute", &a, "/b/c", c},
        {"relative", b, "c", c},
        {"up and down", c, "../c", c},
        {"up from deep", c, "../..", &a},
        {"absent", &a, "/x", nullptr},
        {"array element", &a, "/list/1", second},
        {"inside array element", &a, "/list/1/name", name},
        {"array index out of range", &a, "/list/3", nullptr},
        {"array index not a number", &a, "/list/x", nullptr},
        {"only a slash", c, "/", &a},
        {"only slashes", c, "///", &a},
        {"trailing slash", &a, "/b/", b},
        {"parent of a root", &a, "..", nullptr},
        {"empty path", &a, "", nullptr},
        {"simple value", &a, "/b/c/v", nullptr},
    };
    // Set after the rows are built but before the loop, so "/b/c/v" reaches a plain value rather
    // than nothing, and must still give nullptr.
    c->set<qint32>("v", 1);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.from->pointerFromPath(QString::fromUtf8(row.path)), row.want);
    }
    // The out-of-range row logs its index against the valid range 0...2 of the three elements.
    EXPECT_TRUE(log.hasText(QStringLiteral("XTreeArray::getPointer, index:3 out of range 0...2")));
    EXPECT_TRUE(log.hasText(QStringLiteral("XTreeArray::getPointer, index:'0' must be a number 0...2")));

    // A key with a slash is stored but cannot be reached by path.
    a.moveTree("x/y", XTree());
    EXPECT_NE(a.getTree("x/y"), nullptr);
    // The key was stored whole, but path lookup splits on slashes and looks for a key "x", which
    // does not exist.
    EXPECT_EQ(a.pointerFromPath("/x/y"), nullptr);
}

TEST(XTreePath, SameRoot)
{
    kit::LogCapture log;
    XTree a;
    XTree *b = a.moveTree("b", XTree());
    XTree other;
    EXPECT_TRUE(a.hasSameRoot(&a));
    // Comparing a tree with itself answers true and logs a warning.
    EXPECT_TRUE(log.has(LOG_LEVEL_WARNING, QStringLiteral("XObject::hasSameRoot, SAME object")));
    EXPECT_TRUE(b->hasSameRoot(&a));
    EXPECT_FALSE(b->hasSameRoot(&other));
}

TEST(XTreePath, Links)
{
    kit::LogCapture log;
    XTree a;
    XTree *b = a.moveTree("b", XTree());
    // A path that resolves to nothing makes setLink fail and insert no key.
    EXPECT_FALSE(a.setLink("bad", QStringLiteral("/nothing")));
    EXPECT_FALSE(a.containsKey("bad"));
    EXPECT_TRUE(log.has(LOG_LEVEL_ERROR, QStringLiteral("XTree::setLink, path '/nothing' not found")));
    EXPECT_TRUE(a.setLink("byPath", QStringLiteral("/b")));
    a.setLink("byTree", b);
    EXPECT_EQ(a.getVal("byTree").getCategory(), XObject::LINK);
    EXPECT_EQ(a.getPointer<XLink>("byTree")->url(), QStringLiteral("/b"));
    EXPECT_EQ(a.getPointer<XLink>("byPath")->object(), b);
    // getPointer checks the stored category, so a link is not returned as its target tree.
    EXPECT_EQ(a.getPointer<XTree>("byPath"), nullptr) << "a link is not handed out as a tree";

    XLink empty;
    // An empty URL cannot resolve and logs a warning; with no object, pointer_to_URL also fails.
    EXPECT_FALSE(empty.URL_to_pointer(&a));
    EXPECT_TRUE(log.has(LOG_LEVEL_WARNING, QStringLiteral("XLink::URL_to_pointer, url == \"\" ")));
    EXPECT_FALSE(empty.pointer_to_URL());

    // The target moves to another key: refreshing gives its new path, and the
    // written form carries it.
    XVal holder = std::move(a.getMap().at("b"));
    a.getMap().erase("b");
    // Moving the tree to a new key leaves the link's old pointer stale; setObject repoints it and
    // pointer_to_URL on the root rewrites its URL.
    XTree *moved = a.moveTree("renamed", std::move(*holder.getPointer<XTree>()));
    a.getPointer<XLink>("byTree")->setObject(moved);
    a.pointer_to_URL();
    EXPECT_EQ(a.getPointer<XLink>("byTree")->url(), QStringLiteral("/renamed"));

    XTree back;
    ASSERT_TRUE(readBody(bodyOf(a), back));
    EXPECT_EQ(back.getPointer<XLink>("byTree")->url(), QStringLiteral("/renamed"));
    // After reading only the URL is set; URL_to_pointer resolves it to the object in the new tree.
    back.URL_to_pointer();
    EXPECT_EQ(back.getPointer<XLink>("byTree")->object(), back.getTree("renamed"));

    // get_by_type collects links in trees and in arrays of links.
    XTreeArray &links = back["many"].createArray<XLink>(2);
    back.set_parent_recursive();
    EXPECT_EQ(links.elementObject(0)->parent(), &links);
    // Two keyed links plus the two array elements give 4; with the second flag false only the two
    // keyed links count.
    EXPECT_EQ(back.get_by_type<XLink>(true, true).size(), 4u);
    EXPECT_EQ(back.get_by_type<XLink>(true, false).size(), 2u);
}

TEST(XTreePath, LinkWithoutTargetKeepsItsUrl)
{
    kit::LogCapture log;
    XTree t;
    // The link has a URL but no object, which writeVal logs as an error.
    t["l"].setValMove(XLink(QStringLiteral("/kept")), false);
    t.set<qint32>("z", 3);
    XTree back;
    ASSERT_TRUE(readBody(bodyOf(t), back));
    EXPECT_TRUE(log.has(LOG_LEVEL_ERROR, QStringLiteral("XTypeSupporter::writeVal, >>> LINK problem")));
    EXPECT_EQ(back.getPointer<XLink>("l")->url(), QStringLiteral("/kept"));
    // The URL is still written and the following value reads back, so the stream stays aligned
    // after the logged problem.
    EXPECT_EQ(back.get<qint32>("z", 0), 3);
}
