/*
 * Tests XTools file helpers inside a temporary folder. The helpers make cache file names from a
 * file's path, modification time and a number. They place config and cache paths beside the loaded
 * configuration file, create and empty the cache folder, check image suffixes, decode a picture
 * held in memory at a requested width, and read a file as Latin-1 text. The XToolsFiles fixture
 * makes the folder and a ProgramNodeScope, then points the root node at config/qelvane.xml inside
 * the folder, so XTools derives its paths from there. Expected cache names come from piping the
 * same text through the md5sum program, which must therefore be on the path.
 */
#include "../kernelGui/KernelAccess.h"
#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"

#include "qel/LogMessage.h"
#include "qel/XMemFile.h"
#include "qel/XMimeType.h"
#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>

using qel::XTools;

namespace {

// Sets the file's modification time to `sec` seconds and `nsec` nanoseconds after the epoch.
bool setMTime(const QString &path, long sec, long nsec)
{
    // The first entry is the access time, which UTIME_OMIT leaves unchanged; the second sets the
    // modification time.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {sec, nsec}};
    // AT_FDCWD resolves a relative path against the current folder, and flag 0 follows symbolic
    // links.
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// Returns the upper-case hex digest that md5sum prints for text. The result is empty if the
// process does not finish within the hang guard.
QString md5sumOf(const QByteArray &text)
{
    QProcess md5sum;
    md5sum.start(QStringLiteral("md5sum"), QStringList());
    md5sum.write(text);
    // Closing stdin lets md5sum see the end of its input and finish.
    md5sum.closeWriteChannel();
    if (!md5sum.waitForFinished(kit::kHangGuardMs))
        return QString();
    // The first 32 characters of the output are the digest; the file name md5sum prints after it
    // is dropped.
    return QString::fromLatin1(md5sum.readAllStandardOutput().left(32)).toUpper();
}

class XToolsFiles : public kit::TempDirTest
{
protected:
    // The base class creates the temporary folder first; the scope and the config file path are
    // set up after it.
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        scope = std::make_unique<ProgramNodeScope>();
        QDir().mkpath(path(QStringLiteral("config")));
        scope->app->root()->setFile(path(QStringLiteral("config/qelvane.xml")));
    }
    // The program scope is dropped after each test.
    void TearDown() override { scope.reset(); }

    std::unique_ptr<ProgramNodeScope> scope;
};

TEST_F(XToolsFiles, CacheNameIsTheMd5OfPathTimeAndNumber)
{
    const QString file = writeFile(QStringLiteral("pics/a.jpg"), "x");
    // 0 s plus 999000000 ns is 999 ms after the epoch.
    ASSERT_TRUE(setMTime(file, 0, 999000000));

    const QString name = XTools::make_cache_fileName(file, 256, QStringLiteral(".bin"));
    // The hashed text is the path as given, the modification time in milliseconds and the number,
    // joined by commas: "…/a.jpg,999,256".
    const QString expected = md5sumOf((file + QStringLiteral(",999,256")).toUtf8());
    ASSERT_EQ(expected.size(), 32);
    EXPECT_EQ(name, expected + QStringLiteral(".bin"));
    // The same input always gives the same name.
    EXPECT_EQ(XTools::make_cache_fileName(file, 256, QStringLiteral(".bin")), name);
    // With an empty suffix the name is only the 32 upper-case hex digits.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$"))
                    .match(XTools::make_cache_fileName(file, 256, QString()))
                    .hasMatch());

    // Another number, another spelling of the same path, a new time: new names.
    EXPECT_NE(XTools::make_cache_fileName(file, 257, QStringLiteral(".bin")), name);
    // The doubled slash names the same file, but the name differs, so the path text is hashed
    // without being normalised.
    const QString doubled = path(QStringLiteral("pics//a.jpg"));
    ASSERT_TRUE(QFileInfo::exists(doubled));
    EXPECT_NE(XTools::make_cache_fileName(doubled, 256, QStringLiteral(".bin")), name);
    // 1 s gives 1000 ms and therefore another hash.
    ASSERT_TRUE(setMTime(file, 1, 0));
    EXPECT_NE(XTools::make_cache_fileName(file, 256, QStringLiteral(".bin")), name);
}

