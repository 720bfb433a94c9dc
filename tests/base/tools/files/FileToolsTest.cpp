/*
 * Checks qel's file helpers against real files in a per-test temporary folder from
 * kit::TempDirTest, where writeFile creates files and path() names entries. Pure text helpers run
 * without a folder. The tests cover existence and length queries, whole-file reads, extension and
 * path text, folder creation, numbered names, exclusive temporary files, exporting file facts to
 * the environment, and the debug location dump. Checks that depend on file modes run through
 * kit::runWithoutRoot, and the test that changes the current folder sets it back.
 */
#include "PrintQString.h"

#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/TempDir.h"

#include "qel/Environment.h"
#include "qel/FileTools.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileTools : public kit::TempDirTest
{
};

TEST_F(FileTools, ExistenceAndLength)
{
    const QString file = writeFile("a.txt", "12345");
    EXPECT_TRUE(qel::fileExists(file));
    EXPECT_TRUE(qel::fileExists(QFile::encodeName(file).constData()));
    // A folder is not a file for fileExists. Null or empty names are false in both the QString and
    // char-pointer forms.
    EXPECT_FALSE(qel::fileExists(path()));
    EXPECT_FALSE(qel::fileExists(QString()));
    EXPECT_FALSE(qel::fileExists(static_cast<const char *>(nullptr)));
    EXPECT_FALSE(qel::fileExists(""));
    EXPECT_TRUE(qel::dirExists(path()));
    EXPECT_FALSE(qel::dirExists(file));
    EXPECT_FALSE(qel::dirExists(QString()));
    // A missing file reports -1 rather than 0, so callers can tell a missing file from an empty
    // one.
    EXPECT_EQ(qel::getFileLength(file), 5);
    EXPECT_EQ(qel::getFileLength(path("none")), -1);
    EXPECT_EQ(qel::getPureFilename("/x/y/z.tar.gz"), "z.tar.gz");
    // getRelPath strips the base folder and the slash that follows it.
    EXPECT_EQ(qel::getRelPath("/a/b", "/a/b/c/d.txt"), "c/d.txt");
    EXPECT_EQ(qel::ensureNativePath("/a/b"), "/a/b");
}

TEST_F(FileTools, WholeFiles)
{
    const QString file = writeFile("u.txt", "Grüße\n");
    // readAsciiFile decodes the bytes as UTF-8 despite its name, and the byte-array form returns
    // them unchanged.
    EXPECT_EQ(qel::readAsciiFile(file), QString::fromUtf8("Grüße\n"));
    EXPECT_EQ(qel::readAsciiFileByteArray(file), QByteArray("Grüße\n"));
    // A missing file and a folder both read as empty.
    EXPECT_TRUE(qel::readAsciiFile(path("none")).isEmpty());
    EXPECT_TRUE(qel::readAsciiFileByteArray(path()).isEmpty());
}

