/*
 * Tests XStatusBar. The text interface maps to the status message, and add_widget parents the
 * widget and returns nullptr. Messages set from a worker thread are posted and shown on the GUI
 * thread, and a timed message clears after its duration. Posts that arrive after the bar is gone
 * are dropped. set_line builds a top border style sheet. XMainWindow::get_status_bar swaps a plain
 * status bar for an XStatusBar.
 */
#include "kit/HangGuard.h"
#include "kit/PrintQString.h"

#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XMainWindow.h"
#include "qel/vistra/XStatusBar.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QTest>
#include <QThread>

#include <memory>
#include <thread>

using qel::XStatusBar;

TEST(XStatusBar, TheTextInterfaceIsTheMessage)
{
    XStatusBar bar;
    bar.setString(QStringLiteral("ready"));
    EXPECT_EQ(bar.currentMessage(), "ready");
    EXPECT_EQ(bar.getString(), "ready");
    auto *label = new QLabel(QStringLiteral("left"));
    EXPECT_EQ(bar.add_widget(label), nullptr);
    EXPECT_EQ(label->parentWidget(), &bar);
}

TEST(XStatusBar, TimedMessageFromAWorkerShowsAndClears)
{
    XStatusBar bar;
    bar.show();
    Qt::HANDLE shownOn = nullptr;
    // Records which thread shows the non-empty message, to prove it is the GUI thread and not the
    // worker.
    QObject::connect(&bar, &QStatusBar::messageChanged, [&](const QString &text) {
        if (!text.isEmpty())
            shownOn = QThread::currentThreadId();
    });
    std::thread worker([&] { bar.setDurationString(150, QStringLiteral("from the worker")); });
    worker.join();
    // Right after the worker returns nothing is shown yet, because the call was only posted.
    EXPECT_EQ(bar.currentMessage(), "") << "posted, not written from the worker";
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.currentMessage() == "from the worker"; }, kit::kHangGuardMs));
    EXPECT_EQ(shownOn, QThread::currentThreadId());
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.currentMessage().isEmpty(); }, kit::kHangGuardMs));
    // The message lasts 150 ms. Checking for at least 100 ms leaves slack for timer precision.
    EXPECT_GE(clock.elapsed(), 100);
}

TEST(XStatusBar, PostedMessagesAreDroppedWhenTheBarIsGone)
{
    auto bar = std::make_unique<XStatusBar>();
    std::thread worker([&] {
        bar->setDurationString(1000, QStringLiteral("late"));
        bar->setString(QStringLiteral("late too"));
    });
    worker.join();
    bar.reset();
    QTest::qWait(20); // the posted calls run now and must find nothing
    SUCCEED();
}

TEST(XStatusBar, LineSheetsInTheLightAndTheDarkStyle)
{
    XStatusBar bar;
    bar.set_line(QColor(255, 0, 0), 3);
    EXPECT_EQ(bar.styleSheet(), ".QStatusBar{ border-top: 3px solid #ff0000;}");
    bar.set_line(QColor(0, 0, 0), 1);
    EXPECT_EQ(bar.styleSheet(), ".QStatusBar{ border-top: 1px solid #000000;}") << "opaque black is a colour";
    // A fully transparent colour ignores the given width and falls back to a 1px gray line. The
    // dark style uses lightGray instead.
    bar.set_line(QColor(0, 0, 0, 0), 5);
    EXPECT_EQ(bar.styleSheet(), ".QStatusBar{ border-top: 1px solid gray;}");

    qel::KernelGUI *app = qel::KernelGUI::kernelGui();
    // The dark style is switched on through a command-line string. It is switched back at the end,
    // together with the style sheet, so later tests see the light style.
    ASSERT_TRUE(app->fromString(QStringLiteral("ctx --QELSTYLE dark")));
    app->setupQelStyle();
    ASSERT_TRUE(qel::KernelGUI::isQelStyleDark());
    bar.set_line(QColor(0, 0, 0, 0), 5);
    EXPECT_EQ(bar.styleSheet(), ".QStatusBar{ border-top: 1px solid lightGray;}");
    ASSERT_TRUE(app->fromString(QStringLiteral("ctx")));
    app->setupQelStyle();
    app->setStyleSheet(QString());
    EXPECT_FALSE(qel::KernelGUI::isQelStyleDark());
}

TEST(XStatusBar, TheMainWindowHandsOutItsFrameworkStatusBar)
{
    qel::XMainWindow window;
    window.setStatusBar(new QStatusBar());
    // A window holding a plain QStatusBar gets an XStatusBar installed. Later calls return that
    // same bar.
    XStatusBar *bar = window.get_status_bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(window.statusBar(), bar) << "installed in place of the plain one";
    EXPECT_EQ(window.get_status_bar(), bar) << "kept";
}
