/*
 * Runs the screenshot script as a child process against a small red test window and checks the PNG
 * it writes: a capture of that one window, a capture of the whole screen at a chosen size, and a
 * failure when the started command shows no window. The fixture skips when any of the display or
 * capture tools is absent, and each test writes into its own temporary folder through path().
 */
#include "kit/HangGuard.h"
#include "kit/TempDir.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

namespace {

class Screenshot : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        for (const char *tool : {"Xvfb", "xwininfo", "import"}) {
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is missing: run scripts/install-deps.sh";
        }
    }

    // Returns the script's exit code, or -1 when it crashed or outlived the hang guard and was
    // killed; err is filled whenever the script ended by itself, crashed or not.
    int run(const QStringList &arguments, QByteArray *err = nullptr)
    {
        QProcess process;
        process.start(QStringLiteral(QEL_SCREENSHOT_SCRIPT), arguments);
        if (!process.waitForFinished(kit::kHangGuardMs)) {
            process.kill();
            process.waitForFinished(kit::kHangGuardMs);
            return -1;
        }
        if (err)
            *err = process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
};

} // namespace

TEST_F(Screenshot, WindowOfTheRedProgram)
{
    const QString out = path("red.png");
    QByteArray err;
    ASSERT_EQ(run({out, "--window", "--", QStringLiteral(QEL_RED_WINDOW)}, &err), 0) << err.constData();
    const QImage image(out);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(320, 200));
    EXPECT_EQ(QColor(image.pixel(160, 100)), QColor(Qt::red));
}

TEST_F(Screenshot, WholeScreenAtTheGivenSize)
{
    const QString out = path("screen.png");
    QByteArray err;
    ASSERT_EQ(run({out, "--size", "640x480", "--delay", "50", "--", QStringLiteral(QEL_RED_WINDOW)}, &err), 0)
        << err.constData();
    const QImage image(out);
    EXPECT_EQ(image.size(), QSize(640, 480));
    EXPECT_EQ(QColor(image.pixel(10, 10)), QColor(Qt::red)) << "the window sits in the top left corner";
}

TEST_F(Screenshot, NoWindowFails)
{
    QByteArray err;
    EXPECT_NE(run({path("none.png"), "--", "true"}, &err), 0);
    EXPECT_TRUE(err.contains("no window")) << err.constData();
    EXPECT_FALSE(QFile::exists(path("none.png")));
}