TEST_F(FileTools, FileExtension)
{
    // The extension is the text after the last dot of the file name only. A dot in a folder name
    // does not count, a trailing dot gives empty, only "gz" is taken from archive.tar.gz, and a
    // leading dot makes the rest the extension. lower=true folds the result to lowercase.
    const struct
    {
        const char *path;
        bool lower;
        const char *want;
    } rows[] = {
        {"a", false, ""},           {"", true, ""},
        {"dir.old/File.TXT", true, "txt"}, {"dir.old/File.TXT", false, "TXT"},
        {"name.", false, ""},       {"/x/archive.tar.gz", false, "gz"},
        {"/x.d/noext", false, ""},  {".bashrc", false, "bashrc"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(qel::getFileExtension(QString::fromLatin1(row.path), row.lower), row.want) << row.path;
    EXPECT_EQ(qel::getFileExtension(QFileInfo("/x/Y.CPP"), true), "cpp");
}

TEST_F(FileTools, MakeFolders)
{
    // With true the whole path is a folder. With false its last part is a file name, and only the
    // folders above it are made.
    EXPECT_TRUE(qel::mkDirPath(path("t/a/b"), true));
    EXPECT_TRUE(qel::dirExists(path("t/a/b")));
    EXPECT_TRUE(qel::mkDirPath(path("u/v/file.txt"), false));
    EXPECT_TRUE(qel::dirExists(path("u/v")));
    EXPECT_FALSE(qel::dirExists(path("u/v/file.txt")));
    EXPECT_TRUE(qel::mkDirPath(path("t/a/b"), true)); // existing is fine

    // Relative paths are made below the current folder, not the root.
    const QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(path()));
    EXPECT_TRUE(qel::mkDirPath("rel/one", true));
    EXPECT_TRUE(qel::mkDirPath("rel2/x.txt", false));
    EXPECT_TRUE(qel::mkDirPath("report.txt", false)); // no folder part: nothing to make
    QDir::setCurrent(old);
    EXPECT_TRUE(qel::dirExists(path("rel/one")));
    EXPECT_TRUE(qel::dirExists(path("rel2")));
    // "report.txt" had no folder part, so mkDirPath made nothing, not even the file.
    EXPECT_FALSE(qel::fileExists(path("report.txt")));

    // An empty path fails, and so does a path that runs through an existing file.
    EXPECT_FALSE(qel::mkDirPath(QString(), true));
    const QString file = writeFile("plain", "x");
    EXPECT_FALSE(qel::mkDirPath(file + "/sub", true)); // a file is in the way
}

TEST_F(FileTools, UnwritableFolder)
{
    ASSERT_TRUE(qel::mkDirPath(path("ro"), true));
    // The test folder stays searchable for other users while ro loses write permission, so a
    // non-root run cannot create x below ro.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path("ro")).constData(), 0555), 0);
    const QString target = path("ro/x/y");
    // Root would ignore the modes, so both calls run without root. Their results pack into the
    // values 1 and 2, so 0 means both were refused.
    const int result = kit::runWithoutRoot([&] {
        return (qel::mkDirPath(target, true) ? 1 : 0) + (qel::mkDirPath(target + "/f.txt", false) ? 2 : 0);
    });
    EXPECT_EQ(result, 0);
    // No partial folder is left behind by the failed calls.
    EXPECT_FALSE(qel::dirExists(path("ro/x")));
}

TEST(FileToolsText, StringNumber)
{
    // get_string_number increments the trailing digit run and zero-pads it to width digits:
    // file007 gives file008, file999 grows to file1000, and a9 with width 6 gives a000010. A name
    // without digits starts at 1, as file gives file001. Only the last run counts, as v1.2 gives
    // v1.03, and '-' is not a sign. All-digit text, empty text, and widths 0 and 7 on file7 come
    // back unchanged.
    const struct
    {
        const char *text;
        unsigned width;
        const char *want;
    } rows[] = {
        {"file", 3, "file001"},   {"file007", 3, "file008"}, {"file999", 3, "file1000"},
        {"12", 3, "12"},          {"", 3, ""},               {"file7", 0, "file7"},
        {"file7", 7, "file7"},    {"file7", 1, "file8"},     {"a9", 6, "a000010"},
        {"v1.2", 2, "v1.03"},     {"x-41", 1, "x-42"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(qel::get_string_number(QString::fromLatin1(row.text), row.width), row.want) << row.text;
    // Other decimal digits are walked over but do not convert: counting restarts at 1.
    EXPECT_EQ(qel::get_string_number(QString::fromUtf8("n\u0665"), 2), "n01");
}

TEST(FileToolsText, ShortenPath)
{
    // The first folder and the file name are kept, with ... between them, when the path is over
    // the limit. "/home/user/docs/a.txt" is exactly 21 characters, so a limit of 21 keeps it
    // whole. Relative paths are shortened the same way.
    EXPECT_EQ(qel::shortenFilePath("/home/user/docs/a.txt", 10), "/home/.../a.txt");
    EXPECT_EQ(qel::shortenFilePath("/home/a.txt", 100), "/home/a.txt");
    EXPECT_EQ(qel::shortenFilePath("/home/user/docs/a.txt", 21), "/home/user/docs/a.txt");
    EXPECT_EQ(qel::shortenFilePath("/averyveryverylongname", 5), ""); // no separator after the first character
    EXPECT_EQ(qel::shortenFilePath("rel/dir/more/x.txt", 5), "rel/.../x.txt");
    EXPECT_EQ(qel::shortenFilePath(QFileInfo("/home/user/docs/a.txt"), 10), "/home/.../a.txt");
}

TEST(FileToolsText, ApplicationName)
{
    const QString before = qel::application_name();
    EXPECT_FALSE(before.isEmpty()); // Qt's name until one is set
    // Setting the name strips the folders and everything from the first dot, so tool.x64.exe
    // becomes tool. A null pointer leaves the current name in place.
    qel::set_application_name("/usr/bin/tool.x64.exe");
    EXPECT_EQ(qel::application_name(), "tool");
    qel::set_application_name(nullptr);
    EXPECT_EQ(qel::application_name(), "tool");
    qel::set_application_name("sorvik");
    EXPECT_EQ(qel::application_name(), "sorvik");
}

TEST_F(FileTools, TemporaryNamesAreCreatedExclusively)
{
    // An empty name gives the temp folder itself. The test name joins the process id and the
    // current time, so a leftover from an earlier run cannot collide with it.
    EXPECT_EQ(qel::getTmpFilename(QString()), QDir::tempPath());
    const QString name = QStringLiteral("qel_tmp_%1_%2").arg(::getpid()).arg(QDateTime::currentMSecsSinceEpoch());
    const QString made = qel::getTmpFilename(name);
    ASSERT_EQ(made, QDir::tempPath() + "/" + name);
    EXPECT_TRUE(qel::fileExists(made));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(made).constData(), &st), 0);
    // The file is created with read and write permission for the owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // A second request for the same name is refused instead of reusing the file.
    EXPECT_TRUE(qel::getTmpFilename(name).isEmpty());
    // So is a name someone placed as a link.
    const QString linkName = name + "_link";
    const QString link = QDir::tempPath() + "/" + linkName;
    // The link points at a missing target, and the refused call must not create that target
    // through the link.
    ASSERT_EQ(::symlink(QFile::encodeName(path("target")).constData(), QFile::encodeName(link).constData()), 0);
    EXPECT_TRUE(qel::getTmpFilename(linkName).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("target")));
    QFile::remove(made);
    QFile::remove(link);
}

