/*
 * Tests that the tray icon routes each activation reason to its own listener list, and logs the
 * reason only when debugging is on. It also tests that set_icon accepts SVGs and images, scaled
 * with their aspect kept, while it rejects other files and keeps the previous icon. The static
 * atomicFlagDebug is shared by every XTray, so the test sets it per round and clears it at the
 * end.
 */
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"

#include "qel/LogMessage.h"
#include "qel/vistra/XTray.h"

#include <gtest/gtest.h>

#include <QImage>

using qel::XTray;

TEST(XTray, EachReasonFiresOnlyItsList)
{
    XTray tray;
    QStringList calls;
    tray.listenerTrigger += [&calls] { calls << "trigger"; };
    tray.listenerDoubleClick += [&calls] { calls << "double"; };
    tray.listenerMiddleClick += [&calls] { calls << "middle"; };
    tray.listenerContext += [&calls] { calls << "context"; };
    const struct
    {
        QSystemTrayIcon::ActivationReason reason;
        const char *fired;
        const char *line;
    } rows[] = {
        {QSystemTrayIcon::Trigger, "trigger", "XTray::iconActivated, Trigger"},
        {QSystemTrayIcon::DoubleClick, "double", "XTray::iconActivated, DoubleClick"},
        {QSystemTrayIcon::MiddleClick, "middle", "XTray::iconActivated, MiddleClick"},
        {QSystemTrayIcon::Context, "context", "XTray::iconActivated, Context"},
    };
    // The same rows run with debugging off and then on. Only the log lines may differ, never the
    // listener calls.
    for (bool debug : {false, true}) {
        XTray::atomicFlagDebug = debug;
        for (const auto &r : rows) {
            calls.clear();
            kit::LogCapture log;
            // Emitting activated directly drives the tray's slot without a real click.
            emit tray.activated(r.reason);
            EXPECT_EQ(calls, QStringList({r.fired})) << r.fired;
            EXPECT_EQ(log.has(qel::LOG_LEVEL_DEBUG, r.line), debug) << r.line;
        }
        calls.clear();
        kit::LogCapture log;
        // Unknown fires no list. Its line is logged at the TEST level as Default, and only when
        // debugging, as the only iconActivated line.
        emit tray.activated(QSystemTrayIcon::Unknown);
        EXPECT_TRUE(calls.isEmpty());
        EXPECT_EQ(log.has(qel::LOG_LEVEL_TEST, "XTray::iconActivated, Default"), debug);
        EXPECT_EQ(log.texts().filter("XTray::iconActivated").size(), debug ? 1 : 0);
    }
    // The flag is static, so it is reset here to keep later tests quiet.
    XTray::atomicFlagDebug = false;
}

class XTrayIcon : public kit::TempDirTest
{
};

TEST_F(XTrayIcon, SvgAndPicturesGiveAnIconOtherFilesDoNot)
{
    QImage red(64, 48, QImage::Format_ARGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(path("red.png")));
    // The upper-case extension checks that the file is still taken as SVG.
    const QString svg = writeFile("dot.SVG",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><circle cx=\"5\" cy=\"5\" r=\"4\" "
        "fill=\"blue\"/></svg>");
    const QString text = writeFile("notes.txt", "just text");
    const QString broken = writeFile("broken.svg", "<svg><circle");

    XTray tray;
    kit::LogCapture log;
    EXPECT_TRUE(tray.set_icon(svg, QSize(22, 22)));
    EXPECT_EQ(tray.icon().pixmap(QSize(22, 22)).toImage().pixelColor(11, 11), QColor(Qt::blue));
    EXPECT_TRUE(tray.set_icon(path("red.png"), QSize(32, 32)));
    const QList<QSize> sizes = tray.icon().availableSizes();
    ASSERT_EQ(sizes.size(), 1);
    // 64 x 48 fitted into 32 x 32 with its 4:3 aspect kept gives 32 x 24, the only size the icon
    // holds.
    EXPECT_EQ(sizes[0], QSize(32, 24)) << "scaled into the size, aspect kept";
    // The cache key identifies the current icon, so an unchanged key shows that each failed call
    // left it in place.
    const qint64 key = tray.icon().cacheKey();
    for (const QString &bad : {text, broken, path("none.png")}) {
        EXPECT_FALSE(tray.set_icon(bad, QSize(32, 32))) << qPrintable(bad);
        EXPECT_EQ(tray.icon().cacheKey(), key) << "the icon stays";
    }
    // One warning for each rejected file.
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_WARNING).filter("XTray::set_icon").size(), 3);
}