TEST_F(XToolsFiles, CacheNameOfATimeBefore1970IsItsUnsignedValue)
{
    const QString file = writeFile(QStringLiteral("old.png"), "x");
    ASSERT_TRUE(setMTime(file, -1, 0));
    ASSERT_EQ(QFileInfo(file).lastModified().toMSecsSinceEpoch(), -1000);
    // -1000 ms read as an unsigned 64-bit value is 2⁶⁴ - 1000 = 18446744073709550616.
    EXPECT_EQ(XTools::make_cache_fileName(file, 7, QStringLiteral(".bin")),
        md5sumOf((file + QStringLiteral(",18446744073709550616,7")).toUtf8()) + QStringLiteral(".bin"));
}

TEST_F(XToolsFiles, NoCacheNameForFoldersEmptyOrMissingPaths)
{
    // The temporary folder itself, an empty path and a missing file each give an empty name.
    for (const QString &p : {path(), QString(), path(QStringLiteral("missing.jpg"))})
        EXPECT_EQ(XTools::make_cache_fileName(p, 1, QStringLiteral(".bin")), QString()) << p.toStdString();
}

TEST_F(XToolsFiles, ConfigAndCachePathsLieBesideTheConfigurationFile)
{
    const QString config = path(QStringLiteral("config"));
    // The config folder is the folder that holds the loaded configuration file.
    EXPECT_EQ(XTools::get_absolute_config_dir().absolutePath(), config);
    // An empty name gives the configuration file itself.
    EXPECT_EQ(XTools::get_absolute_config_file_path(QString()).absoluteFilePath(), config + "/qelvane.xml");
    EXPECT_EQ(XTools::get_absolute_config_file_path(QStringLiteral("bookmarks.xml")).absoluteFilePath(),
        config + "/bookmarks.xml");

    const QString cache = config + QStringLiteral("/cache");
    // The cache folder does not exist until get_create_cache_dir makes it.
    ASSERT_FALSE(QFileInfo::exists(cache));
    EXPECT_EQ(XTools::get_create_cache_dir().absolutePath(), cache);
    EXPECT_TRUE(QFileInfo(cache).isDir());
    // An empty name gives the cache folder itself.
    EXPECT_EQ(XTools::get_absolute_cache_file_path(QString()).absoluteFilePath(), cache);
    EXPECT_EQ(XTools::get_absolute_cache_file_path(QStringLiteral("x.bin")).absoluteFilePath(), cache + "/x.bin");

    // Emptied with its content, made again by the next call that needs it.
    writeFile(QStringLiteral("config/cache/sub/t.bin"), "t");
    // Removes the cache folder together with its subfolder and file, but not the config folder.
    XTools::empty_out_cache_dir();
    EXPECT_FALSE(QFileInfo::exists(cache));
    EXPECT_TRUE(QFileInfo(config).isDir());
    EXPECT_TRUE(XTools::get_create_cache_dir().exists());
}

TEST_F(XToolsFiles, WithoutAConfigurationFileNothingIsRemoved)
{
    // With no configuration file set, a relative cache folder would resolve against the current
    // folder, which is switched to the temporary one.
    scope->app->root()->setFile(QString());
    const QString cwd = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(path()));
    writeFile(QStringLiteral("cache/keep.bin"), "k");
    kit::LogCapture log;
    XTools::empty_out_cache_dir();
    // The previous current folder is restored before the checks.
    QDir::setCurrent(cwd);
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("cache/keep.bin"))));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR,
        QStringLiteral("XTools::empty_out_cache_dir, no configuration file loaded, nothing removed")));
}

