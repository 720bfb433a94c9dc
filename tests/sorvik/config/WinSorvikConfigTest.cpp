/*
 * Checks WinSorvikConfig's defaults, its write to and read from a qel::XNode, and the text helpers
 * for the extension set and the filter folders. Each test creates its own config, and usually its
 * own node, then compares fields or logged lines. The ConfigEnv fixture clears HOMEDRIVE and
 * HOMEPATH before each test and puts back what was there after, because the default start folder
 * is built from them. Reading an empty node, reading out-of-range values and printing are each
 * pinned to exact values and log texts.
 */
#include "config/WinSorvikConfig.h"

#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "qel/Logger.h"
#include "qel/XNode.h"

#include <QDir>

#include <gtest/gtest.h>

#include <memory>

using sorvik::WinSorvikConfig;

namespace {

// Each call gives a new node of type "Config", so attributes set in one case or loop row never
// reach another.
std::unique_ptr<qel::XNode> newNode()
{
    auto node = std::make_unique<qel::XNode>();
    node->setType(QStringLiteral("Config"));
    return node;
}

// The environment that the defaults read, restored afterwards.
class ConfigEnv : public ::testing::Test
{
protected:
    // With both variables unset the constructor's start folder must equal QDir::homePath(), as
    // ConstructorValues expects; any value left by the runner's shell would change that result.
    void SetUp() override
    {
        m_drive = qgetenv("HOMEDRIVE");
        m_path = qgetenv("HOMEPATH");
        qunsetenv("HOMEDRIVE");
        qunsetenv("HOMEPATH");
    }
    void TearDown() override
    {
        restore("HOMEDRIVE", m_drive);
        restore("HOMEPATH", m_path);
    }
    // qgetenv gives a null array for a variable that was not set, so a null value is put back by
    // unsetting it; restoring it as an empty string would leave the variable defined.
    static void restore(const char *name, const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    QByteArray m_drive;
    QByteArray m_path;
};

} // namespace

// countThreads is checked only as a range from 1 to 8, not as one exact value; every other field
// has a fixed default.
TEST_F(ConfigEnv, ConstructorValues)
{
    const WinSorvikConfig c;
    EXPECT_TRUE(c.flagUseFilter);
    EXPECT_FALSE(c.flagTreeDirOnly);
    EXPECT_FALSE(c.flagTreeDateSize);
    EXPECT_TRUE(c.flagTreeMouseOverInfo);
    EXPECT_FALSE(c.flagDarkTheme);
    EXPECT_FALSE(c.flagStatusBar);
    EXPECT_FALSE(c.flagConfirmQuit);
    EXPECT_TRUE(c.flag_sk_read_only);
    EXPECT_EQ(c.li_pos, 1);
    EXPECT_TRUE(c.ext.empty());
    EXPECT_TRUE(c.filter.empty());
    EXPECT_GE(c.countThreads, 1u);
    EXPECT_LE(c.countThreads, 8u);
    EXPECT_EQ(c.filterBits, 32u);
    EXPECT_EQ(c.scope, 1u);
    EXPECT_TRUE(c.flagRegEx);
    EXPECT_EQ(c.fontSizeHexView, 14u);
    EXPECT_EQ(c.fontSize, 14u);
    EXPECT_TRUE(c.flagRuler);
    EXPECT_FALSE(c.flagAutoWrap);
    EXPECT_EQ(c.HotkeyCyclePreviews, 0x6000000u);
    EXPECT_TRUE(c.flagUseStartFolder);
    EXPECT_EQ(c.startFolder, QDir::homePath());
    EXPECT_FALSE(c.flagUseRootFolder);
    EXPECT_TRUE(c.root.isEmpty());
    EXPECT_TRUE(c.flagPropAutoLoad);
    EXPECT_EQ(c.max_file_size_auto_calc_checksums, 3u);
}

// The two variables are joined with nothing added between them: "/srv" plus "/users/ann" gives
// "/srv/users/ann".
TEST_F(ConfigEnv, StartFolderFromHomeDriveAndPath)
{
    qputenv("HOMEDRIVE", "/srv");
    qputenv("HOMEPATH", "/users/ann");
    EXPECT_EQ(WinSorvikConfig().startFolder, QStringLiteral("/srv/users/ann"));
}

// A node with no attributes does not give the constructor's values. flagUseStartFolder turns
// false, ext is filled with 72 extensions and filter takes the default folders. All other checked
// fields keep their fresh values.
TEST_F(ConfigEnv, EmptyNodeGivesConstructorValuesExceptThree)
{
    auto node = newNode();
    WinSorvikConfig read;
    read.fromNode(node.get());
    const WinSorvikConfig fresh;
    EXPECT_FALSE(read.flagUseStartFolder);
    // Splitting the comma-joined text counts the entries: 72 pieces means 72 extensions, with
    // "cpp" and "ts" each present once.
    EXPECT_EQ(read.ext_to_string(true).split(QLatin1Char(',')).size(), 72);
    EXPECT_EQ(read.ext.count(QStringLiteral("cpp")), 1u);
    EXPECT_EQ(read.ext.count(QStringLiteral("ts")), 1u);
    EXPECT_EQ(read.filter, WinSorvikConfig::default_filter_folders());
    // The default folders are looked up on the running system, so this line holds only where /proc
    // exists.
    EXPECT_FALSE(read.filter.empty()) << "/proc exists on Linux";
    EXPECT_EQ(read.countThreads, fresh.countThreads);
    EXPECT_EQ(read.HotkeyCyclePreviews, fresh.HotkeyCyclePreviews);
    EXPECT_EQ(read.startFolder, fresh.startFolder);
    EXPECT_EQ(read.li_pos, 1);
    EXPECT_EQ(read.fontSize, 14u);
    EXPECT_EQ(read.max_file_size_auto_calc_checksums, 3u);
    EXPECT_TRUE(read.flagUseFilter);
    EXPECT_TRUE(read.flag_sk_read_only);
}

// Every stored field gets a non-default value, including non-Latin paths and a 64-bit checksum
// limit, so a key lost on either the write or the read side shows up as a mismatch.
TEST_F(ConfigEnv, RoundTripOfEveryKey)
{
    WinSorvikConfig c;
    c.flagUseFilter = false;
    c.flagTreeDirOnly = true;
    c.flagTreeDateSize = true;
    c.flagTreeMouseOverInfo = false;
    c.flagDarkTheme = true;
    c.flagStatusBar = true;
    c.flagConfirmQuit = true;
    c.flag_sk_read_only = false;
    c.li_pos = 2;
    c.ext = {QStringLiteral("xml"), QStringLiteral("c")};
    c.filter = {QFileInfo(QStringLiteral("/tmp/Ордер")), QFileInfo(QStringLiteral("/var/漢字"))};
    c.countThreads = 64;
    c.filterBits = 7;
    c.scope = 2;
    c.flagRegEx = false;
    c.fontSizeHexView = 9;
    c.fontSize = 20;
    c.flagRuler = false;
    c.flagAutoWrap = true;
    c.HotkeyCyclePreviews = 100663296;
    c.flagUseStartFolder = true;
    c.startFolder = QStringLiteral("/home/ann/Документы");
    c.flagUseRootFolder = true;
    c.root = QStringLiteral("/data/根");
    c.flagPropAutoLoad = false;
    c.max_file_size_auto_calc_checksums = 0x500000007ull;

    auto node = newNode();
    c.toNode(node.get());
    // flagDarkTheme is never written, and ext is not an attribute of this node, so 24 attributes
    // remain.
    EXPECT_EQ(node->countAttributes(), 24u) << "24 keys on Config, ext on TextFiles";
    EXPECT_FALSE(node->hasAttribute(QStringLiteral("flagDarkTheme")));
    EXPECT_EQ(node->getString(QStringLiteral("HotkeyCyclePreviews"), QString()), QStringLiteral("100663296"));
    // 0x500000007 has 5 in its high 32 bits and 7 in its low 32 bits; only the 7 is written, and 7
    // is what comes back at the read.
    EXPECT_EQ(node->getString(QStringLiteral("max_file_size_auto_calc_checksums"), QString()), QStringLiteral("7"));
    // Path-like texts are stored as Base64 of their UTF-8 bytes, so "/data/根" is not stored as
    // readable text.
    EXPECT_EQ(node->getString(QStringLiteral("root"), QString()),
        QString::fromLatin1(QStringLiteral("/data/根").toUtf8().toBase64()));

    WinSorvikConfig r;
    r.ext.clear();
    r.fromNode(node.get());
    EXPECT_EQ(r.flagUseFilter, c.flagUseFilter);
    EXPECT_EQ(r.flagTreeDirOnly, c.flagTreeDirOnly);
    EXPECT_EQ(r.flagTreeDateSize, c.flagTreeDateSize);
    EXPECT_EQ(r.flagTreeMouseOverInfo, c.flagTreeMouseOverInfo);
    EXPECT_FALSE(r.flagDarkTheme) << "never stored";
    EXPECT_EQ(r.flagStatusBar, c.flagStatusBar);
    EXPECT_EQ(r.flagConfirmQuit, c.flagConfirmQuit);
    EXPECT_EQ(r.flag_sk_read_only, c.flag_sk_read_only);
    EXPECT_EQ(r.li_pos, 2);
    // The set comes back in alphabetical order, "c" before "xml", whatever order it was given in.
    EXPECT_EQ(r.ext_to_string(true), QStringLiteral("c,xml"));
    EXPECT_EQ(r.filter, c.filter);
    EXPECT_EQ(r.countThreads, 64u);
    EXPECT_EQ(r.filterBits, 7u);
    EXPECT_EQ(r.scope, 2u);
    EXPECT_EQ(r.flagRegEx, c.flagRegEx);
    EXPECT_EQ(r.fontSizeHexView, 9u);
    EXPECT_EQ(r.fontSize, 20u);
    EXPECT_EQ(r.flagRuler, c.flagRuler);
    EXPECT_EQ(r.flagAutoWrap, c.flagAutoWrap);
    EXPECT_EQ(r.HotkeyCyclePreviews, 100663296u);
    EXPECT_TRUE(r.flagUseStartFolder);
    EXPECT_EQ(r.startFolder, c.startFolder);
    EXPECT_TRUE(r.flagUseRootFolder);
    EXPECT_EQ(r.root, c.root);
    EXPECT_EQ(r.flagPropAutoLoad, c.flagPropAutoLoad);
    EXPECT_EQ(r.max_file_size_auto_calc_checksums, 7u) << "the low 32 bits";
}

// A stored 0 is kept as 0, but an absent li_pos reads as 1 even when the config held 2 before the
// read.
TEST_F(ConfigEnv, LiPosAbsentIsOne)
{
    auto node = newNode();
    node->setInt(QStringLiteral("li_pos"), 0);
    WinSorvikConfig c;
    c.li_pos = 2;
    c.fromNode(node.get());
    EXPECT_EQ(c.li_pos, 0);
    node->removeAttrib(QStringLiteral("li_pos"));
    c.fromNode(node.get());
    EXPECT_EQ(c.li_pos, 1);
}

// Rows: 0 and 65 lie outside 1 to 64, so each is set to 2 with exactly one error line. 1 and 64
// are the limits and are kept. "abc" does not parse, so it leaves the constructor's value and logs
// no such error.
TEST_F(ConfigEnv, ThreadCountHeldToItsRange)
{
    const struct
    {
        const char *stored;
        std::uint32_t expected;
        int errors;
    } rows[] = {{"0", 2, 1}, {"65", 2, 1}, {"1", 1, 0}, {"64", 64, 0}, {"abc", WinSorvikConfig().countThreads, 0}};
    for (const auto &row : rows) {
        // A new capture for each row keeps the error counts from adding up across rows.
        kit::LogCapture log;
        auto node = newNode();
        node->setString(QStringLiteral("countThreads"), QString::fromLatin1(row.stored));
        WinSorvikConfig c;
        c.fromNode(node.get());
        EXPECT_EQ(c.countThreads, row.expected) << row.stored;
        const QString line =
            QStringLiteral("WinSorvikConfig::fromNode, countThreads:%1, allowed range 1...64, set to 2").arg(row.stored);
        EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR).count(line), row.errors) << row.stored;
    }
}

