#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"

#include "qel/XRunGuard.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// A key no other run uses.
QString freshKey() { return "qel-test-" + QUuid::createUuid().toString(QUuid::WithoutBraces); }

// A holder process that took the guard and keeps it while its input is open.
struct Holder
{
    QProcess process;
    QString firstLine;

    bool start(const QString &key)
    {
        process.start(QStringLiteral(QEL_RUNGUARD_HOLDER), {key, "hold"});
        if (!process.waitForStarted(kit::kHangGuardMs))
            return false;
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(kit::kHangGuardMs))
                return false;
        }
        firstLine = QString::fromUtf8(process.readLine()).trimmed();
        return true;
    }
    void release()
    {
        process.closeWriteChannel();
        EXPECT_TRUE(process.waitForFinished(kit::kHangGuardMs)) << "the holder ended";
    }
};

// Runs a holder that tries once and ends: its exit code (0 it ran, 1 refused),
// -1 when it did not end (a run still going never counts as one that ran).
int tryOnce(const QString &key)
{
    QProcess process;
    process.start(QStringLiteral(QEL_RUNGUARD_HOLDER), {key});
    if (!process.waitForFinished(kit::kHangGuardMs)) {
        process.kill();
        process.waitForFinished(kit::kHangGuardMs);
        return -1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

TEST(XRunGuard, NamesAreTheSha1OfTheKeyWithSuffixes)
{
    EXPECT_EQ(qel::XRunGuard::deriveName("abc", "_memLockKey"), "0b9766df865415cdac8a6d839ab09e224621dfa0");
    EXPECT_EQ(qel::XRunGuard::deriveName("abc", "_sharedmemKey"), "2e485e3cbc529ee5329ce5fff83742c0df656b7f");

    qel::XRunGuard guard("My Program");
    const QString hashed = qel::XRunGuard::userKey("My Program");
    EXPECT_EQ(hashed, "My Program_uid" + QString::number(::getuid()));
    const QByteArray expected =
        QCryptographicHash::hash((hashed + "_memLockKey").toUtf8(), QCryptographicHash::Sha1).toHex();
    EXPECT_EQ(guard.lockKey(), QString::fromLatin1(expected));
    EXPECT_EQ(guard.sharedMemKey(), qel::XRunGuard::deriveName(hashed, "_sharedmemKey"));
    EXPECT_EQ(guard.key(), "My Program");

    qel::XRunGuard other("my program");
    EXPECT_NE(other.lockKey(), guard.lockKey());
    EXPECT_NE(other.sharedMemKey(), guard.sharedMemKey());
}

TEST(XRunGuard, SecondInstanceIsRefusedUntilTheFirstEnds)
{
    const QString key = freshKey();
    Holder holder;
    ASSERT_TRUE(holder.start(key));
    EXPECT_EQ(holder.firstLine, "run=1");
    {
        qel::XRunGuard guard(key);
        EXPECT_TRUE(guard.is_another_instance_running());
        EXPECT_FALSE(guard.run_instance_of_program());
    }
    EXPECT_EQ(tryOnce(key), 1);
    // A key differing only in case is another program.
    EXPECT_EQ(tryOnce(key.toUpper()), 0);
    holder.release();

    qel::XRunGuard guard(key);
    EXPECT_FALSE(guard.is_another_instance_running());
    EXPECT_TRUE(guard.run_instance_of_program());
    // The holder does not see itself as another instance.
    EXPECT_FALSE(guard.is_another_instance_running());
    EXPECT_TRUE(guard.run_instance_of_program());
    EXPECT_EQ(tryOnce(key), 1);
}

TEST(XRunGuard, KilledHolderDoesNotBlockTheNextStart)
{
    const QString key = freshKey();
    Holder holder;
    ASSERT_TRUE(holder.start(key));
    EXPECT_EQ(holder.firstLine, "run=1");
    holder.process.kill(); // SIGKILL: no destructor runs
    holder.process.waitForFinished(kit::kHangGuardMs);

    qel::XRunGuard guard(key);
    EXPECT_FALSE(guard.is_another_instance_running());
    EXPECT_TRUE(guard.run_instance_of_program());
}

TEST(XRunGuard, RefusedIpcLetsTheProgramRunUnguarded)
{
    // The system objects are named by files in the temporary folder; one
    // we may not write to makes the system refuse them.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString readOnly = dir.path() + "/ro";
    ASSERT_TRUE(QDir().mkpath(readOnly));
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther
                                          | QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
    QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther
                                        | QFile::ReadGroup | QFile::ExeGroup);
    // The body runs in this process: the folder it sets stays ours only for it.
    const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray oldTmp = qgetenv("TMPDIR");
    const int code = kit::runWithoutRoot([&] {
        qputenv("TMPDIR", QFile::encodeName(readOnly));
        qel::XRunGuard guard(freshKey());
        if (guard.is_another_instance_running())
            return 2;
        return guard.run_instance_of_program() ? 0 : 1;
    });
    if (hadTmp)
        qputenv("TMPDIR", oldTmp);
    else
        qunsetenv("TMPDIR");
    EXPECT_EQ(code, 0);
}

} // namespace
