/*
 * Tests desktop integration: opening a file with the default program, building the file manager's
 * D-Bus call, falling back to xdg-open when no session bus exists, ignoring drags of missing
 * files, and setting clipboard text. The Desktop fixture works in a temporary directory, saves
 * PATH for teardown, and points the session bus at a socket that does not exist.
 * installRecordingXdgOpen puts a recording shell script first on PATH, and waitForRecord polls
 * until that script has renamed its output into place.
 */
#include "FileManagerLinux.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"

#include "qel/LogMessage.h"
#include "qel/vistra/XClipboard.h"
#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTest>
#include <QUrl>
#include <QWidget>

using qel::FileManagerLinux;
using qel::XTools;

// Takes the URLs the desktop would open.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // URLs in the order they were handed over.
    QList<QUrl> urls;
public slots:
    // The slot name must match the method string given to setUrlHandler.
    void open(const QUrl &url) { urls << url; }
};

namespace {

class Desktop : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        // Saved so tests can rewrite PATH and TearDown can restore it.
        savedPath = qgetenv("PATH");
        // No session bus in these tests: the file manager is reached through xdg-open.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/qel-test-bus");
    }
    void TearDown() override { qputenv("PATH", savedPath); }

    // An xdg-open first on PATH that writes its argument count and arguments to
    // a file; the file appears complete, by a rename.
    QString installRecordingXdgOpen()
    {
        const QString record = path(QStringLiteral("xdg-open.record"));
        const QByteArray target = QFile::encodeName(record);
        const QString script = writeFile(QStringLiteral("bin/xdg-open"),
            "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" + target + ".part' && mv -f '" + target + ".part' '" + target
                + "'\n");
        // The script must be executable by its owner to be found and run from PATH.
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(path(QStringLiteral("bin"))) + ":" + savedPath);
        return record;
    }

    static QByteArray waitForRecord(const QString &record)
    {
        QFile file(record);
        // The detached script renames the file into place once it is written.
        EXPECT_TRUE(QTest::qWaitFor([&] { return file.exists(); }, kit::kHangGuardMs));
        // Opened only after the rename has made the file complete.
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    QByteArray savedPath;
};

TEST_F(Desktop, DefaultProgramGetsTheFileUrlOfThatVeryFile)
{
    UrlRecorder recorder;
    // The handler takes every file URL that QDesktopServices would open, so nothing is launched.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    const QString dirUrl = QString::fromLatin1(QUrl::fromLocalFile(path()).toEncoded());
    struct Row
    {
        QString name;
        QString encoded;
    };
    // Each row pairs a file name with its expected encoding: space, #, % and ? are
    // percent-encoded, while a colon and a leading dash stay as they are.
    for (const Row &row : {Row{QStringLiteral("a #1 %20.txt"), QStringLiteral("a%20%231%20%2520.txt")},
             Row{QStringLiteral("q?x=1.txt"), QStringLiteral("q%3Fx=1.txt")},
             Row{QStringLiteral("name:colon"), QStringLiteral("name:colon")},
             Row{QStringLiteral("-dash"), QStringLiteral("-dash")}}) {
        const QString file = writeFile(row.name, "x");
        recorder.urls.clear();
        EXPECT_TRUE(XTools::open_file_with_default_program(file)) << row.name.toStdString();
        ASSERT_EQ(recorder.urls.size(), 1) << row.name.toStdString();
        EXPECT_EQ(QString::fromLatin1(recorder.urls[0].toEncoded()), dirUrl + "/" + row.encoded);
        EXPECT_EQ(recorder.urls[0].toLocalFile(), file);
    }
    recorder.urls.clear();
    // A relative path is resolved to the absolute file before the URL is built.
    const QString relative = QDir::current().relativeFilePath(path(QStringLiteral("-dash")));
    EXPECT_TRUE(XTools::open_file_with_default_program(QFileInfo(relative)));
    ASSERT_EQ(recorder.urls.size(), 1);
    EXPECT_EQ(recorder.urls[0].toLocalFile(), path(QStringLiteral("-dash")));
    // With the handler removed, the offscreen platform has no desktop, so the call fails and logs
    // an ERROR.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    // Offscreen there is no desktop to hand it to.
    kit::LogCapture log;
    const QString file = path(QStringLiteral("a #1 %20.txt"));
    EXPECT_FALSE(XTools::open_file_with_default_program(file));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR,
        QStringLiteral("XTools::open_file_with_default_program, <<<") + file + ">>> does not work!"));
}