// Commas and spaces both separate extensions, and empty pieces are dropped: "txt, ,xml" gives two
// entries.
TEST_F(ConfigEnv, ExtensionTexts)
{
    WinSorvikConfig c;
    EXPECT_TRUE(c.ext_from_string(QStringLiteral("txt, ,xml")));
    EXPECT_EQ(c.ext, sorvik::ExtensionSet({QStringLiteral("txt"), QStringLiteral("xml")}));
    EXPECT_TRUE(c.ext_from_string(QStringLiteral("xml c  txt")));
    EXPECT_EQ(c.ext_to_string(true), QStringLiteral("c,txt,xml"));

    kit::LogCapture log;
    // Text that contains only separators yields no extension, so the call returns false, logs an
    // error and leaves the old set in place.
    EXPECT_FALSE(c.ext_from_string(QStringLiteral(" , ")));
    EXPECT_EQ(c.ext_to_string(true), QStringLiteral("c,txt,xml")) << "unchanged";
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("WinSorvikConfig::ext_from_string, EMPTY")));
    c.ext.clear();
    EXPECT_EQ(c.ext_to_string(true), QString());
}

// One folder turns into its bare path with no separator; an empty list turns into an empty string.
TEST_F(ConfigEnv, FilterTextsAndDefaults)
{
    sorvik::FolderList one{QFileInfo(QStringLiteral("/opt"))};
    EXPECT_EQ(sorvik::filter_to_string(one), QStringLiteral("/opt"));
    EXPECT_EQ(sorvik::filter_to_string(sorvik::FolderList()), QString());

    for (const QFileInfo &folder : WinSorvikConfig::default_filter_folders()) {
        EXPECT_TRUE(folder.isDir());
        EXPECT_TRUE(QStringList({"/proc", "/sys", "/dev", "/run"}).contains(folder.absoluteFilePath()));
    }
    auto node = newNode();
    // A stored filter that parses to no folder, such as ";;", falls back to the default folders
    // and does not become an empty list.
    node->setBase64String(QStringLiteral("filter"), QStringLiteral("/opt"));
    WinSorvikConfig c;
    c.fromNode(node.get());
    EXPECT_EQ(c.filter, one);
    node->setBase64String(QStringLiteral("filter"), QStringLiteral(";;"));
    c.fromNode(node.get());
    EXPECT_EQ(c.filter, WinSorvikConfig::default_filter_folders());
}

