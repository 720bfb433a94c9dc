#include "find/Terminal.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "qel/XProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <memory>

#include <gtest/gtest.h>

namespace {

// A stand-in terminal first on PATH records its argument count and working
// folder ("$#", a line feed, then pwd's output). Every process object a test
// makes is deleted before the next test starts: one left behind would be
// deleted inside a later test's wait and counted there.
class TerminalStub : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        m_objects = std::make_unique<kit::LogCapture>();
        qel::XProcess::atomicFlagDebug = true;
        m_path = qgetenv("PATH");
        stub("#!/bin/sh\n{ echo \"$#\"; pwd; } > \"$TERMINAL_RECORD.tmp\"\n"
             "mv \"$TERMINAL_RECORD.tmp\" \"$TERMINAL_RECORD\"\n");
        qputenv("PATH", QFile::encodeName(path("bin")) + ":" + m_path);
    }
    void TearDown() override
    {
        qputenv("PATH", m_path);
        qunsetenv("TERMINAL_RECORD");
        // A terminal object goes once its child ended (or failed to start),
        // which may be well after the call that made it returned.
        int made = 0;
        int deleted = 0;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                made = m_objects->countText("XProcess::XProcess");
                deleted = m_objects->countText("XProcess::~XProcess");
                return made == deleted;
            },
            kit::kHangGuardMs))
            << "process objects of this test still there: " << made << " made, " << deleted << " deleted";
        qel::XProcess::atomicFlagDebug = false;
        m_objects.reset();
    }
    void stub(const char *script)
    {
        const QString file = writeFile("bin/x-terminal-emulator", script);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The argument count and the working folder the stub recorded.
    QPair<QByteArray, QByteArray> waitRecord(const QString &record)
    {
        if (!QTest::qWaitFor([&]() { return QFile::exists(record); }, kit::kHangGuardMs))
            return {};
        QFile f(record);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QByteArray all = f.readAll();
        const int cut = all.indexOf('\n');
        all.chop(1); // pwd's own line feed
        return {all.left(cut), all.mid(cut + 1)};
    }
    QByteArray m_path;
    std::unique_ptr<kit::LogCapture> m_objects;
};

TEST_F(TerminalStub, TheFolderIsOnlyTheWorkingFolder)
{
    const QStringList names
        = {"with blank", "quote\"s'", "semi;colon", "amp&er", "$(touch x)", "-leading", "`touch y`", "line\nfeed"};
    int n = 0;
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString folder = path("t/" + name);
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString file = writeFile("t/" + name + "/f.txt", "f");
        const QString record = path(QString("record%1").arg(n++));
        qputenv("TERMINAL_RECORD", QFile::encodeName(record));
        ASSERT_TRUE(sorvik::Terminal::open_here(QFileInfo(file)));
        const auto seen = waitRecord(record);
        EXPECT_EQ("0", seen.first);
        EXPECT_EQ(QFile::encodeName(folder), seen.second);
    }
    // A folder given itself is the working folder too.
    qputenv("TERMINAL_RECORD", QFile::encodeName(path("record-dir")));
    ASSERT_TRUE(sorvik::Terminal::open_here(QFileInfo(path("t/-leading"))));
    EXPECT_EQ(QFile::encodeName(path("t/-leading")), waitRecord(path("record-dir")).second);
    // Nothing ran that the names spell.
    for (const QString &dir : {path(), path("t"), QDir::currentPath()}) {
        EXPECT_FALSE(QFile::exists(dir + "/x")) << dir.toStdString();
        EXPECT_FALSE(QFile::exists(dir + "/y")) << dir.toStdString();
    }
}

TEST_F(TerminalStub, TheStartAndTheEndAreLoggedWithTheProcessId)
{
    kit::LogCapture log;
    qputenv("TERMINAL_RECORD", QFile::encodeName(path("record")));
    ASSERT_TRUE(sorvik::open_terminal_windows(path()));
    // Returns before the start is known.
    EXPECT_TRUE(log.hasText("~open_terminal_windows"));
    // The start line gives the id the end is known by.
    const QRegularExpression started("^open_terminal_windows, processID:(\\d+) started$");
    QString pid;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const QString &text : log.texts())
                if (auto m = started.match(text); m.hasMatch())
                    pid = m.captured(1);
            return !pid.isEmpty();
        },
        kit::kHangGuardMs));
    EXPECT_NE("0", pid);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return log.hasText("open_terminal_windows, listenerExit, process [" + pid + "] exit"); },
            kit::kHangGuardMs));
    EXPECT_TRUE(log.hasText("open_terminal_windows, running PID:" + pid));
    EXPECT_TRUE(log.texts(qel::LOG_LEVEL_ERROR).isEmpty()) << log.texts(qel::LOG_LEVEL_ERROR).join("\n").toStdString();
}

TEST_F(TerminalStub, FailuresAreLoggedAndLeaveNoProcess)
{
    {
        // Found on PATH but not startable: reported, and the object released
        // (LeakSanitizer would see it otherwise).
        stub("#!/no/such/interpreter\n");
        kit::LogCapture log;
        ASSERT_TRUE(sorvik::open_terminal_windows(path()));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return log.contains("open_terminal_windows, processID cannot start_global:"); }, kit::kHangGuardMs));
        EXPECT_TRUE(log.contains("open_terminal_windows, da proc err:"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(log.sync());
        EXPECT_EQ(1, log.countText("XProcess::XProcess"));
        EXPECT_EQ(1, log.countText("XProcess::~XProcess"));
    }
    qputenv("PATH", QFile::encodeName(path("empty")));
    kit::LogCapture log;
    EXPECT_FALSE(sorvik::open_terminal_windows(path()));
    EXPECT_FALSE(sorvik::open_terminal_windows(path("no-such")));
    EXPECT_FALSE(sorvik::Terminal::open_here(QFileInfo(path("no-such/f.txt"))));
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("open_terminal_windows, no terminal emulator on PATH"));
    EXPECT_TRUE(log.contains("open_terminal_windows, no folder '" + path("no-such") + "'"));
    EXPECT_FALSE(log.contains("da proc err"));
}

} // namespace
