/*
 * Tests for XProgressBar, whose setters store a value that get_the_value, get_minimum and
 * get_maximum read back at once. On the GUI thread the widget changes immediately. From another
 * thread the change waits until the GUI thread handles its posted events. Posts for a bar deleted
 * before that point must not reach it.
 */
#include "qel/vistra/XProgressBar.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <thread>

using qel::XProgressBar;

TEST(XProgressBar, ConstructorAndArgs)
{
    XProgressBar bar(5, 50, 7, Qt::Vertical);
    EXPECT_EQ(bar.minimum(), 5);
    EXPECT_EQ(bar.maximum(), 50);
    EXPECT_EQ(bar.value(), 7);
    EXPECT_EQ(bar.orientation(), Qt::Vertical);
    EXPECT_EQ(bar.get_minimum(), 5);
    EXPECT_EQ(bar.get_maximum(), 50);
    EXPECT_EQ(bar.get_the_value(), 7);
    // set_args returns the bar itself, so calls can be chained.
    EXPECT_EQ(bar.set_args(0, 10, 3, Qt::Horizontal), &bar);
    EXPECT_EQ(bar.value(), 3);
    EXPECT_EQ(bar.get_maximum(), 10);
    EXPECT_EQ(bar.orientation(), Qt::Horizontal);
}

TEST(XProgressBar, WorkerUpdatesArriveOnTheGuiThread)
{
    XProgressBar bar;
    std::thread worker([&bar] {
        bar.set_maximum(200);
        for (int v : {10, 20, 30})
            bar.set_the_value(v);
    });
    worker.join();
    EXPECT_EQ(bar.get_the_value(), 30);
    EXPECT_EQ(bar.get_maximum(), 200);
    // The worker's updates are only queued. sendPostedEvents and processEvents run them on this
    // thread.
    EXPECT_EQ(bar.value(), 0) << "nothing applied before the GUI thread ran the posts";
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.value(), 30);
    EXPECT_EQ(bar.maximum(), 200);

    bar.set_the_value(40); // on the GUI thread: at once
    EXPECT_EQ(bar.value(), 40);
    bar.set_minimum(-5);
    EXPECT_EQ(bar.minimum(), -5);
}

TEST(XProgressBar, OutOfRangeValueStaysInTheAtomic)
{
    XProgressBar bar(0, 100, 20);
    // QProgressBar ignores a value outside 0..100, so the widget stays at 20 while the stored
    // value is 500.
    bar.set_the_value(500);
    EXPECT_EQ(bar.get_the_value(), 500);
    EXPECT_EQ(bar.value(), 20) << "the bar refuses a value outside its range";
}

TEST(XProgressBar, PostsForADeletedBarAreDropped)
{
    auto *bar = new XProgressBar;
    std::thread worker([bar] {
        for (int v = 0; v < 100; ++v)
            bar->set_the_value(v);
        bar->set_minimum(1);
        bar->set_maximum(2);
    });
    worker.join();
    // The bar is deleted while its hundred-odd posts are still queued. The test passes if handling
    // them afterwards does not crash.
    delete bar;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    SUCCEED();
}
