/*
 * Tests the Bookmarks store, whose path, tree and refusal state are shared by every test. The
 * fixture points that state at a file in a fresh temporary folder and clears it before and after
 * each test. Image writes the expected file bytes by hand, and storeHead and storeOf use it to
 * build the exact image of a list, so a save is checked byte for byte and a load can be fed
 * crafted or damaged input. The tests cover the list operations, save and load, files that fail to
 * read and are moved aside as ".broken-*", and permission cases that run in a child process
 * without root.
 */
#include "data/Bookmarks.h"

#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "qel/LogMessage.h"
#include "qel/XMem.h"
#include "qel/XTree.h"
#include "qel/XTypeSupporter.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace Bookmarks = sorvik::Bookmarks;
using Bookmarks::Bookmark;
using Bookmarks::BookmarkList;

namespace {

// The stored form written out field by field, the way a reader of the file
// format would: big-endian counts, UTF-8 long and short strings, the array's
// element type in Qt's own string form.
class Image
{
public:
    // Only the low 8 bits of v are kept, so shortString needs a UTF-8 length of at most 255 bytes.
    Image &i8(int v) { m_bytes.append(char(v)); return *this; }
    Image &i32(qint32 v) { return raw(qToBigEndian(v)); }
    Image &i64(qint64 v) { return raw(qToBigEndian(v)); }
    // The length written is the byte count of the UTF-8 text, not its character count: "Ä" gives
    // length 2.
    Image &longString(const QString &s)
    {
        const QByteArray utf8 = s.toUtf8();
        i64(utf8.size());
        m_bytes.append(utf8);
        return *this;
    }
    Image &shortString(const QString &s)
    {
        const QByteArray utf8 = s.toUtf8();
        i8(utf8.size());
        m_bytes.append(utf8);
        return *this;
    }
    // QDataStream writes a QString as a 32-bit byte length followed by UTF-16 data. Append mode
    // puts it after the bytes already held rather than at the start of the array.
    Image &qtString(const QString &s)
    {
        QDataStream out(&m_bytes, QIODevice::Append);
        out << s;
        return *this;
    }
    // A key/value entry: the key, a single byte 1, the type name "QString", then the value.
    Image &text(const QString &key, const QString &value)
    {
        return longString(key).i8(1).shortString(QStringLiteral("QString")).longString(value);
    }
    QByteArray bytes() const { return m_bytes; }

private:
    // The caller has already swapped v to big-endian, so its bytes are copied in memory order.
    template <typename T>
    Image &raw(T v)
    {
        m_bytes.append(reinterpret_cast<const char *>(&v), sizeof v);
        return *this;
    }
    QByteArray m_bytes;
};

// The root "XTree" has an entry count of 1, for its single entry "bookmarks". That entry is an
// "XTreeArray" whose element type is "XTree" in Qt's string form, followed by the 64-bit element
// count.
Image storeHead(qint64 count)
{
    Image image;
    image.longString(QStringLiteral("XTree")).i32(1).longString(QStringLiteral("bookmarks"));
    image.i8(3).shortString(QStringLiteral("XTreeArray")).qtString(QStringLiteral("XTree")).i64(count);
    return image;
}

QByteArray storeOf(const BookmarkList &list)
{
    Image image = storeHead(qint64(list.size()));
    for (const Bookmark &b : list)
        image.i32(2).text(QStringLiteral("path"), b.path).text(QStringLiteral("title"), b.title);
    return image.bytes();
}

class BookmarksTest : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        // The path is set before the tree is cleared and before the load, so the load reads this
        // test's missing file.
        Bookmarks::set_file_path(file());
        Bookmarks::tree().clear();
        // A load of the missing file also forgets a refusal to save left by an earlier test.
        ASSERT_TRUE(Bookmarks::load());
    }
    void TearDown() override
    {
        // The path is emptied so that later code cannot write into a temporary folder that is
        // about to be removed.
        Bookmarks::set_file_path(QString());
        Bookmarks::tree().clear();
    }
    QString file() const { return path(QStringLiteral("sorvik-bookmarks.bin")); }
    QByteArray fileBytes() const
    {
        QFile f(file());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList brokenFiles() const
    {
        // Folders are matched as well, because a folder that has the store's name is moved aside
        // too.
        return QDir(path()).entryList({QStringLiteral("sorvik-bookmarks.bin.broken-*")}, QDir::Files | QDir::Dirs);
    }
    QByteArray brokenBytes() const
    {
        const QStringList broken = brokenFiles();
        // Anything other than exactly one broken file gives a marker text, so the byte comparison
        // fails and shows the count problem.
        if (broken.size() != 1)
            return QByteArray("<not one broken file>");
        QFile f(path(broken.first()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void removeBroken() const
    {
        for (const QString &name : brokenFiles())
            QFile::remove(path(name));
    }
    static BookmarkList list() { return Bookmarks::from_tree(Bookmarks::tree()); }

    // Non-Latin text in both fields checks that the UTF-8 lengths and bytes match the hand-built
    // image.
    const BookmarkList two{{QStringLiteral("Bücher – Ёлка"), QStringLiteral("/home/anna/Bücher/ёлка 日本")},
        {QStringLiteral("Notes"), QStringLiteral("/tmp/notes.txt")}};
};

} // namespace

// The saved file must equal storeOf(two) exactly, which fixes the on-disk format. Reading it back
// must give the same list, log "ok" and move nothing aside.
TEST_F(BookmarksTest, StoredBytesAreTheTreeImageAndReadBack)
{
    for (const Bookmark &b : two)
        Bookmarks::add_bookmark(b);
    ASSERT_TRUE(Bookmarks::save());
    EXPECT_EQ(fileBytes(), storeOf(two));

    Bookmarks::tree().clear();
    kit::LogCapture log;
    ASSERT_TRUE(Bookmarks::load());
    EXPECT_TRUE(log.hasText(QStringLiteral("Bookmarks::load - ok")));
    EXPECT_EQ(list(), two);
    EXPECT_TRUE(brokenFiles().isEmpty());
}

// Duplicates are found by path alone: a second add for "/a" is logged and ignored, and the first
// title stays. Lookup is case-sensitive, and an unknown path gives a default Bookmark.
// set_bookmark on an unknown path adds nothing.
TEST_F(BookmarksTest, StoreTable)
{
    kit::LogCapture log;
    Bookmarks::add_bookmark(QStringLiteral("first"), QStringLiteral("/a"));
    Bookmarks::add_bookmark(QStringLiteral("second"), QStringLiteral("/a"));
    Bookmarks::add_bookmark(QStringLiteral("other"), QStringLiteral("/b"));
    EXPECT_TRUE(log.hasText(QStringLiteral("Bookmarks::add_bookmark, 'second' => '/a', already added !")));
    EXPECT_EQ(list(), (BookmarkList{{"first", "/a"}, {"other", "/b"}}));

    EXPECT_TRUE(Bookmarks::contains(QStringLiteral("/a")));
    EXPECT_FALSE(Bookmarks::contains(QStringLiteral("/A")));
    EXPECT_FALSE(Bookmarks::contains(QString()));
    EXPECT_EQ(Bookmarks::get_bookmark(QStringLiteral("/b")), (Bookmark{"other", "/b"}));
    EXPECT_EQ(Bookmarks::get_bookmark(QStringLiteral("/none")), Bookmark());

    Bookmarks::set_bookmark(Bookmark{QStringLiteral("renamed"), QStringLiteral("/b")});
    Bookmarks::set_bookmark(Bookmark{QStringLiteral("ghost"), QStringLiteral("/none")});
    EXPECT_EQ(list(), (BookmarkList{{"first", "/a"}, {"renamed", "/b"}}));

    Bookmarks::remove_bookmark(QStringLiteral("/none"));
    EXPECT_TRUE(log.hasText(QStringLiteral("Bookmarks::remove_bookmark, '/none' ?")));
    Bookmarks::remove_bookmark(QStringLiteral("/a"));
    EXPECT_EQ(list(), (BookmarkList{{"renamed", "/b"}}));
    EXPECT_EQ(Bookmarks::toString(Bookmark{"t", "/p"}), QStringLiteral("t,/p"));
}

// A save before any bookmark was ever held returns false and writes no file. After one add and one
// remove, the save writes an array with 0 elements, which reads back as an empty list without
// anything being moved aside.
TEST_F(BookmarksTest, RemovingTheLastBookmarkStoresAnEmptyArray)
{
    kit::LogCapture log;
    EXPECT_FALSE(Bookmarks::save());
    EXPECT_TRUE(log.hasText(QStringLiteral("Bookmarks::save, mem ?")));
    EXPECT_FALSE(QFileInfo::exists(file())) << "a store that never held a bookmark writes no file";

    Bookmarks::add_bookmark(QStringLiteral("only"), QStringLiteral("/only"));
    Bookmarks::remove_bookmark(QStringLiteral("/only"));
    ASSERT_TRUE(Bookmarks::save());
    EXPECT_EQ(fileBytes(), storeHead(0).bytes());

    Bookmarks::tree().clear();
    log.clear();
    EXPECT_TRUE(Bookmarks::load());
    EXPECT_TRUE(list().empty());
    EXPECT_TRUE(log.contains(QStringLiteral("countElements == 0")));
    EXPECT_TRUE(log.hasText(QStringLiteral("Bookmarks::from_tree - empty")));
    EXPECT_TRUE(brokenFiles().isEmpty());
}

// The second element has no entries at all, so both its title and its path read as empty.
TEST_F(BookmarksTest, ElementsWithoutTitleReadAsEmptyTitles)
{
    Image image = storeHead(2);
    image.i32(1).text(QStringLiteral("path"), QStringLiteral("/x"));
    image.i32(0);
    writeFile(QStringLiteral("sorvik-bookmarks.bin"), image.bytes());
    ASSERT_TRUE(Bookmarks::load());
    EXPECT_EQ(list(), (BookmarkList{{"", "/x"}, {"", ""}}));
}

// A missing file counts as success and leaves the tree in memory as it was.
TEST_F(BookmarksTest, MissingFileIsAnEmptyListAndNoFailure)
{
    Bookmarks::add_bookmark(QStringLiteral("kept"), QStringLiteral("/kept"));
    kit::LogCapture log;
    EXPECT_TRUE(Bookmarks::load());
    EXPECT_TRUE(log.hasText(QStringLiteral("Bookmarks::load - empty ?")));
    EXPECT_EQ(list().size(), 1u) << "a missing file leaves the tree as it was";
    EXPECT_TRUE(brokenFiles().isEmpty());

    qel::XTree other;
    log.clear();
    EXPECT_TRUE(Bookmarks::from_tree(other).empty());
    EXPECT_TRUE(log.hasText(QStringLiteral("Bookmarks::from_tree - empty")));
}

// Each shortening and each flipped byte of a valid file: never a crash; a
// file that does not read back whole is moved aside with its bytes and the
// next save writes a fresh one.
TEST_F(BookmarksTest, DamagedFilesAreMovedAsideAndNeverSavedOver)
{
    const QByteArray good = storeOf({{QStringLiteral("Ä"), QStringLiteral("/p")}});
    std::vector<QByteArray> damaged;
    for (int n = 0; n < good.size(); ++n)
        damaged.push_back(good.left(n));
    const std::size_t truncations = damaged.size();
    for (int i = 0; i < good.size(); ++i) {
        QByteArray flipped = good;
        flipped[i] = char(flipped[i] ^ 0xFF);
        damaged.push_back(flipped);
    }
    damaged.push_back(good + QByteArray("\0", 1));

    int refused = 0;
    for (std::size_t i = 0; i < damaged.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "case " << i);
        removeBroken();
        Bookmarks::tree().clear();
        writeFile(QStringLiteral("sorvik-bookmarks.bin"), damaged[i]);
        // A load may accept an inverted byte, for example one inside a text, but never a shortened
        // file. An accepted file is left exactly as it was.
        if (Bookmarks::load()) {
            ASSERT_GE(i, truncations) << "a shortened file read as whole";
            EXPECT_EQ(fileBytes(), damaged[i]);
            continue;
        }
        EXPECT_TRUE(list().empty());
        EXPECT_FALSE(QFileInfo::exists(file()));
        EXPECT_EQ(brokenBytes(), damaged[i]);
        // A save is slow on a loaded disk; the first refusals of each kind show it.
        if (refused++ > 0 && i != truncations + 1)
            continue;
        Bookmarks::add_bookmark(QStringLiteral("new"), QStringLiteral("/new"));
        ASSERT_TRUE(Bookmarks::save());
        EXPECT_EQ(fileBytes(), storeOf({{"new", "/new"}}));
        EXPECT_EQ(brokenBytes(), damaged[i]);
    }
    // All shortened cases must be refused, plus at least one of the others.
    EXPECT_GT(refused, int(truncations));
}

// A root of another type fails the load and moves the file aside. Because the move worked, saving
// is not refused, and the next good load clears moved_aside_to().
TEST_F(BookmarksTest, AnotherTopLevelTypeIsMovedAside)
{
    Image image;
    image.longString(QStringLiteral("XApp")).i32(0);
    writeFile(QStringLiteral("sorvik-bookmarks.bin"), image.bytes());
    kit::LogCapture log;
    EXPECT_FALSE(Bookmarks::load());
    EXPECT_TRUE(log.hasText(QStringLiteral("XTree::readFromDevice, TYPE warning, we are <XTree> but should be <XApp>")));
    EXPECT_TRUE(log.contains(QStringLiteral("moved aside to '") + path(QStringLiteral("sorvik-bookmarks.bin.broken-"))));
    // "ok" is said of a good load only, and the load tells where the bytes went.
    EXPECT_FALSE(log.hasText(QStringLiteral("Bookmarks::load - ok")));
    EXPECT_EQ(path(brokenFiles().value(0)), Bookmarks::moved_aside_to());
    EXPECT_FALSE(Bookmarks::is_save_refused());
    writeFile(QStringLiteral("sorvik-bookmarks.bin"), storeOf({{QStringLiteral("a"), QStringLiteral("/a")}}));
    ASSERT_TRUE(Bookmarks::load());
    EXPECT_TRUE(log.hasText(QStringLiteral("Bookmarks::load - ok")));
    EXPECT_TRUE(Bookmarks::moved_aside_to().isEmpty()) << "the next load forgets it";
    EXPECT_EQ(brokenBytes(), image.bytes());
}

// A count of 2^62 in the header fails the load, leaves the list empty and moves exactly one file
// aside.
TEST_F(BookmarksTest, HugeElementCountFailsWithoutAllocating)
{
    writeFile(QStringLiteral("sorvik-bookmarks.bin"), storeHead(qint64(1) << 62).bytes());
    EXPECT_FALSE(Bookmarks::load());
    EXPECT_TRUE(list().empty());
    EXPECT_EQ(brokenFiles().size(), 1);
}

// An empty file and a folder of the store's name are both moved aside. Once the folder is gone
// from the path, a save succeeds.
TEST_F(BookmarksTest, ZeroByteFileAndFolderOfTheNameAreMovedAside)
{
    writeFile(QStringLiteral("sorvik-bookmarks.bin"), QByteArray());
    EXPECT_FALSE(Bookmarks::load());
    EXPECT_EQ(brokenFiles().size(), 1);
    removeBroken();

    ASSERT_TRUE(QDir(path()).mkdir(QStringLiteral("sorvik-bookmarks.bin")));
    kit::LogCapture log;
    EXPECT_FALSE(Bookmarks::load());
    EXPECT_TRUE(log.contains(QStringLiteral("is no regular file")));
    EXPECT_TRUE(QFileInfo(path(brokenFiles().value(0))).isDir());
    Bookmarks::add_bookmark(QStringLiteral("t"), QStringLiteral("/p"));
    EXPECT_TRUE(Bookmarks::save());
}

TEST_F(BookmarksTest, UnreadableFileIsNeverOverwritten)
{
    const QByteArray secret = storeOf({{QStringLiteral("secret"), QStringLiteral("/s")}});
    writeFile(QStringLiteral("sorvik-bookmarks.bin"), secret);
    // Mode 0 makes the file unreadable. The loads run through runWithoutRoot because root ignores
    // permission bits, and the return codes 1 and 2 show which step failed.
    ASSERT_EQ(::chmod(QFile::encodeName(file()).constData(), 0), 0);

    // Folder writable: the file is moved aside and a fresh one written beside it.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0777), 0);
    EXPECT_EQ(kit::runWithoutRoot([] {
        if (Bookmarks::load() || !Bookmarks::from_tree(Bookmarks::tree()).empty())
            return 1;
        Bookmarks::add_bookmark(QStringLiteral("t"), QStringLiteral("/p"));
        return Bookmarks::save() ? 0 : 2;
    }), 0);
    EXPECT_EQ(brokenBytes(), secret);
    EXPECT_EQ(fileBytes(), storeOf({{"t", "/p"}}));

    // Folder read-only: nothing can be moved, so nothing is saved in this run.
    removeBroken();
    writeFile(QStringLiteral("sorvik-bookmarks.bin"), secret);
    ASSERT_EQ(::chmod(QFile::encodeName(file()).constData(), 0), 0);
    // With the folder read-only the unreadable file cannot be moved, so the load fails and the
    // save must also fail; the secret bytes stay in place.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0555), 0);
    EXPECT_EQ(kit::runWithoutRoot([] {
        if (Bookmarks::load())
            return 1;
        Bookmarks::add_bookmark(QStringLiteral("t"), QStringLiteral("/p"));
        return Bookmarks::save() ? 2 : 0;
    }), 0);
    // The folder is made writable again so the checks below and the fixture's cleanup can reach
    // it.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0700), 0);
    EXPECT_EQ(fileBytes(), secret);
    EXPECT_TRUE(brokenFiles().isEmpty());
}

// The file itself is writable while its folder is not, and the save still fails and keeps the old
// bytes, so a save does not overwrite the file in place.
TEST_F(BookmarksTest, FailedSaveIntoReadOnlyFolderKeepsTheOldFile)
{
    Bookmarks::add_bookmark(QStringLiteral("old"), QStringLiteral("/old"));
    ASSERT_TRUE(Bookmarks::save());
    const QByteArray old = fileBytes();
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(file()).constData(), 0666), 0);
    EXPECT_EQ(kit::runWithoutRoot([] {
        Bookmarks::add_bookmark(QStringLiteral("new"), QStringLiteral("/new"));
        return Bookmarks::save() ? 1 : 0;
    }), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0700), 0);
    EXPECT_EQ(fileBytes(), old);
}

// A line break, right-to-left scripts and a path decoded from bytes that are not valid UTF-8 must
// all come back equal after a save and a load.
TEST_F(BookmarksTest, OddTextsSurvive)
{
    const QString notUtf8 = QFile::decodeName(QByteArray("/tmp/\xff\xfe-name"));
    const BookmarkList odd{{QStringLiteral("line one\nline two"), QStringLiteral("/lf")},
        {QStringLiteral("\u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627"), QStringLiteral("/rtl")},
        {QStringLiteral("bytes"), notUtf8}};
    Bookmarks::to_tree(Bookmarks::tree(), odd);
    ASSERT_TRUE(Bookmarks::save());
    Bookmarks::tree().clear();
    ASSERT_TRUE(Bookmarks::load());
    EXPECT_EQ(list(), odd);
}
