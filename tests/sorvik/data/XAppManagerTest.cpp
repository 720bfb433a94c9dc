/*
 * Checks how the program list is stored and restored: the bytes a save writes, records that
 * survive save and load, the built-in record used when nothing loads, damaged or unreadable files,
 * and a thousand-record list. AppsImage and listHead build the expected uncompressed image by hand
 * in the same stream format, and fileOf wraps an image into the stored form. fullRecord and listOf
 * build trees that are handed to XAppManager::set_tree. The fixture points the manager at a file
 * in a temporary folder and removes the file and its siblings before and after each test. It also
 * resets the tree so that nothing carries over from one test to the next.
 */
#include "data/XApp.h"
#include "data/XAppManager.h"
#include "data/XType_App.h"

#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "kit/TempDir.h"

#include "qel/Environment.h"
#include "qel/XByteArray.h"
#include "qel/XDataStream.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

using sorvik::XApp;
using sorvik::XType_App;
namespace XAppManager = sorvik::XAppManager;

namespace {

// The memory image of a tree as the store writes it, built by hand.
class AppsImage
{
public:
    // The stream version is fixed so that the encoding of primitives does not depend on the Qt
    // version that runs the test.
    AppsImage() : m_stream(&m_bytes, QIODevice::WriteOnly) { m_stream.setVersion(QDataStream::Qt_5_15); }
    // Writes a 64-bit byte count and then the raw UTF-8 bytes, with no terminator. For example
    // "name" gives the count 4 followed by four bytes. Returns the builder so that calls can be
    // chained.
    AppsImage &longString(const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        m_stream << qint64(utf8.size());
        m_stream.writeRawData(utf8.constData(), utf8.size());
        return *this;
    }
    // Like longString, but the count is a single unsigned byte, so it only fits strings of up to
    // 255 UTF-8 bytes. Used here for type names.
    AppsImage &shortString(const QString &text)
    {
        const QByteArray utf8 = text.toUtf8();
        m_stream << quint8(utf8.size());
        m_stream.writeRawData(utf8.constData(), utf8.size());
        return *this;
    }
    // One keyed text entry: the key as a long string, a one-byte marker 1, the type name "QString"
    // as a short string, then the value as a long string.
    AppsImage &text(const QString &key, const QString &value)
    {
        longString(key);
        m_stream << qint8(1);
        shortString(QStringLiteral("QString"));
        return longString(value);
    }
    // One keyed flag entry: the key, the same marker, the type name "bool", then a single byte
    // that is 1 for on and 0 for off.
    AppsImage &flag(const QString &key, bool on)
    {
        longString(key);
        m_stream << qint8(1);
        shortString(QStringLiteral("bool"));
        m_stream << quint8(on ? 1 : 0);
        return *this;
    }
    // Gives direct access to the writer for counts and markers that the helpers do not cover.
    QDataStream &stream() { return m_stream; }
    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
    QDataStream m_stream;
};

// The head of a program list up to its record count.
void listHead(AppsImage &image, qint64 count)
{
    // The key count after the type name follows the same pattern as the records: 1 here for the
    // single "programs" key, 0 for a tree without keys, 12 for the full record.
    image.longString(QStringLiteral("XTree"));
    image.stream() << qint32(1);
    image.longString(QStringLiteral("programs"));
    image.stream() << qint8(3);
    image.shortString(QStringLiteral("XTreeArray"));
    // The element type goes through Qt's own QString operator rather than longString. Callers
    // write the records after the 64-bit count.
    image.stream() << QStringLiteral("XApp") << count;
}

// The stored file of a memory image: its digest, then Qt's compressed form.
QByteArray fileOf(const QByteArray &image)
{
    // The digest is taken over the compressed bytes, not the image. That is why the saved-bytes
    // test checks the first 16 bytes, the size of an MD5 digest, against the hash of the rest.
    const QByteArray packed = qCompress(image);
    return QCryptographicHash::hash(packed, QCryptographicHash::Md5) + packed;
}

// Sets twelve keys in total: a non-ASCII title, quotes and $(...) references kept as written, an
// empty tool tip that still counts as a key, and flags both true and false.
XApp fullRecord()
{
    XApp app(XApp::Empty{});
    app.set_name(QStringLiteral("viewer"));
    app.set_title(QStringLiteral("Просмотр 表示"));
    app.set_path(QStringLiteral("/opt/tools/view"));
    app.set_iconPath(QStringLiteral("/usr/share/icons/x.png"));
    app.set_arguments(QStringLiteral("--a \"x y\" $(G_PATH)"));
    app.set_enviro(QStringLiteral("--LANG C"));
    app.set_workingDir(QStringLiteral("$(G_DIR)"));
    app.set_toolTip(QString());
    app.set_flagEnabled(true);
    app.set_flagTerminal(true);
    app.set_flagTermWinOpen(false);
    app.set_flagShowOutput(true);
    return app;
}

// A list tree of the records, in order.
qel::XTree listOf(std::vector<XApp> records)
{
    qel::XTree tree;
    // The array is sized to the record count first. Each element is then overwritten by moving in
    // the record with the same index.
    qel::XTreeArray &array = XType_App::createAppArray(tree[XAppManager::key_programs], records.size());
    for (std::size_t i = 0; i < records.size(); ++i)
        *static_cast<XApp *>(array.elementObject(i)) = std::move(records[i]);
    // Runs after the records are moved in, so their parent links are set as well.
    tree.set_parent_recursive();
    return tree;
}

class XAppManagerTest : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        // The file sits one folder below the temporary root, so the folder is made right after the
        // path is handed to the manager.
        m_path = path(QStringLiteral("config/sorvik-apps.bin"));
        XAppManager::set_file_path(QFileInfo(m_path));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        // Clearing files and then the tree means that every test starts with no file on disk and
        // an empty list.
        clean();
        XAppManager::set_tree(qel::XTree());
        // Forget a refusal to save left by an earlier test.
        XAppManager::load();
    }
    void TearDown() override { clean(); }

    void clean() const
    {
        QDir dir(QFileInfo(m_path).absolutePath());
        // The pattern also catches the set-aside copies named sorvik-apps.bin.broken-*. Folders
        // are removed whole because one test makes a folder with the file's own name.
        for (const QString &name : dir.entryList({QStringLiteral("sorvik-apps.bin*")}, QDir::AllEntries | QDir::Hidden)) {
            QFileInfo info(dir.absoluteFilePath(name));
            if (info.isDir())
                QDir(info.absoluteFilePath()).removeRecursively();
            else
                QFile::remove(info.absoluteFilePath());
        }
    }

    QByteArray fileBytes(const QString &path) const
    {
        QFile f(path);
        // A file that cannot be opened reads as empty bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A failing ASSERT here only returns from this helper, so the calling test goes on running.
    void writeBytes(const QByteArray &bytes) const
    {
        QFile f(m_path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    QStringList broken() const
    {
        // Sorted by name. After each refused load the damaged-file test expects exactly one entry
        // here.
        return QDir(QFileInfo(m_path).absolutePath())
            .entryList({QStringLiteral("sorvik-apps.bin.broken-*")}, QDir::Files, QDir::Name);
    }
    // The list holds exactly the built-in record.
    static bool isBuiltIn()
    {
        const std::vector<XApp *> apps = XAppManager::get_programs();
        return apps.size() == 1 && apps[0]->is_name(QStringLiteral("notepad"));
    }

    QString m_path;
};

} // namespace

TEST_F(XAppManagerTest, SavedBytesAreTheDigestAndTheCompressedImageInKeyOrder)
{
    XApp only(XApp::Empty{});
    only.set_name(QStringLiteral("n"));
    only.set_flagEnabled(false);
    std::vector<XApp> records;
    records.push_back(fullRecord());
    records.push_back(std::move(only));
    XAppManager::set_tree(listOf(std::move(records)));
    ASSERT_TRUE(XAppManager::save());

    AppsImage expected;
    listHead(expected, 2);
    // 12 is the key count of the full record. Its keys follow in sorted code-unit order, not in
    // the order they were set, so flagTermWinOpen comes before flagTerminal because 'W' sorts
    // before 'i'.
    expected.stream() << qint32(12);
    expected.text("arguments", "--a \"x y\" $(G_PATH)")
        .text("enviro", "--LANG C")
        .flag("flagEnabled", true)
        .flag("flagShowOutput", true)
        .flag("flagTermWinOpen", false)
        .flag("flagTerminal", true)
        .text("iconPath", "/usr/share/icons/x.png")
        .text("name", "viewer")
        .text("path", "/opt/tools/view")
        .text("title", QStringLiteral("Просмотр 表示"))
        .text("toolTip", QString())
        .text("workingDir", "$(G_DIR)");
    // The second record holds only its two set keys, flagEnabled and then name. A flag set to
    // false is still written.
    expected.stream() << qint32(2);
    expected.flag("flagEnabled", false).text("name", "n");

    const QByteArray bytes = fileBytes(m_path);
    // More than 20 bytes means the 16-byte digest plus at least the 4-byte length header that
    // qCompress puts in front of its data.
    ASSERT_GT(bytes.size(), 20);
    const QByteArray rest = bytes.mid(16);
    EXPECT_EQ(bytes.left(16), QCryptographicHash::hash(rest, QCryptographicHash::Md5));
    EXPECT_EQ(qUncompress(rest).toHex(), expected.bytes().toHex());
}

TEST_F(XAppManagerTest, RecordsComeBackInOrderWithEveryKey)
{
    XApp empty(XApp::Empty{});
    empty.set_name(QString());
    empty.set_path(QString());
    XApp odd(XApp::Empty{});
    odd.set_name(QStringLiteral("ünï \"q\" ;`x`"));
    // An argument of 1 << 20 = 1,048,576 characters, far beyond the 255 bytes that a one-byte
    // count could describe.
    odd.set_arguments(QString(1 << 20, QLatin1Char('a')));
    std::vector<XApp> records;
    records.push_back(fullRecord());
    records.push_back(std::move(empty));
    records.push_back(std::move(odd));
    XAppManager::set_tree(listOf(std::move(records)));
    ASSERT_TRUE(XAppManager::save());
    // The serialized tree before the reload is the reference that the reloaded tree must reproduce
    // byte for byte.
    const QByteArray before = XAppManager::get_tree().createByteArray(XType_App::instance());

    // Replacing the tree first means load has to rebuild the records from the file.
    XAppManager::set_defaults();
    ASSERT_TRUE(XAppManager::load());
    EXPECT_EQ(QByteArray(XAppManager::get_tree().createByteArray(XType_App::instance())), before);
    const std::vector<XApp *> apps = XAppManager::get_programs();
    ASSERT_EQ(apps.size(), 3u);
    EXPECT_EQ(apps[0]->get_title(false), QStringLiteral("Просмотр 表示"));
    EXPECT_TRUE(apps[0]->is_flagShowOutput());
    // The empty record keeps its explicitly set empty path. flagTerminal reads false when absent,
    // while flagEnabled reads true.
    EXPECT_TRUE(apps[1]->containsKey(QStringLiteral("path")));
    EXPECT_TRUE(apps[1]->get_path(false).isEmpty());
    EXPECT_FALSE(apps[1]->is_flagTerminal());
    EXPECT_TRUE(apps[1]->is_flagEnabled()) << "absent means enabled";
    EXPECT_EQ(apps[2]->get_arguments(false).size(), 1 << 20);
    // Each record's parent is the array, and the array's parent is the manager's tree.
    EXPECT_EQ(apps[2]->parent()->parent(), &XAppManager::get_tree());

    // The editor's restore copy is a copy.
    qel::XTree copy = XAppManager::get_copy();
    EXPECT_EQ(QByteArray(copy.createByteArray(XType_App::instance())), before);
    // The copy holds records at other addresses than the manager's list.
    EXPECT_NE(copy.get_tree_array("programs").elementObject(0), static_cast<qel::XObject *>(apps[0]));
}

TEST_F(XAppManagerTest, FirstStartHasTheBuiltInRecord)
{
    ASSERT_FALSE(QFileInfo::exists(m_path));
    // With no file, load returns false and leaves it to the caller to install the built-in list.
    EXPECT_FALSE(XAppManager::load());
    XAppManager::set_defaults();
    ASSERT_TRUE(isBuiltIn());
    const XApp &notepad = *XAppManager::get_programs()[0];
    EXPECT_TRUE(notepad.is_flagEnabled());
    EXPECT_FALSE(notepad.containsKey(QStringLiteral("flagEnabled")));
    EXPECT_EQ(notepad.get_title(false), QStringLiteral("Classical notepad"));
    EXPECT_EQ(notepad.get_path(false), QStringLiteral("xdg-open"));
    EXPECT_EQ(notepad.get_arguments(false), QStringLiteral("$(G_PATH)"));
    qel::setEnv(QStringLiteral("G_PATH"), QStringLiteral("/data/Отчёт 1.txt"));
    // Expansion from the environment gives back the value with its space and Cyrillic letters in
    // one piece, neither split nor quoted.
    EXPECT_EQ(notepad.get_arguments(true), QStringLiteral("/data/Отчёт 1.txt"));
    EXPECT_TRUE(notepad.has_arguments());
    EXPECT_FALSE(QFileInfo::exists(m_path)) << "nothing is saved by loading";
}

TEST_F(XAppManagerTest, ProgramsWithoutTheKeyAreEmptyWithALine)
{
    kit::LogCapture log;
    XAppManager::set_tree(qel::XTree());
    // An empty tree yields an empty list plus a logged line, not an error.
    EXPECT_TRUE(XAppManager::get_programs().empty());
    EXPECT_TRUE(log.contains(QStringLiteral("XTree::get_tree_array, <programs> not found !")));
}

TEST_F(XAppManagerTest, DamagedFilesAreKeptAsideAndTheBuiltInListIsUsed)
{
    XApp one(XApp::Empty{});
    one.set_name(QStringLiteral("ab"));
    one.set_flagTerminal(true);
    std::vector<XApp> records;
    records.push_back(std::move(one));
    XAppManager::set_tree(listOf(std::move(records)));
    ASSERT_TRUE(XAppManager::save());
    const QByteArray good = fileBytes(m_path);
    // good is the whole saved file, and image is its uncompressed body after the 16-byte digest.
    const QByteArray image = qUncompress(good.mid(16));
    ASSERT_FALSE(image.isEmpty());

    std::vector<std::pair<QString, QByteArray>> damaged;
    // Every prefix of the file, from empty up to one byte short of the whole, is a damaged case.
    for (int n = 0; n < good.size(); ++n)
        damaged.emplace_back(QStringLiteral("cut at %1").arg(n), good.left(n));
    // Every bit 0 is flipped at every byte position, the digest bytes included.
    for (int i = 0; i < good.size(); ++i) {
        QByteArray b = good;
        b[i] = char(b[i] ^ 0x01);
        damaged.emplace_back(QStringLiteral("flip %1").arg(i), b);
    }
    // A correct digest and compression around a different top-level type name.
    AppsImage foreign;
    foreign.longString(QStringLiteral("XOther"));
    foreign.stream() << qint32(0);
    damaged.emplace_back(QStringLiteral("another top-level type"), fileOf(foreign.bytes()));
    AppsImage huge;
    // A correctly wrapped list head whose count of 2^62 records has no records after it.
    listHead(huge, qint64(1) << 62);
    damaged.emplace_back(QStringLiteral("count 2^62"), fileOf(huge.bytes()));
    AppsImage plain;
    plain.longString(QStringLiteral("XTree"));
    plain.stream() << qint32(0);
    damaged.emplace_back(QStringLiteral("a tree without programs"), fileOf(plain.bytes()));

    for (const auto &row : damaged) {
        SCOPED_TRACE(row.first.toStdString());
        writeBytes(row.second);
        // The tree is emptied so that isBuiltIn can only pass after set_defaults has run.
        XAppManager::set_tree(qel::XTree());
        ASSERT_FALSE(XAppManager::load());
        XAppManager::set_defaults();
        EXPECT_TRUE(isBuiltIn());
        // A refused file is moved aside: exactly one copy named with an 8-digit and a 6-digit
        // group, holding the bytes as written, and nothing left at the list path.
        const QStringList aside = broken();
        ASSERT_EQ(aside.size(), 1);
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^sorvik-apps\\.bin\\.broken-\\d{8}-\\d{6}$")).match(aside[0]).hasMatch())
            << aside[0].toStdString();
        const QString asidePath = QFileInfo(m_path).absolutePath() + QLatin1Char('/') + aside[0];
        EXPECT_EQ(fileBytes(asidePath), row.second);
        EXPECT_FALSE(QFileInfo::exists(m_path));
        // Saves are synced to the disk: a few rows show that the next one is valid.
        if (row.first.startsWith(QStringLiteral("a")) || row.first == QStringLiteral("flip 30")) {
            ASSERT_TRUE(XAppManager::save());
            ASSERT_TRUE(XAppManager::load()) << "the next save is valid";
            EXPECT_TRUE(isBuiltIn());
        }
        // Clearing after each row keeps the count of set-aside copies at one for the next row.
        clean();
    }

    // Damage inside a well-packed image: every flip gives a list or a refusal, nothing else.
    for (int i = 0; i < image.size(); ++i) {
        SCOPED_TRACE(i);
        QByteArray b = image;
        // Flipping the top bit inside the image and rewrapping it with a fresh digest gets past
        // the digest check, so only the parser sees the damage.
        b[i] = char(b[i] ^ 0x80);
        writeBytes(fileOf(b));
        if (XAppManager::load()) {
            EXPECT_EQ(XAppManager::get_programs().size(), 1u);
        } else {
            EXPECT_EQ(broken().size(), 1);
        }
        clean();
    }
}

TEST_F(XAppManagerTest, RecordCountBeyondTheBytesIsRefusedBeforeRecordsAreMade)
{
    // Under AddressSanitizer records for this count would be an allocation
    // far beyond its limit, which ends the process.
    QByteArray body;
    {
        QDataStream s(&body, QIODevice::WriteOnly);
        // Two 32-bit zeros, eight bytes, far too few for any real record count.
        s << qint32(0) << qint32(0);
    }
    qel::XDataStream stream(body, XType_App::instance());
    qel::XVal value;
    kit::LogCapture log;
    // A count of 0xFFFFFFFF over the 8-byte body must be refused, leave value without data, and
    // log a line.
    EXPECT_FALSE(XType_App::instance().readTreeArray(stream, XType_App::str_XApp, value, 0xFFFFFFFFu));
    EXPECT_FALSE(value.hasData());
    EXPECT_TRUE(log.contains(QStringLiteral("XType_App::readTreeArray, records")));
}

TEST_F(XAppManagerTest, OutOfReachFilesAreNeverWrittenOver)
{
    // A folder of the file's name.
    ASSERT_TRUE(QDir().mkpath(m_path));
    kit::LogCapture log;
    // A folder at the path cannot be read, so load fails, save refuses to replace it, and the
    // folder remains.
    EXPECT_FALSE(XAppManager::load());
    XAppManager::set_defaults();
    EXPECT_TRUE(isBuiltIn());
    EXPECT_FALSE(XAppManager::save());
    EXPECT_TRUE(QFileInfo(m_path).isDir());
    EXPECT_TRUE(log.contains(QStringLiteral("cannot be read")));
    clean();

    // A file this user cannot read.
    const QByteArray secret("not a list, but the user's");
    writeBytes(secret);
    // The owner keeps only write access, so a user running without root cannot read the file.
    ASSERT_TRUE(QFile::setPermissions(m_path, QFileDevice::WriteOwner));
    // The other user reaches the folder and could write in it.
    const QString home = QDir(path()).absolutePath();
    // Opens each folder, from the file's own up to the temporary root, to every permission bit.
    // After that only the file's own mode keeps the other user out.
    for (QDir dir = QFileInfo(m_path).absoluteDir(); dir.absolutePath().startsWith(home); dir.cdUp()) {
        QFile::setPermissions(dir.absolutePath(), QFileDevice::Permissions(0x7777));
        if (dir.absolutePath() == home)
            break;
    }
    // The lambda runs in a child process without root. Return code 1 means load succeeded, 2 means
    // save succeeded, and 3 means a copy was set aside. Only 0 passes.
    const int result = kit::runWithoutRoot([this]() {
        if (XAppManager::load())
            return 1;
        XAppManager::set_defaults();
        if (XAppManager::save())
            return 2;
        return broken().isEmpty() ? 0 : 3;
    });
    EXPECT_EQ(result, 0);
    // Read access is given back only so that the test can compare the bytes with what it wrote.
    ASSERT_TRUE(QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(fileBytes(m_path), secret);
}

TEST_F(XAppManagerTest, ThousandRecordsRoundTrip)
{
    std::vector<XApp> records;
    for (int i = 0; i < 1000; ++i) {
        XApp app(XApp::Empty{});
        app.set_name(QStringLiteral("p%1").arg(i));
        // Even indexes are enabled, so record 998 is enabled and record 999 is not.
        app.set_flagEnabled(i % 2 == 0);
        records.push_back(std::move(app));
    }
    XAppManager::set_tree(listOf(std::move(records)));
    ASSERT_TRUE(XAppManager::save());
    XAppManager::set_defaults();
    ASSERT_TRUE(XAppManager::load());
    const std::vector<XApp *> apps = XAppManager::get_programs();
    ASSERT_EQ(apps.size(), 1000u);
    EXPECT_TRUE(apps[999]->is_name(QStringLiteral("p999")));
    EXPECT_FALSE(apps[999]->is_flagEnabled());
    EXPECT_TRUE(apps[998]->is_flagEnabled());
}