TEST_F(FileTools, FileFactsReachAChildIntact)
{
    // G_SUFFIX holds only the last suffix, while G_BASE stops at the first dot, so "Отчёт
    // über.tar.gz" gives "gz" and "Отчёт über". Non-ASCII names must survive both getEnv and the
    // round trip through a shell child.
    const QString file = writeFile(QString::fromUtf8("Отчёт über.tar.gz"), "x");
    qel::fileInfo_to_env(QFileInfo(file));
    EXPECT_EQ(qel::getEnv("G_PATH"), QFileInfo(file).absoluteFilePath());
    EXPECT_EQ(qel::getEnv("G_DIR"), QFileInfo(file).absolutePath());
    EXPECT_EQ(qel::getEnv("G_FILE"), QString::fromUtf8("Отчёт über.tar.gz"));
    EXPECT_EQ(qel::getEnv("G_SUFFIX"), "gz");
    EXPECT_EQ(qel::getEnv("G_BASE"), QString::fromUtf8("Отчёт über"));
    qel::fileInfo_env_show(0);

    QProcess child;
    // The child gets this process's current environment, so it sees the variables just set. printf
    // joins them with | so all four compare as one string.
    child.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    child.start("/bin/sh", {"-c", "printf '%s|%s|%s|%s' \"$G_FILE\" \"$G_BASE\" \"$G_SUFFIX\" \"$G_PATH\""});
    ASSERT_TRUE(child.waitForFinished(kit::kHangGuardMs));
    const QByteArray out = child.readAllStandardOutput();
    EXPECT_EQ(QString::fromUtf8(out),
              QString::fromUtf8("Отчёт über.tar.gz|Отчёт über|gz|") + QFileInfo(file).absoluteFilePath());
}

TEST(FileToolsText, DebugLocationsPrint)
{
    testing::internal::CaptureStdout();
    qel::show_debug_locations();
    const std::string out = testing::internal::GetCapturedStdout();
    // Only the padded labels are checked, because the printed locations differ between machines.
    EXPECT_NE(out.find("home                 '"), std::string::npos);
    EXPECT_NE(out.find("AppLocalDataLocation '"), std::string::npos);
}

} // namespace