// Hand-edited values never make the program unusable: kept as stored, said
// once, and held to their ranges where they are used.
TEST_F(ConfigEnv, BadValuesStayAndAreHeldWhereUsed)
{
    // Five bad values are stored, but only the four numbers add a warning; the bad Base64 start
    // folder adds none. Each xxxUsed() accessor clamps its field while the field keeps the stored
    // value: fontSize 0 is used as 6, fontSizeHexView 999999 as 64, scope 9 as 1 and li_pos -4 as
    // 1.
    auto node = newNode();
    node->setString(QStringLiteral("fontSize"), QStringLiteral("0"));
    node->setString(QStringLiteral("fontSizeHexView"), QStringLiteral("999999"));
    node->setString(QStringLiteral("scope"), QStringLiteral("9"));
    node->setString(QStringLiteral("li_pos"), QStringLiteral("-4"));
    node->setString(QStringLiteral("startFolder"), QStringLiteral("%%not base64%%"));
    kit::LogCapture log;
    WinSorvikConfig c;
    c.fromNode(node.get());
    EXPECT_EQ(c.fontSize, 0u);
    EXPECT_EQ(c.fontSizeUsed(), 6u);
    EXPECT_EQ(c.fontSizeHexView, 999999u);
    EXPECT_EQ(c.fontSizeHexViewUsed(), 64u);
    EXPECT_EQ(c.scope, 9u);
    EXPECT_EQ(c.scopeUsed(), 1u);
    EXPECT_EQ(c.li_pos, -4);
    EXPECT_EQ(c.li_posUsed(), 1);
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_WARNING).size(), 4);
    EXPECT_TRUE(log.contains(QStringLiteral("fontSize:0 outside 6...64, used as 6")));
    // Invalid Base64 decodes to whatever Qt makes of it; the record stays usable.
    c.toNode(node.get());
    WinSorvikConfig again;
    again.fromNode(node.get());
    // Whatever the bad Base64 decoded to is written out and read back unchanged, so a second read
    // gives the same start folder.
    EXPECT_EQ(again.startFolder, c.startFolder);
}

