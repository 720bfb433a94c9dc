/*
 * Checks that tool windows and the log window report themselves as tool windows while the main
 * window does not. Checks that closing a tool window fires only its own listeners, and that
 * closing the last ordinary window hides the log window and re-enables the AppenderGUI node. The
 * split-tool tests start from a vertical panel holding one label named "old". They split it into a
 * horizontal splitter, nest a vertical splitter in it, and then undo both removals until the panel
 * holds "old" again. Further tests check that removal from a panel destroys the pane, that failed
 * calls log and leave widgets in place, and that copies keep the widget creator.
 */
#include "kit/LogCapture.h"
#include "vistra/kernelGui/KernelAccess.h"

#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/vistra/AppenderGui.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLogWindow.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XSplitTool.h"
#include "qel/vistra/XSplitter.h"
#include "qel/vistra/XToolWindow.h"

#include <QApplication>
#include <QPointer>

#include <memory>

#include <gtest/gtest.h>

namespace {

using qel::XNode;
using qel::XPanel;
using qel::XSplitter;
using qel::XSplitTool;

// The log window counts as a tool window, and each class reports its own name through qelType.
TEST(XToolWindow, ReportsItselfAsToolWindow)
{
    qel::XToolWindow tool;
    qel::XMainWindow main;
    qel::XLogWindow log;
    EXPECT_TRUE(tool.isToolWindow());
    EXPECT_TRUE(log.isToolWindow());
    EXPECT_FALSE(main.isToolWindow());
    EXPECT_EQ(tool.qelType(), "XToolWindow");
    EXPECT_EQ(log.qelType(), "XLogWindow");
}

// A tool window's close only fires its own listeners: even as the last
// window it leaves the log window and the tools node alone.
TEST(XToolWindow, ClosingAToolWindowFiresOnlyItsListeners)
{
    ProgramNodeScope scope(QStringLiteral("test.tools"));
    qel::Appender *appender = qel::createAppenderGui();
    qel::Logger::getLogger()->addAppender(appender);
    qel::XLogWindow *logWindow = qel::XLogWindow::showLog(true, false);
    XNode *tools = qel::KernelGUI::kernelGui()->getCreateNodeXTools();
    XNode *gui = tools->getCreateNode(QStringLiteral("AppenderGUI"));
    // Disabling the node first lets the test see that the close of the last ordinary window turns
    // it back on, while a tool window's close leaves it off.
    gui->setEnabled(false);

    auto *tool = new qel::XToolWindow();
    int closed = 0;
    tool->listenerClosed += [&closed] { ++closed; };
    tool->show();
    tool->close();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(logWindow->isVisible());
    EXPECT_FALSE(gui->isEnabled(false));

    // The last ordinary window beside the tool: the handling runs once.
    auto *main = new qel::XMainWindow();
    int mainClosed = 0;
    main->listenerClosed += [&mainClosed] { ++mainClosed; };
    tool->show();
    main->show();
    // The tool window is still shown, so the main window is the last ordinary one: its listener
    // fires once, the tool's count stays at 1, the log window is hidden and the node is enabled
    // again.
    main->close();
    EXPECT_EQ(mainClosed, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(logWindow->isVisible());
    EXPECT_TRUE(gui->isEnabled(false));
    // These windows were made with new and have no parent, so the test deletes them before
    // removing the appender it added.
    delete main;
    delete tool;
    delete logWindow;
    qel::Logger::getLogger()->removeAppender(appender);
}

// The object name matches the text, so a test can read objectName to tell which creator call made
// a widget.
QWidget *label(const QString &name)
{
    auto *w = new qel::XLabel(name);
    w->setObjectName(name);
    return w;
}

// Members are built in declaration order: the panel, then the label, then the tool. The
// constructor body then adds the label as the panel's only child.
struct SplitFixture
{
    SplitFixture()
    {
        panel.add(old, true);
        int n = 0;
        // The counter is captured by value in a mutable lambda, so successive creator calls yield
        // "pane1", "pane2", and so on, and a copied creator carries its own counter.
        tool.setWidgetCreator([n](XSplitTool &) mutable { return label(QStringLiteral("pane%1").arg(++n)); });
    }
    XPanel panel{Qt::Vertical};
    QWidget *old = label(QStringLiteral("old"));
    XSplitTool tool;
};

TEST(XSplitTool, SplitsInAPanelAndNestsInASplitter)
{
    SplitFixture f;
    // Splitting with true puts a horizontal splitter in the label's place, so the panel still has
    // one child: "old" at index 0 and the new pane at index 1.
    QWidget *pane = f.tool.splitWidget(f.old, true);
    ASSERT_NE(pane, nullptr);
    auto *splitter = dynamic_cast<XSplitter *>(f.panel.widgetAt(0));
    ASSERT_NE(splitter, nullptr);
    EXPECT_EQ(f.panel.countChildren(), 1);
    EXPECT_EQ(splitter->orientation(), Qt::Horizontal);
    ASSERT_EQ(splitter->count(), 2);
    EXPECT_EQ(splitter->widget(0), f.old);
    EXPECT_EQ(splitter->widget(1), pane);

    // The pane's parent is now a splitter, so splitting it with false puts a vertical splitter at
    // index 1 holding the pane and the new widget, and the outer count stays at 2.
    QWidget *inner = f.tool.splitWidget(pane, false);
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(splitter->count(), 2);
    auto *nested = dynamic_cast<XSplitter *>(splitter->widget(1));
    ASSERT_NE(nested, nullptr);
    EXPECT_EQ(nested->orientation(), Qt::Vertical);
    EXPECT_EQ(nested->widget(0), pane);
    EXPECT_EQ(nested->widget(1), inner);

    // Undo the inner split inside the outer splitter, then the outer one in the panel.
    f.tool.removeWidget(inner);
    ASSERT_EQ(splitter->count(), 2);
    EXPECT_EQ(splitter->widget(1), pane);
    EXPECT_TRUE(splitter->findChildren<XSplitter *>().isEmpty());
    // The outer splitter is left with one widget, so it is dissolved, and "old" goes back into the
    // panel as its child.
    f.tool.removeWidget(pane);
    EXPECT_EQ(f.panel.countChildren(), 1);
    EXPECT_EQ(f.panel.widgetAt(0), f.old);
    EXPECT_TRUE(f.panel.findChildren<XSplitter *>().isEmpty());
    EXPECT_EQ(f.old->parentWidget(), &f.panel);
}

TEST(XSplitTool, RemovingFromAPanelDestroysThePane)
{
    SplitFixture f;
    // QPointer turns null when its widget is destroyed, which shows that removal deleted the
    // widget rather than only detaching it.
    QPointer<QWidget> watch(f.old);
    f.tool.removeWidget(f.old);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(f.panel.countChildren(), 0);
}

TEST(XSplitTool, FailuresChangeNothing)
{
    SplitFixture f;
    kit::LogCapture log;
    // The widget has no parent: the call logs an error and returns null.
    QWidget top;
    EXPECT_EQ(f.tool.splitWidget(&top, true), nullptr);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("parent == nullptr")));

    // A parent that is neither panel nor splitter: silently nothing.
    QWidget plain;
    QWidget *child = label(QStringLiteral("child"));
    child->setParent(&plain);
    EXPECT_EQ(f.tool.splitWidget(child, true), nullptr);
    EXPECT_EQ(child->parentWidget(), &plain);

    // Removal expects a splitter with exactly two widgets; with three it logs the count and leaves
    // the splitter as it was.
    XSplitter three(true);
    QWidget *a = label(QStringLiteral("a"));
    three.addWidget(a);
    three.addWidget(label(QStringLiteral("b")));
    three.addWidget(label(QStringLiteral("c")));
    f.tool.removeWidget(a);
    EXPECT_TRUE(log.has(
        qel::LOG_LEVEL_ERROR, QStringLiteral("XSplitTool::removeWidget, strange, size_range widgets in splitter:3")));
    EXPECT_EQ(three.count(), 3);
}

TEST(XSplitTool, CreateWidgetUsesTheCreatorAndCopiesKeepIt)
{
    SplitFixture f;
    // The original never called its creator, so the copy's first widget is "pane1".
    XSplitTool copy(f.tool);
    std::unique_ptr<QWidget> w(copy.createWidget());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "pane1");
}

} // namespace
