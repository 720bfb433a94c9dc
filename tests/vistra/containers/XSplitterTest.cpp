/*
 * Tests XSplitter, whose constructor flag chooses horizontal for true. They cover its accessors
 * for the two children, moveDevider storing the position before listenerMoved runs, and saving the
 * layout into an XNode child found as "XSplitter@splitter". Restoring from that node must ignore
 * missing, null or damaged data. Further tests cover replace, walkWidgetHierarchy descending
 * through panels and nested splitters under a depth limit, and a death test run in a child
 * process.
 */
#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/AppenderConsole.h"
#include "qel/LogMessage.h"
#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XSplitter.h"
#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include <memory>

using qel::XPanel;
using qel::XSplitter;

namespace {

// A shown splitter of two panels, laid out at a known size.
struct TwoPanels
{
    // Showing the splitter at a fixed size and waiting for exposure gives the panels real geometry
    // that the tests can compare.
    explicit TwoPanels(bool horizontal) : splitter(horizontal)
    {
        // Panels are added in this order, so first is widget 0 and second is widget 1.
        first = splitter.createPanelVertical();
        second = splitter.createPanelHorizontal();
        splitter.resize(400, 300);
        splitter.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&splitter, kit::kHangGuardMs));
    }
    XSplitter splitter;
    XPanel *first = nullptr;
    XPanel *second = nullptr;
};

} // namespace

TEST(XSplitter, TrueLaysTheChildrenSideBySide)
{
    TwoPanels h(true);
    EXPECT_EQ(h.splitter.orientation(), Qt::Horizontal);
    // Side by side means the second panel starts right of the first panel's last column, on the
    // same row.
    EXPECT_GT(h.second->x(), h.first->x() + h.first->width() - 1);
    EXPECT_EQ(h.second->y(), h.first->y());

    TwoPanels v(false);
    EXPECT_EQ(v.splitter.orientation(), Qt::Vertical);
    EXPECT_GT(v.second->y(), v.first->y() + v.first->height() - 1);
    EXPECT_EQ(v.second->x(), v.first->x());

    EXPECT_EQ(h.splitter.widget_first(), h.first);
    EXPECT_EQ(h.splitter.widget_second(), h.second);
    EXPECT_EQ(h.splitter.widget_the_other(h.first), h.second);
    EXPECT_EQ(h.splitter.widget_the_other(h.second), h.first);
    EXPECT_FALSE(h.splitter.isEmpty());
    EXPECT_EQ(h.splitter.toString(), "XSplitter, 2 widgets");
    EXPECT_EQ(qel::XTools::widgetInfo(&h.splitter), "XSplitter, 2 widgets");
    EXPECT_TRUE(qel::XTools::isSplitter(&h.splitter));
    EXPECT_FALSE(qel::XTools::isSplitter(h.first));

    XSplitter empty(true);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.widget_first(), nullptr);
    EXPECT_EQ(empty.widget_second(), nullptr);
    // createSplitter returns a splitter with no parent, so the unique_ptr owns and frees it.
    std::unique_ptr<XSplitter> made(XSplitter::createSplitter(false));
    EXPECT_EQ(made->orientation(), Qt::Vertical);
    EXPECT_EQ(made->parentWidget(), nullptr) << "not added to anyone";
    // set_args returns the splitter and applies both the orientation and the growable size policy.
    EXPECT_EQ(made->set_args(Qt::Horizontal, qel::GROWABLE), made.get());
    EXPECT_EQ(made->orientation(), Qt::Horizontal);
    EXPECT_EQ(made->sizePolicy(), qel::growableSizePolicy());
}

TEST(XSplitter, MovingTheDividerStoresAndReportsThePosition)
{
    TwoPanels t(true);
    // Before any move the stored position is -1.
    EXPECT_EQ(t.splitter.deviderPos(), -1);
    std::vector<std::pair<int, int>> moves;
    t.splitter.listenerMoved += [&](int pos, int index) {
        // This check inside the listener proves the position is already stored when listeners run.
        EXPECT_EQ(t.splitter.deviderPos(), pos) << "stored before the listeners run";
        moves.emplace_back(pos, index);
    };
    t.splitter.moveDevider(150, 1);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], std::make_pair(150, 1));
    EXPECT_EQ(t.splitter.deviderPos(), 150);
    // Moving handle 1 to 150 makes the first panel exactly 150 pixels wide.
    EXPECT_EQ(t.first->width(), 150);
}

