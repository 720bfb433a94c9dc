/*
 * Tests XTabWidget: cyclic next and previous tabs, pages created as XPanel and found by index or
 * pointer, and enabling pages. They also check that current-change, click and close signals reach
 * the listeners, including when pages are deleted. A death test shows that adding a null panel
 * ends the program.
 */
#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/LogMessage.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTabWidget.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTabBar>

using qel::XPanel;
using qel::XTabWidget;

TEST(XTabWidget, NextAndPrevAreCyclic)
{
    XTabWidget tabs;
    // Without tabs both calls do nothing and the index stays -1.
    tabs.nextTab();
    tabs.prevTab();
    EXPECT_EQ(tabs.currentIndex(), -1) << "nothing happens without tabs";

    for (const char *title : {"one", "two", "three"})
        tabs.createPanel(QString::fromLatin1(title), Qt::Vertical);
    struct Step
    {
        bool next;
        int from;
        int to;
    };
    // These steps cover both wrap-arounds, 2 to 0 going forward and 0 to 2 going back.
    const Step steps[] = {{true, 0, 1}, {true, 1, 2}, {true, 2, 0}, {false, 0, 2}, {false, 2, 1}, {false, 1, 0}};
    for (const Step &s : steps) {
        tabs.setCurrentIndex(s.from);
        s.next ? tabs.nextTab() : tabs.prevTab();
        EXPECT_EQ(tabs.currentIndex(), s.to) << (s.next ? "next from " : "prev from ") << s.from;
    }
}

TEST(XTabWidget, PagesAreFoundAsPanels)
{
    XTabWidget tabs;
    XPanel *a = tabs.createPanel(QStringLiteral("A"), Qt::Vertical);
    // The icon comes from a resource path, and the tab's icon must load as non-null.
    XPanel *b = tabs.createIconPanel(QStringLiteral(":/res/icons/arrow-up.png"), QStringLiteral("B"), Qt::Horizontal);
    auto *c = new XPanel(Qt::Vertical);
    EXPECT_EQ(tabs.addPanel(QStringLiteral("C"), c), c);
    EXPECT_TRUE(a->isVertical());
    EXPECT_TRUE(b->isHorizontal());
    EXPECT_FALSE(tabs.tabIcon(1).isNull());
    EXPECT_EQ(tabs.tabText(2), "C");
    EXPECT_EQ(tabs.indexFromPanel(c), 2);
    EXPECT_EQ(tabs.panelFromIndex(1), b);

    tabs.activate_panel(c);
    EXPECT_EQ(tabs.currentIndex(), 2);
    tabs.enable_panel(b, false);
    EXPECT_FALSE(tabs.isTabEnabled(1));
    tabs.enable_panel(b, true);
    EXPECT_TRUE(tabs.isTabEnabled(1));

    kit::LogCapture log;
    XPanel stranger(Qt::Vertical);
    EXPECT_EQ(tabs.indexFromPanel(&stranger), -1);
    tabs.enable_panel(&stranger, false);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("XTabWidget::enable_panel, pan not found !")));
    // A page that is no XPanel, and an index past the end, both give nullptr and log an error.
    tabs.addTab(new QLabel(QStringLiteral("no panel")), QStringLiteral("D"));
    EXPECT_EQ(tabs.panelFromIndex(3), nullptr);
    EXPECT_EQ(tabs.panelFromIndex(9), nullptr);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XTabWidget::panelFromIndex, index:3, pan == nullptr")));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XTabWidget::panelFromIndex, index:9, pan == nullptr")));

    // set_args returns the widget and logs YES or NO for the growable choice.
    EXPECT_EQ(tabs.set_args(qel::GROWABLE), &tabs);
    EXPECT_EQ(tabs.sizePolicy(), qel::growableSizePolicy());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("XTabWidget::set_args, YES")));
    tabs.set_args(qel::NOT_GROWABLE);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("XTabWidget::set_args, NO")));
}

TEST(XTabWidget, CurrentChangesReachTheListeners)
{
    XTabWidget tabs;
    QStringList calls;
    tabs.listenerCurrentChanged += [&](int i) { calls << QStringLiteral("changed %1").arg(i); };
    std::vector<XPanel *> panels;
    tabs.listenerCurrentPanel += [&](XPanel *p) {
        calls << "panel";
        panels.push_back(p);
    };
    tabs.listenerTabBarClicked += [&](int i) { calls << QStringLiteral("clicked %1").arg(i); };
    tabs.listenerTabCloseRequested += [&](int i) { calls << QStringLiteral("close %1").arg(i); };
    XPanel *a = tabs.createPanel(QStringLiteral("A"), Qt::Vertical);
    XPanel *b = tabs.createPanel(QStringLiteral("B"), Qt::Vertical);
    // Adding the first page makes index 0 current. That fires the index listener and then the
    // panel listener, while adding the second page fires nothing.
    EXPECT_EQ(calls, QStringList({"changed 0", "panel"}));

    calls.clear();
    tabs.setCurrentIndex(1);
    EXPECT_EQ(calls, QStringList({"changed 1", "panel"}));
    EXPECT_EQ(panels, (std::vector<XPanel *>{a, b}));

    calls.clear();
    // Tab bar signals emitted directly are forwarded to the click and close listeners.
    emit tabs.tabBar()->tabBarClicked(0);
    tabs.setTabsClosable(true);
    emit tabs.tabBar()->tabCloseRequested(1);
    EXPECT_EQ(calls, QStringList({"clicked 0", "close 1"}));

    calls.clear();
    kit::LogCapture log;
    // Deleting the current page 1 moves the current page to 0, firing both listeners with panel a.
    // Deleting the last page gives -1, which fires only the index listener, while
    // panelFromIndex(-1) logs an error.
    delete tabs.widget(1);
    delete tabs.widget(0);
    EXPECT_EQ(calls, QStringList({"changed 0", "panel", "changed -1"}));
    EXPECT_EQ(panels.back(), a);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XTabWidget::panelFromIndex, index:-1, pan == nullptr")));
}

TEST(XTabWidgetDeathTest, NullPanel)
{
    // In the child process, adding a null panel must end the program with exit code 1 and the
    // message "panel == NULL".
    if (kit::isChild()) {
        XTabWidget tabs;
        tabs.addPanel(QStringLiteral("none"), nullptr);
        return;
    }
    const kit::ChildResult r = kit::runSelf(QStringLiteral("XTabWidgetDeathTest.NullPanel"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE((r.out + r.err).contains("panel == NULL")) << r.out.constData() << r.err.constData();
}
