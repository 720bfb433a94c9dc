/*
 * Tests qel::XFile, a writer over a file stream opened in a given mode, and its static maker of
 * temporary file names. Each test works in the fixture's temporary folder. Temporary names are
 * checked for their shape, their file mode and that the file is empty. Writes are checked for
 * exact UTF-8 bytes and for flushing, and random lines for their numbering and letters. Objects
 * without a stream must fail every write and log an error, moves must hand the stream over, and a
 * null C string must end a child process.
 */
#include "qel/XFile.h"

#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "kit/TempDir.h"

#include "PrintQString.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

using qel::XFile;

// Gives the file's bytes, or a marker text when it cannot be opened, so a failed read shows in the
// assertion instead of matching an empty expectation.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

class XFileTest : public kit::TempDirTest
{
};

TEST_F(XFileTest, TemporaryNamesAreFreshFilesOfTheirShape)
{
    const QString a = XFile::createTmpFileName(16, true);
    const QString b = XFile::createTmpFileName(16, true);
    const QString c = XFile::createTmpFileName(3, false);
    for (const QString &name : {a, b, c})
        ASSERT_FALSE(name.isEmpty());
    EXPECT_NE(a, b);
    // With the flag set, a name of 16 capitals lands directly in the system temporary folder and
    // ends in .txt; c, made without the flag, ends in just its three letters.
    const QRegularExpression txt("^" + QRegularExpression::escape(QDir::tempPath()) + "/[A-Z]{16}\\.txt$");
    EXPECT_TRUE(txt.match(a).hasMatch()) << a.toStdString();
    EXPECT_TRUE(QRegularExpression("/[A-Z]{3}$").match(c).hasMatch()) << c.toStdString();

    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(a).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // The name is backed by a real file: regular, empty, and readable and writable by its owner
    // alone.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0);
    for (const QString &name : {a, b, c})
        QFile::remove(name);
}