TEST(XSplitter, StateGoesToTheNodeAndComesBack)
{
    qel::XNode window;
    window.setType(QStringLiteral("Window"));
    QList<int> saved;
    {
        TwoPanels t(true);
        t.splitter.moveDevider(120, 1);
        saved = t.splitter.sizes();
        // The state is written into a child of window with type XSplitter and the given name,
        // under the key splitState.
        t.splitter.stateToNode(&window, QStringLiteral("splitter"));

        const qel::XNode *node = window.query(QStringLiteral("XSplitter@splitter"));
        ASSERT_NE(node, nullptr);
        qel::XNode expected;
        expected.setQByteArray(QStringLiteral("splitState"), t.splitter.saveState());
        // The stored text matches what setQByteArray makes from the same bytes, so the state goes
        // through XNode's byte-array form.
        EXPECT_EQ(node->getString(QStringLiteral("splitState"), QString()),
            expected.getString(QStringLiteral("splitState"), QString()));
        EXPECT_EQ(node->getQByteArray(QStringLiteral("splitState")), t.splitter.saveState());

        t.splitter.stateToNode(&window, QStringLiteral("splitter"));
        EXPECT_EQ(window.query(QStringLiteral("XSplitter@splitter")), node) << "the same node is reused";
        // A null node is accepted with no visible effect.
        t.splitter.stateToNode(nullptr, QStringLiteral("splitter"));
    }
    ASSERT_EQ(saved.value(0), 120);

    TwoPanels fresh(true);
    const QList<int> before = fresh.splitter.sizes();
    // The fresh splitter must start with different sizes, or the restore check below would prove
    // nothing.
    ASSERT_NE(before, saved);
    // An unknown name and a null node both leave the sizes as they were.
    fresh.splitter.nodeToState(&window, QStringLiteral("never-saved"));
    fresh.splitter.nodeToState(nullptr, QStringLiteral("splitter"));
    EXPECT_EQ(fresh.splitter.sizes(), before);
    fresh.splitter.nodeToState(&window, QStringLiteral("splitter"));
    EXPECT_EQ(fresh.splitter.sizes(), saved);
}

TEST(XSplitter, DamagedStateLeavesTheSizes)
{
    struct Row
    {
        const char *name;
        QString text;
        bool encode; // stored through the record's base64 text form, else raw
    };
    // Each row writes splitState data that is not a valid splitter state. Restoring from it must
    // keep the sizes set by the move to 90.
    const Row rows[] = {
        {"empty", QString(), false},
        {"not base64", QStringLiteral("%%%not base64%%%"), false},
        {"numbers that are no state", QStringLiteral("1, 2, 3, 4"), true},
        {"huge and negative numbers", QStringLiteral("999999999999, -5, x"), true},
    };
    TwoPanels t(true);
    t.splitter.moveDevider(90, 1);
    const QList<int> sizes = t.splitter.sizes();
    for (const Row &row : rows) {
        qel::XNode window;
        qel::XNode *node = window.getCreateNode(QStringLiteral("XSplitter"), QStringLiteral("splitter"));
        // Encoded rows go through setBase64String, so reading them back yields the row's text as
        // bytes. The other rows are stored raw.
        if (row.encode)
            node->setBase64String(QStringLiteral("splitState"), row.text);
        else
            node->setString(QStringLiteral("splitState"), row.text);
        t.splitter.nodeToState(&window, QStringLiteral("splitter"));
        EXPECT_EQ(t.splitter.sizes(), sizes) << row.name;
    }
}

