/*
 * Tests the path queries of the LW components. Query strings are slash-separated type tokens, each
 * optionally followed by @name, and are resolved from the root content panel. createQuery builds
 * the same form of path back from any component. Tree builds one fixed hierarchy in a HostView,
 * and each test queries a fresh copy of it.
 */
#include "LWTestKit.h"

#include "kit/LogCapture.h"
#include "qel/Logger.h"

#include <gtest/gtest.h>

namespace {

using qel::LW::Button;
using qel::LW::Component;
using qel::LW::ContentPanel;
using qel::LW::Label;
using qel::LW::Panel;

struct Tree
{
    HostView host;
    ContentPanel *cp = new ContentPanel(&host);
    Panel *row = new Panel;
    Button *first = new Button(QStringLiteral("1"));
    Button *ok = new Button(QStringLiteral("OK"));
    Label *label = new Label(QStringLiteral("text"));
    Button *nested = new Button(QStringLiteral("n"));

    Tree()
    {
        cp->setLayoutVert(0, QMargins());
        row->setLayoutHorz(0, QMargins());
        cp->add(first)->set_visible(false); // hidden children are found all the same
        cp->add(ok)->setName(QStringLiteral("ok"));
        cp->add(label);
        cp->add(row);
        row->add(nested)->setName(QStringLiteral("name"));
        host.add_event_dispatcher(cp);
    }
};

TEST(LWQuery, PathsFromTheRoot)
{
    Tree t;
    struct Row
    {
        const char *path;
        Component *expected;
    };
    // Each row is a path and the component it must yield. Empty segments between tokens are
    // skipped, so "/ContentPanel//Panel//Button" still reaches nested. A bare "//" or "/@" yields
    // null. The root's own token must come first, which is why "/Label" fails. "Button@" with an
    // empty name acts as plain "Button" and picks first, the earliest Button.
    const Row rows[] = {
        {"", nullptr},
        {".", t.cp},
        {"/", t.cp},
        {"/ContentPanel", t.cp},
        {"/ContentPanel/", t.cp},
        {"/ContentPanel/Button", t.first},
        {"/ContentPanel/Button@ok", t.ok},
        {"/ContentPanel/Button@", t.first},
        {"/ContentPanel/Button@nope", nullptr},
        {"/ContentPanel/Label", t.label},
        {"/ContentPanel/Panel/Button@name", t.nested},
        {"/ContentPanel//Panel//Button", t.nested},
        {"/ContentPanel/Label/Button", nullptr},
        {"/Label", nullptr},
        {"/Panel/Button", nullptr},
        {"//", nullptr},
        {"/@", nullptr},
        {"/ContentPanel@x/Button", nullptr},
    };
    for (const Row &row : rows)
        EXPECT_EQ(t.cp->query(QString::fromLatin1(row.path)), row.expected) << row.path;
    // A query from a sub-panel still starts at the root.
    EXPECT_EQ(t.row->query(QStringLiteral("/ContentPanel/Button@ok")), t.ok);
    // "." yields the component queried, not the root that "/" yields.
    EXPECT_EQ(t.row->query(QStringLiteral(".")), t.row);
    // Once cp has a name, its token "ContentPanel@x" matches, so the path that yielded null in the
    // table now resolves.
    t.cp->setName(QStringLiteral("x"));
    EXPECT_EQ(t.cp->query(QStringLiteral("/ContentPanel@x/Button@ok")), t.ok);
}

TEST(LWQuery, RelativePathsAreRefused)
{
    Tree t;
    kit::LogCapture log;
    EXPECT_EQ(t.cp->query(QStringLiteral("ContentPanel/Button")), nullptr);
    // A path not starting at the root is refused with an error log rather than being resolved
    // relative to the caller.
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("Panel::fromTokens, relative queries actually not supported")));
}

TEST(LWQuery, PathsOfComponents)
{
    Tree t;
    EXPECT_EQ(t.nested->createQuery(), QStringLiteral("/ContentPanel/Panel/Button@name"));
    EXPECT_EQ(t.ok->createQuery(), QStringLiteral("/ContentPanel/Button@ok"));
    EXPECT_EQ(t.cp->createQuery(), QStringLiteral("/ContentPanel"));
    EXPECT_EQ(t.nested->root(), t.cp);
    EXPECT_EQ(t.cp->root(), t.cp);
    EXPECT_TRUE(t.cp->isRoot());
    EXPECT_FALSE(t.row->isRoot());
    // A Button outside any tree has no root, yet createQuery still gives a one-token path of its
    // own type.
    Button loose;
    EXPECT_EQ(loose.root(), nullptr);
    EXPECT_EQ(loose.createQuery(), QStringLiteral("/Button"));
    EXPECT_EQ(t.nested->type_name(), QStringLiteral("Button@name"));
    EXPECT_EQ(t.row->type_name(), QStringLiteral("Panel"));

    struct Row
    {
        const char *tok;
        bool matches;
    };
    // Matching is case-sensitive. "Button@" matches any name, while a name without its type
    // matches nothing.
    const Row rows[] = {{"Button", true}, {"Button@name", true}, {"Button@other", false}, {"Label", false},
        {"button", false}, {"Button@", true}, {"@name", false}, {"", false}};
    for (const Row &row : rows)
        EXPECT_EQ(t.nested->is_tok(QString::fromLatin1(row.tok)), row.matches) << row.tok;
    EXPECT_TRUE(t.nested->is_type_name(QStringLiteral("Button"), QString()));
    EXPECT_FALSE(t.nested->is_type_name(QStringLiteral("Button"), QStringLiteral("x")));
    // With an empty name, the lookup returns the child of that type without regard to its name.
    EXPECT_EQ(t.cp->from_type_name(QStringLiteral("Label"), QString()), t.label);
    EXPECT_EQ(t.label->from_tok(QStringLiteral("Button")), nullptr);
}

} // namespace