TEST_F(XToolsFiles, AnUncreatableCacheFolderIsReportedNotFatal)
{
    // A file where the folder should be: no rights needed to make mkdir fail.
    writeFile(QStringLiteral("config/cache"), "in the way");
    kit::LogCapture log;
    bool exists = true;
    QString fileInCache = QStringLiteral("unset");
    // The calls run on a separate thread, and their results are read only after join.
    std::thread worker([&] {
        exists = XTools::get_create_cache_dir().exists();
        fileInCache = XTools::get_absolute_cache_file_path(QStringLiteral("a.bin")).filePath();
    });
    worker.join();
    EXPECT_FALSE(exists);
    // When the folder cannot be made, a file path inside it comes back empty.
    EXPECT_EQ(fileInCache, QString());
    // At least once, because either call may report the failure.
    EXPECT_GE(log.count(QStringLiteral("XTools::get_create_cache_dir, cannot create '") + path("config/cache")), 1);

    // The same for a user who may not write into the configuration folder.
    QFile::remove(path(QStringLiteral("config/cache")));
    // Owner rwx and others r-x: a user other than the owner cannot create anything inside config.
    QFile::setPermissions(path(QStringLiteral("config")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                               QFile::ReadOther | QFile::ExeOther);
    // The lambda runs as a non-root user, whom folder permissions do bind; its return value comes
    // back as result, and 0 means no cache folder could be made.
    const int result = kit::runWithoutRoot([] {
        bool made = true;
        std::thread t([&] { made = XTools::get_create_cache_dir().exists(); });
        t.join();
        return made ? 1 : 0;
    });
    EXPECT_EQ(result, 0);
}

TEST(XToolsFileOps, IsQtImageTakesExactlyFiveSuffixes)
{
    // Only these five lower-case suffixes, written without a dot, are accepted; upper case, a
    // leading dot, other formats, an empty text and a longer suffix are refused.
    for (const char *yes : {"jpg", "jpeg", "png", "gif", "bmp"})
        EXPECT_TRUE(XTools::isQtImage(QString::fromLatin1(yes))) << yes;
    for (const char *no : {"JPG", ".png", "tif", "svg", "", "pngx"})
        EXPECT_FALSE(XTools::isQtImage(QString::fromLatin1(no))) << no;
}

TEST(XToolsFileOps, ImageFromMemoryScalesAsAsked)
{
    // A 400 × 200 picture, stored as PNG bytes in memory.
    QImage source(400, 200, QImage::Format_RGB32);
    source.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(source.save(&buffer, "PNG"));
    qel::XMemFile memory(png);
    memory.setMimeType(qel::XMimeType::fromFileExtension(QStringLiteral("png")));

    struct Row
    {
        unsigned width;
        bool enlarge;
        int expected;
    };
    // The cases: 100 shrinks to 100; 800 without enlarge stays 400; 800 with enlarge grows to 800;
    // 0 keeps 400; 400 stays 400.
    for (const Row &row : {Row{100, false, 100}, Row{800, false, 400}, Row{800, true, 800}, Row{0, true, 400},
             Row{400, false, 400}}) {
        const QImage image = XTools::imageFromXMem(memory, row.width, row.enlarge);
        EXPECT_EQ(image.width(), row.expected) << row.width << " " << row.enlarge;
        // The height is always half the width, so the aspect ratio is kept.
        EXPECT_EQ(image.height(), row.expected / 2) << row.width << " " << row.enlarge;
    }

    kit::LogCapture log;
    // A non-image MIME type gives a null image and a log line.
    memory.setMimeType(qel::XMimeType::fromFileExtension(QStringLiteral("txt")));
    EXPECT_TRUE(XTools::imageFromXMem(memory, 100, false).isNull());
    EXPECT_TRUE(log.hasText(QStringLiteral("XTools::imageFromXMem, !mime.isQtImage()")));

    // Bytes labelled PNG that do not decode also give a null image.
    qel::XMemFile garbage(QByteArray("not a picture"));
    garbage.setMimeType(qel::XMimeType::fromFileExtension(QStringLiteral("png")));
    EXPECT_TRUE(XTools::imageFromXMem(garbage, 100, false).isNull());
}

class XToolsAscii : public kit::TempDirTest
{
};

TEST_F(XToolsAscii, ReadsUpToTheFirstZeroAsLatin1)
{
    // The explicit length 5 writes the zero byte into the file, and reading stops there, leaving
    // "ab".
    EXPECT_EQ(XTools::readFromAsciiFile(writeFile(QStringLiteral("z"), QByteArray("ab\0cd", 5))), "ab");
    // Bytes 0xE9 and 0xFF map to the Latin-1 characters of the same code.
    EXPECT_EQ(XTools::readFromAsciiFile(writeFile(QStringLiteral("l"), "\xe9\xff!")),
        QString::fromLatin1("\xe9\xff!"));
    // An empty file and a missing file both give an empty string.
    EXPECT_EQ(XTools::readFromAsciiFile(writeFile(QStringLiteral("e"), "")), QString());
    EXPECT_EQ(XTools::readFromAsciiFile(path(QStringLiteral("missing"))), QString());
}

} // namespace
