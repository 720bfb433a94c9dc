// The main window's demonstration context with one of its menus open when the
// run's close timer (--closeWhenFile, the rounds of --closeAfterMs started by
// a file) closes the window: the run ends with exit code 0 and its
// configuration written. One round closes the window (--closeRounds 1): a
// held close that is never made again leaves the run standing, where a later
// round would have closed the window for it.
#include "kit/HangGuard.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "kit/WaitWhileMoving.h"

#include "ProgramRun.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class ClosedUnderMenuContext : public kit::TempDirTest
{
};

TEST_F(ClosedUnderMenuContext, TheTimedCloseComesWhileEachMenuIsOpen)
{
    for (const char *menu : {"right", "tree", "bookmarks", "config"}) {
        SCOPED_TRACE(menu);
        const QString name = QString::fromLatin1(menu);
        const QString data = path(name);
        ASSERT_TRUE(QDir().mkpath(data));
        const QString trigger = path(name + QStringLiteral(".close"));
        QProcess p;
        p.setProcessEnvironment(sorvikTest::programEnvironment(data));
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(SORVIK_EXE), {"sorvik.main", "--menu", name, "--closeWhenFile", trigger, "--closeRounds", "1"});
        ASSERT_TRUE(p.waitForStarted(kit::kHangGuardMs));
        // The close is asked once the menu is opening: the round comes inside its loop.
        QString out;
        const QString opening = QStringLiteral("sorvik.main, menu <%1>").arg(name);
        // A start that stops logging is a hang; a slow one is not.
        QDeadlineTimer still(kit::kHangGuardMs);
        while (!out.contains(opening) && p.state() != QProcess::NotRunning && !still.hasExpired()) {
            p.waitForReadyRead(100);
            const QByteArray more = p.readAll();
            if (!more.isEmpty())
                still.setRemainingTime(kit::kHangGuardMs);
            out += QString::fromLocal8Bit(more);
        }
        ASSERT_TRUE(out.contains(opening)) << qPrintable(out);
        QFile(trigger).open(QIODevice::WriteOnly);
        if (!kit::finishWhileWriting(p)) {
            p.kill();
            p.waitForFinished(kit::kHangGuardMs);
        }
        out += QString::fromLocal8Bit(p.readAll());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << qPrintable(out);
        EXPECT_EQ(p.exitCode(), 0) << qPrintable(out);
        EXPECT_TRUE(out.contains(QStringLiteral("held until its menu or dialog has returned"))) << qPrintable(out);
        EXPECT_TRUE(out.contains(QStringLiteral("made again"))) << qPrintable(out);
        // The end-of-run save: the main window's switches, which the first
        // start's default lacks.
        QFile config(data + QStringLiteral("/qelvane/sorvik/sorvik-config.xml"));
        ASSERT_TRUE(config.open(QIODevice::ReadOnly)) << qPrintable(out);
        EXPECT_TRUE(config.readAll().contains("filterFlags=")) << qPrintable(out);
    }
}

} // namespace
