// The main window's demonstration context with one of its menus open when the
// run's close timer (--closeWhenFile, the rounds of --closeAfterMs started by
// a file) closes the window: the run ends with exit code 0 and its
// configuration written.
#include "kit/HangGuard.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QELTESTING"), QStringLiteral("X"));
        env.insert(QStringLiteral("qelShowState"), QStringLiteral("2"));
        env.remove(QStringLiteral("KIT_CHILD"));
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral(SORVIK_EXE), {"sorvik.main", "--menu", name, "--closeWhenFile", trigger});
        ASSERT_TRUE(p.waitForStarted(kit::kHangGuardMs));
        // The close is asked once the menu is opening: the round comes inside its loop.
        QString out;
        const QString opening = QStringLiteral("sorvik.main, menu <%1>").arg(name);
        QDeadlineTimer limit(kit::kHangGuardMs * 2); // only a hang reaches it
        while (!out.contains(opening) && p.state() != QProcess::NotRunning && !limit.hasExpired()) {
            p.waitForReadyRead(100);
            out += QString::fromLocal8Bit(p.readAll());
        }
        ASSERT_TRUE(out.contains(opening)) << qPrintable(out);
        QFile(trigger).open(QIODevice::WriteOnly);
        if (!p.waitForFinished(kit::kHangGuardMs * 2)) {
            p.kill();
            p.waitForFinished(kit::kHangGuardMs);
        }
        out += QString::fromLocal8Bit(p.readAll());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << qPrintable(out);
        EXPECT_EQ(p.exitCode(), 0) << qPrintable(out);
        EXPECT_TRUE(out.contains(QStringLiteral("held until its menu or dialog has returned"))) << qPrintable(out);
        // The end-of-run save: the main window's switches, which the first
        // start's default lacks.
        QFile config(data + QStringLiteral("/qelvane/sorvik/sorvik-config.xml"));
        ASSERT_TRUE(config.open(QIODevice::ReadOnly)) << qPrintable(out);
        EXPECT_TRUE(config.readAll().contains("filterFlags=")) << qPrintable(out);
    }
}

} // namespace