TEST(XSplitter, ReplaceOnlyReplacesChildren)
{
    TwoPanels t(true);
    kit::LogCapture log;
    auto *stranger = new QLabel(QStringLiteral("stranger"));
    auto *fresh = new QLabel(QStringLiteral("fresh"));
    // A widget that is not a child is refused with false and an error, and both children stay in
    // place.
    EXPECT_FALSE(t.splitter.replace(stranger, fresh));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XSplitter::replace, widgetOld not within XSplitter")));
    EXPECT_EQ(t.splitter.widget_first(), t.first);
    EXPECT_EQ(t.splitter.widget_second(), t.second);

    // The test takes ownership of the replaced panel so it is freed when the test ends.
    std::unique_ptr<QWidget> old(t.second);
    EXPECT_TRUE(t.splitter.replace(t.second, fresh));
    EXPECT_EQ(t.splitter.widget_second(), fresh);
    EXPECT_EQ(t.splitter.count(), 2);
    delete stranger;
}

TEST(XSplitter, WalksDescendIntoPanelsAndSplitters)
{
    XPanel root(Qt::Vertical);
    root.setName(QStringLiteral("root"));
    auto *top = root.add(new qel::XLabel(QStringLiteral("top")), false);
    auto *splitter = root.add(new XSplitter(true), false);
    auto *left = splitter->createPanelVertical();
    auto *deep = left->add(new qel::XLabel(QStringLiteral("deep")), false);
    auto *inner = new XSplitter(false);
    splitter->add_widget(inner);
    auto *innerLabel = new QLabel(QStringLiteral("inner"));
    inner->add_widget(innerLabel);

    std::vector<std::pair<QWidget *, unsigned>> seen;
    // The callback receives each widget with its depth. Labels inside a panel count one level
    // deeper, and a nested splitter's children one level deeper again. Returning false continues
    // the walk.
    root.walkWidgetHierarchy(
        0,
        [&](QWidget *w, unsigned depth) {
            seen.emplace_back(w, depth);
            return false;
        },
        100);
    const std::vector<std::pair<QWidget *, unsigned>> expected = {{top, 0}, {splitter, 0}, {left, 1}, {deep, 2},
        {inner, 1}, {innerLabel, 2}};
    EXPECT_EQ(seen, expected);

    kit::LogCapture log;
    seen.clear();
    // With a limit of 1, returning true at the first child stops the whole walk.
    splitter->walkWidgetHierarchy(
        0,
        [&](QWidget *w, unsigned depth) {
            seen.emplace_back(w, depth);
            return w == left;
        },
        1);
    EXPECT_EQ(seen, (std::vector<std::pair<QWidget *, unsigned>>{{left, 0}})) << "true stops the walk";
    seen.clear();
    splitter->walkWidgetHierarchy(
        0,
        [&](QWidget *w, unsigned depth) {
            seen.emplace_back(w, depth);
            return false;
        },
        1);
    // With the limit reached at depth 1, both direct children are visited but not entered.
    // XSplitter and XPanel each log a debug message for that.
    EXPECT_EQ(seen, (std::vector<std::pair<QWidget *, unsigned>>{{left, 0}, {inner, 0}}));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("XSplitter::walkWidgetHierarchy, depth == maxDepth, 1 == 1")));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("XPanel::walkWidgetHierarchy, depth == maxDepth, 1 == 1")));
}

TEST(XSplitterDeathTest, AForeignWidgetEndsTheProgram)
{
    // The parent reruns this single test in a child process and checks its exit code and output.
    // The child attaches a console appender so the fatal message reaches stdout or stderr.
    if (kit::isChild()) {
        // The appender is static so that, once registered with the logger, it stays alive until
        // the process ends.
        static qel::AppenderConsole console(false);
        qel::Logger::getLogger()->addAppender(&console);
        qel::Logger::getLogger()->startLogger();
        TwoPanels t(true);
        QLabel stranger(QStringLiteral("stranger"));
        t.splitter.widget_the_other(&stranger);
        return;
    }
    const kit::ChildResult r = kit::runSelf(QStringLiteral("XSplitterDeathTest.AForeignWidgetEndsTheProgram"));
    EXPECT_EQ(r.exitCode, 1);
    const QByteArray all = r.out + r.err;
    EXPECT_TRUE(all.contains("XSplitter::widget_the_other, WRONG PLACE HERE")) << all.constData();
    EXPECT_TRUE(all.contains("widget1:XPanel")) << all.constData();
    EXPECT_TRUE(all.contains("widget :widget")) << all.constData();
}
