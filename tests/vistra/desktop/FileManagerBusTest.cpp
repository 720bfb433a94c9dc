/*
 * Checks that qel::XTools::showFolderInFileManager first calls the org.freedesktop.FileManager1
 * service on the session bus, and uses an xdg-open found on PATH once that service is gone. The
 * test runs its own binary again as a child against a private dbus-daemon, so the child's session
 * bus holds only the fake service the child registers itself. The parent starts the daemon, makes
 * a folder and a file whose names contain a space, '#' and '%', and writes a shell xdg-open that
 * records its arguments. Each failed step in the child gives its own exit code, and the parent
 * expects zero.
 */
#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"

#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <cstdio>

// Stands in for the desktop's file manager on a private session bus.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    // Each received call is stored as its method name plus the comma-joined URIs, in arrival
    // order, so the child can compare the whole list at once.
    QStringList calls;
public slots:
    // ExportAllSlots exports slots under their own names, so these names must match the
    // interface's methods; the unnamed string argument is ignored.
    void ShowItems(const QStringList &uris, const QString &) { calls << QStringLiteral("ShowItems ") + uris.join(','); }
    void ShowFolders(const QStringList &uris, const QString &) { calls << QStringLiteral("ShowFolders ") + uris.join(','); }
};

namespace {

// The full gtest name of the test below, handed to kit::runSelf so the child runs only this test.
const char *kTest = "FileManagerBus.ServiceGetsTheCallOrXdgOpenTheFolder";

// The child's part: FOLDER and FILE to show, RECORD written by the xdg-open on PATH.
int childBody()
{
    // The child is a fresh process, so the paths arrive from the parent through the environment.
    const QString folder = qEnvironmentVariable("QEL_FOLDER");
    const QString file = qEnvironmentVariable("QEL_FILE");
    const QString record = qEnvironmentVariable("QEL_RECORD");
    // DBUS_SESSION_BUS_ADDRESS, set by the parent, points this connection at the private daemon
    // rather than the desktop's bus.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return 10;
    FakeFileManager fake;
    // Both the well-known name and the object path are needed: callers address the object at that
    // path under that name.
    if (!bus.registerService(QStringLiteral("org.freedesktop.FileManager1")) ||
        !bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fake, QDBusConnection::ExportAllSlots))
        return 11;
    // The file goes first, so the expected list has ShowItems before ShowFolders.
    if (!qel::XTools::showFolderInFileManager(file) || !qel::XTools::showFolderInFileManager(folder))
        return 12;
    // Calls come in asynchronously over the bus, so the check waits for both, bounded by the hang
    // guard.
    if (!QTest::qWaitFor([&] { return fake.calls.size() == 2; }, kit::kHangGuardMs))
        return 13;
    // FullyEncoded turns the space, '#' and '%' into escapes, e.g. 'a #b' becomes 'a%20%23b' and
    // '%c d.txt' becomes '%25c%20d.txt'; the service must receive exactly this form.
    const QString fileUrl = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    const QString folderUrl = QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded);
    if (fake.calls != QStringList{"ShowItems " + fileUrl, "ShowFolders " + folderUrl}) {
        // The parent prints this stderr when the child fails.
        std::fprintf(stderr, "calls: %s\n", qPrintable(fake.calls.join('|')));
        return 14;
    }
    // While the service answers, xdg-open must not have run at all.
    if (QFile::exists(record))
        return 15;
    // Without the service the bus answers with an error, and xdg-open takes over.
    bus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
    bus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
    // The call must still report success, this time by handing the path to xdg-open.
    if (!qel::XTools::showFolderInFileManager(file))
        return 16;
    // xdg-open runs as a separate process, so its record is awaited.
    if (!QTest::qWaitFor([&] { return QFileInfo::exists(record); }, kit::kHangGuardMs))
        return 17;
    QFile out(record);
    out.open(QIODevice::ReadOnly);
    // The script writes the argument count and then each argument on its own line, so
    // "1\n<folder>\n" means xdg-open got one argument: the folder holding the file, not the file.
    return out.readAll() == "1\n" + QFile::encodeName(folder) + "\n" ? 0 : 18;
}

class FileManagerBus : public kit::TempDirTest
{
};

TEST_F(FileManagerBus, ServiceGetsTheCallOrXdgOpenTheFolder)
{
    // The same test body runs twice: in the parent it sets up and spawns; in the child, told apart
    // by kit::isChild, it runs childBody.
    if (kit::isChild()) {
        const int code = childBody();
        std::fflush(stderr);
        // _Exit skips the fixture's destructor, which would remove its folder.
        m_dir.remove();
        std::_Exit(code);
    }
    if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        GTEST_SKIP() << "no dbus-daemon";
    QProcess daemon;
    // --nofork keeps the daemon as this QProcess's child so that kill ends it; --print-address=1
    // writes the bus address to stdout.
    daemon.start(QStringLiteral("dbus-daemon"), {"--session", "--nofork", "--print-address=1"});
    // The address is the whole first line, which may come in more reads than one.
    while (!daemon.canReadLine())
        ASSERT_TRUE(daemon.waitForReadyRead(kit::kHangGuardMs));
    const QString address = QString::fromLatin1(daemon.readLine()).trimmed();
    ASSERT_FALSE(address.isEmpty());

    // These names exercise both URL escaping and the shell quoting in the script.
    const QString folder = path(QStringLiteral("a #b"));
    QDir().mkpath(folder);
    const QString file = writeFile(QStringLiteral("a #b/%c d.txt"), "x");
    const QString record = path(QStringLiteral("record"));
    // The record appears complete, by a rename.
    const QByteArray target = QFile::encodeName(record);
    const QString script = writeFile(QStringLiteral("bin/xdg-open"),
        "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + target + ".part' && mv -f '" + target + ".part' '" + target
            + "'\n");
    // The owner execute bit lets the child run the script as xdg-open.
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The script's folder goes in front of PATH, so it is found before any system xdg-open.
    const kit::ChildResult r = kit::runSelf(QString::fromLatin1(kTest),
        {QStringLiteral("DBUS_SESSION_BUS_ADDRESS=") + address, QStringLiteral("QEL_FOLDER=") + folder,
            QStringLiteral("QEL_FILE=") + file, QStringLiteral("QEL_RECORD=") + record,
            QStringLiteral("PATH=") + path(QStringLiteral("bin")) + ":" + qEnvironmentVariable("PATH")},
        kit::kHangGuardMs);
    daemon.kill();
    // Waiting reaps the killed daemon.
    daemon.waitForFinished(kit::kHangGuardMs);
    // Only the tail of the child's stderr is shown, which keeps a failure message short.
    EXPECT_EQ(r.exitCode, 0) << r.err.right(2000).constData();
}

} // namespace

#include "FileManagerBusTest.moc"