TEST_F(XFileTest, UnwritableTemporaryFolderGivesNoName)
{
    const QString closed = path("closed");
    ASSERT_TRUE(QDir().mkpath(closed));
    ::chmod(QFile::encodeName(path()).constData(), 0755);
    ::chmod(QFile::encodeName(closed).constData(), 0555);
    // The body runs in this process: the folder it sets stays ours only for it.
    const bool hadTmp = qEnvironmentVariableIsSet("TMPDIR");
    const QByteArray oldTmp = qgetenv("TMPDIR");
    // The 0555 folder refuses only a user without root rights, so the body runs through
    // runWithoutRoot; the caller's TMPDIR is restored afterwards, or removed if it was unset
    // before.
    const int code = kit::runWithoutRoot([closed] {
        qputenv("TMPDIR", QFile::encodeName(closed));
        return XFile::createTmpFileName(16, true).isEmpty() ? 0 : 1;
    });
    if (hadTmp)
        qputenv("TMPDIR", oldTmp);
    else
        qunsetenv("TMPDIR");
    EXPECT_EQ(code, 0);
    // The refused attempt leaves no file behind, not even a hidden one.
    EXPECT_TRUE(QDir(closed).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(XFileTest, WritesUtf8TextsAndCStrings)
{
    const QString name = path("out.txt");
    {
        XFile file(name, XFile::MODE_WRITE_TEXT);
        ASSERT_TRUE(file.is_valid());
        EXPECT_TRUE(file.write(QStringLiteral("Gr\u00fc\u00df \u4e2d"), false));
        // The second argument appends a line feed, so this write adds x\n after the unterminated
        // first text.
        EXPECT_TRUE(file.write(QStringLiteral("x"), true));
        // An empty C string writes nothing and still succeeds; write_cstring adds no line feed, so
        // the file ends in abc.
        EXPECT_TRUE(file.write_cstring(""));
        EXPECT_TRUE(file.write_cstring("abc"));
        // Flushed as written: the bytes are there before the file closes.
        EXPECT_EQ(readAll(name), QByteArray("Gr\xC3\xBC\xC3\x9F \xE4\xB8\xAD" "x\nabc"));
    }
    // Opening again truncates.
    {
        XFile file(name, XFile::MODE_WRITE_TEXT);
        EXPECT_TRUE(file.write(QString(), true));
    }
    EXPECT_EQ(readAll(name), QByteArray("\n"));
}

TEST_F(XFileTest, RandomLines)
{
    const QString name = path("random.txt");
    {
        XFile file(name, XFile::MODE_WRITE_TEXT);
        EXPECT_TRUE(file.write_random_line(4, 3, true));
        EXPECT_TRUE(file.write_random_line(5, 2, false));
        // A count of zero writes no line, so the three calls give 3 + 2 + 0 = 5 lines.
        EXPECT_TRUE(file.write_random_line(7, 0, true));
    }
    const QList<QByteArray> lines = readAll(name).split('\n');
    ASSERT_EQ(lines.size(), 6); // five lines and the empty rest after the last feed
    for (int i = 0; i < 3; ++i) {
        // Numbered lines begin with a six-digit counter starting at 1 and an underscore: the first
        // is 000001_ followed by four capitals.
        EXPECT_TRUE(lines[i].startsWith(QByteArray("00000") + char('1' + i) + "_")) << lines[i].constData();
        EXPECT_TRUE(QRegularExpression("^\\d{6}_[A-Z]{4}$").match(QString::fromLatin1(lines[i])).hasMatch());
    }
    for (int i = 3; i < 5; ++i)
        EXPECT_TRUE(QRegularExpression("^[A-Z]{5}$").match(QString::fromLatin1(lines[i])).hasMatch())
            << lines[i].constData();
    EXPECT_TRUE(lines[5].isEmpty());
}

TEST_F(XFileTest, ObjectsWithoutStream)
{
    kit::LogCapture log;
    struct Row
    {
        const char *name;
        QString file;
        XFile::MODE mode;
    };
    // None of these rows gets a stream: two modes that open nothing, and a write mode into a
    // folder that does not exist.
    const Row rows[] = {
        {"mode that opens nothing", path("none.txt"), XFile::MODE_NONE},
        {"other mode value", path("one.txt"), XFile::MODE(1)},
        {"missing folder", path("missing/x.txt"), XFile::MODE_WRITE_TEXT},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        XFile file(row.file, row.mode);
        EXPECT_FALSE(file.is_valid());
        EXPECT_FALSE(bool(file));
        EXPECT_FALSE(file.write(QStringLiteral("x"), true));
        EXPECT_FALSE(file.write_cstring("x"));
        EXPECT_FALSE(file.write_random_line(3, 2, true));
        EXPECT_FALSE(QFileInfo::exists(row.file));
    }
    log.sync();
    // Three rows, each making three failing writes, give nine fp == NULL errors.
    EXPECT_EQ(log.count(QStringLiteral("fp == NULL")), 9);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XFile::write, fp == NULL, file '" + path("none.txt") + "'"));
}

TEST_F(XFileTest, MovesOwnTheStream)
{
    const QString first = path("first.txt");
    const QString second = path("second.txt");
    XFile a(first, XFile::MODE_WRITE_TEXT);
    // The name and stream go to b, and a is left without a stream.
    XFile b(std::move(a));
    EXPECT_FALSE(a.is_valid());
    EXPECT_TRUE(b.write(QStringLiteral("one"), false));
    EXPECT_EQ(b.name(), first);

    XFile c(second, XFile::MODE_WRITE_TEXT);
    // After the assignment, c writes to first.txt; second.txt was created when c opened it and
    // stays empty.
    c = std::move(b);
    EXPECT_FALSE(b.is_valid());
    EXPECT_TRUE(c.write(QStringLiteral("two"), false));
    EXPECT_EQ(c.name(), first);
    EXPECT_EQ(readAll(first), QByteArray("onetwo"));
    EXPECT_EQ(readAll(second), QByteArray());
}

TEST(XFileFatal, NullCStringEndsTheProcess)
{
    // runSelf starts this same test again in a child, where isChild is true; the parent expects
    // the child to exit with code 1 and to print the null check.
    if (kit::isChild()) {
        XFile file(QString::fromLocal8Bit(qgetenv("XFILE_FATAL_DIR")) + "/fatal.txt", XFile::MODE_NONE);
        file.write_cstring(nullptr);
        return;
    }
    // The child ends without cleaning up: its folder is ours.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const kit::ChildResult result =
        kit::runSelf("XFileFatal.NullCStringEndsTheProcess", {QStringLiteral("XFILE_FATAL_DIR=") + dir.path()});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.contains("nullptr:pData == NULL\n")) << result.out.constData();
}

} // namespace
