// The program closed by the window manager while a menu of its main window is
// open, run as a child process (the probe, helpers/SorvikProbe.cc): it ends
// with exit code 0 and writes the session's configuration, as a close without
// a menu does.
#include "kit/HangGuard.h"
#include "kit/PrintQString.h"
#include "kit/WaitWhileMoving.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ProbeResult
{
    int exitCode = -1;
    bool crashed = false;
    QString out;
    QByteArray config;
};

// `extra`: "NAME=value" pairs for the probe.
ProbeResult runProbe(const QTemporaryDir &data, const QString &file, const QStringList &extra)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("qelShowState"), QStringLiteral("2"));
    env.remove(QStringLiteral("QELTESTING"));
    env.remove(QStringLiteral("KIT_CHILD"));
    for (const QString &pair : extra) {
        const int eq = pair.indexOf(QLatin1Char('='));
        env.insert(pair.left(eq), pair.mid(eq + 1));
    }
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(SORVIK_PROBE), {QStringLiteral("--file"), file});
    ProbeResult r;
    if (!p.waitForStarted(kit::kHangGuardMs))
        return r;
    // An ASan program on two loaded cores is slow: only one that stops
    // logging fails.
    if (!kit::finishWhileWriting(p)) {
        p.kill();
        p.waitForFinished(kit::kHangGuardMs);
    }
    r.out = QString::fromLocal8Bit(p.readAll());
    r.crashed = p.exitStatus() != QProcess::NormalExit;
    r.exitCode = r.crashed ? -1 : p.exitCode();
    QFile config(data.path() + QStringLiteral("/qelvane/sorvik_probe/sorvik_probe-config.xml"));
    if (config.open(QIODevice::ReadOnly))
        r.config = config.readAll();
    return r;
}

TEST(ClosedUnderMenuRun, EachMainMenuEndsCleanlyAndTheSessionIsSaved)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("notes.txt"));
    QFile notes(file);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly) && notes.write("notes\n") == 6);
    notes.close();
    for (const char *menu : {"right", "tree", "bookmarks", "config"}) {
        SCOPED_TRACE(menu);
        QTemporaryDir data;
        ASSERT_TRUE(data.isValid());
        const ProbeResult r = runProbe(data, file,
            {QStringLiteral("PROBE_ANSWER=ok:0"), QStringLiteral("PROBE_BOOKMARK=") + folder.path(),
                QStringLiteral("PROBE_CLOSE_IN_MENU=") + QString::fromLatin1(menu)});
        EXPECT_FALSE(r.crashed) << qPrintable(r.out);
        EXPECT_EQ(r.exitCode, 0) << qPrintable(r.out);
        EXPECT_TRUE(r.out.contains(QStringLiteral("PROBE:menu-up"))) << qPrintable(r.out);
        // The end-of-run save: the main window's node with its bounds and
        // switches and the session's search history, where a lost save leaves
        // the first-start default without them.
        EXPECT_TRUE(r.config.contains("filterFlags=")) << r.config.constData();
        EXPECT_TRUE(r.config.contains("bounds=")) << r.config.constData();
    }
}

} // namespace