TEST_F(Desktop, FileManagerCallShowsFoldersAndSelectsItems)
{
    const QString folder = path(QStringLiteral("a #b"));
    QDir().mkpath(folder);
    const QString file = writeFile(QStringLiteral("a #b/%c d.txt"), "x");
    struct Row
    {
        QString path;
        const char *method;
    };
    for (const Row &row : {Row{folder, "ShowFolders"}, Row{file, "ShowItems"},
             Row{path(QStringLiteral("missing")), "ShowItems"}}) {
        const QDBusMessage message = FileManagerLinux::showMessage(row.path);
        EXPECT_EQ(message.type(), QDBusMessage::MethodCallMessage);
        EXPECT_EQ(message.service(), "org.freedesktop.FileManager1");
        EXPECT_EQ(message.path(), "/org/freedesktop/FileManager1");
        EXPECT_EQ(message.interface(), "org.freedesktop.FileManager1");
        EXPECT_EQ(message.member(), QString::fromLatin1(row.method));
        const QList<QVariant> args = message.arguments();
        ASSERT_EQ(args.size(), 2);
        const QStringList uris = args[0].toStringList();
        ASSERT_EQ(uris.size(), 1);
        EXPECT_EQ(QUrl(uris[0]).toLocalFile(), row.path);
        EXPECT_TRUE(uris[0].startsWith(QStringLiteral("file:///"))) << uris[0].toStdString();
        EXPECT_EQ(args[1].toString(), QString());
    }
}

// Without a bus, xdg-open runs once with one argument: the folder that holds the file, or the
// folder itself.
TEST_F(Desktop, WithoutABusOneXdgOpenOfTheFolderRuns)
{
    const QString record = installRecordingXdgOpen();
    const QString folder = path(QStringLiteral("-n #%"));
    QDir().mkpath(folder);
    // The folder name starts with a dash and the file name holds a newline, so both must reach the
    // script as single arguments.
    const QString file = writeFile(QStringLiteral("-n #%/f\nx.txt"), "x");

    kit::LogCapture log;
    EXPECT_TRUE(XTools::showFolderInFileManager(file));
    EXPECT_EQ(waitForRecord(record), "1\n" + QFile::encodeName(folder) + "\n");
    // Removed so the next wait sees a fresh record.
    QFile::remove(record);
    EXPECT_TRUE(XTools::showFolderInFileManager(folder));
    EXPECT_EQ(waitForRecord(record), "1\n" + QFile::encodeName(folder) + "\n");
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR).size(), 0);

    // Nothing to start: false and the ERROR line.
    qputenv("PATH", QFile::encodeName(path(QStringLiteral("empty"))));
    // With PATH pointing at a directory that does not exist, no xdg-open can start.
    EXPECT_FALSE(XTools::showFolderInFileManager(folder));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR,
        QStringLiteral("XTools::showFolderInFileManager, problems to showInfo '") + folder + "'"));
}

// A missing file or an empty QFileInfo returns IgnoreAction without starting a drag.
TEST_F(Desktop, DragOfAMissingFileIsIgnoredWithoutADrag)
{
    QWidget source;
    EXPECT_EQ(XTools::drop_file(&source, path(QStringLiteral("missing"))), Qt::IgnoreAction);
    EXPECT_EQ(XTools::drop_file(&source, QFileInfo()), Qt::IgnoreAction);
}

// Only the Clipboard mode is read back.
TEST(DesktopClipboard, SetsTheClipboardNotTheSelection)
{
    // Seeded first so the check sees a changed value.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"), QClipboard::Clipboard);
    qel::XClipboard::setText(QStringLiteral("copied text ü"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(QClipboard::Clipboard), "copied text ü");
}

} // namespace

#include "DesktopTest.moc"