// print(2) puts the header at indentation 2, the fields at 6 and the filter entries at 10, and
// ends with an empty line at indentation 0, for 24 lines in total.
TEST_F(ConfigEnv, PrintListsTheRecord)
{
    WinSorvikConfig c;
    c.ext = {QStringLiteral("txt")};
    c.filter = {QFileInfo(QStringLiteral("/opt"))};
    c.countThreads = 3;
    kit::LogCapture log;
    c.print(2);
    // The captured lines are read only after sync() succeeds, so all 24 lines have arrived before
    // they are counted.
    ASSERT_TRUE(log.sync());
    const std::vector<kit::LogLine> lines = log.lines();
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[0].text, QStringLiteral("WinSorvikConfig"));
    EXPECT_EQ(lines[0].indentation, 2u);
    EXPECT_EQ(lines[1].text, QStringLiteral("countThreads:3"));
    EXPECT_EQ(lines[1].indentation, 6u);
    EXPECT_EQ(lines[2].text, QStringLiteral("ext:txt"));
    EXPECT_EQ(lines[3].text, QStringLiteral("filter[1]"));
    EXPECT_EQ(lines[4].text, QStringLiteral("/opt;"));
    EXPECT_EQ(lines[4].indentation, 10u);
    EXPECT_EQ(lines[6].text, QStringLiteral("li_pos:1"));
    EXPECT_EQ(lines[7].text, QStringLiteral("flagRuler:true"));
    EXPECT_EQ(lines[21].text, QStringLiteral("max size prop auto load:3"));
    EXPECT_TRUE(lines[22].text.startsWith(QStringLiteral("XTools::lang:")));
    EXPECT_EQ(lines[23].text, QString());
    EXPECT_EQ(lines[23].indentation, 0u);
}
