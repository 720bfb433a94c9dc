/*
 * Checks the qel::XMem memory block and its qel::XMemFile and qel::XByteArray relatives with
 * GoogleTest. Most tests are tables of rows: each row builds a block, runs one operation, and
 * compares the resulting bytes, size and error state. Two helpers turn a block or a file into a
 * QByteArray, so every check compares plain bytes. The XMemFiles fixture supplies a temporary
 * folder through writeFile and path, and the save tests read the target back after each row. Block
 * numbering is checked across copies, moves and eight threads, and one save into a read-only
 * folder runs in a child without root rights.
 */
#include "qel/XMem.h"
#include "qel/XMemFile.h"
#include "qel/XByteArray.h"

#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/TempDir.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QResource>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <thread>
#include <vector>

namespace {

// An empty block becomes an empty QByteArray without touching mem(), which a default block leaves
// null.
QByteArray bytesOf(const qel::XMem &m)
{
    return m.size() ? QByteArray(m.mem(), int(m.size())) : QByteArray();
}

// A file that cannot be opened yields the marker text, so a missing target never equals expected
// content, not even empty content.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

TEST(XMem, ConstructorsAndReAlloc)
{
    struct Row
    {
        const char *name;
        qel::XMem block;
        QByteArray want;
    };
    // Text constructors add a terminating zero byte, so "ab" becomes 3 bytes, while the QByteArray
    // constructor copies bytes as they are. The fill argument keeps only its low byte, so 0x141
    // fills with 0x41, 'A', and a negative fill gives zeros.
    const Row rows[] = {
        {"default", qel::XMem(), QByteArray()},
        {"size 0", qel::XMem(0, 7), QByteArray()},
        {"filled", qel::XMem(3, 65), QByteArray("AAA")},
        {"negative fill zeroes", qel::XMem(3, -5), QByteArray(3, '\0')},
        {"fill takes low byte", qel::XMem(2, 0x141), QByteArray("AA")},
        {"C text", qel::XMem("ab"), QByteArray("ab\0", 3)},
        {"QString as UTF-8", qel::XMem(QStringLiteral("\u00e4")), QByteArray("\xC3\xA4\0", 3)},
        {"std::string", qel::XMem(std::string("xy")), QByteArray("xy\0", 3)},
        {"QByteArray without terminator", qel::XMem(QByteArray("xy")), QByteArray("xy")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(bytesOf(row.block), row.want);
        EXPECT_EQ(row.block.size(), std::uint64_t(row.want.size()));
        EXPECT_EQ(row.block.isEmpty(), row.want.isEmpty());
    }
    EXPECT_EQ(qel::XMem().mem(), nullptr) << "a block that never held a byte has no storage";

    qel::XMem m(QByteArray("ab"));
    // Growing with fill -1 pads the new bytes with zeros: "ab" grown to 5 becomes a, b and three
    // zero bytes.
    m.reAlloc(5, -1);
    EXPECT_EQ(bytesOf(m), QByteArray("ab\0\0\0", 5));
    // A non-negative fill covers the whole block, not only new bytes, so resizing to the same size
    // 5 with fill 120 turns every byte into 'x'.
    m.reAlloc(5, 120);
    EXPECT_EQ(bytesOf(m), QByteArray("xxxxx"));
    qel::XMem n(QByteArray("ab"));
    n.reAlloc(1, -1);
    EXPECT_EQ(bytesOf(n), QByteArray("a"));
    n.reAlloc(4, -1);
    EXPECT_EQ(bytesOf(n), QByteArray("a\0\0\0", 4)) << "regrown bytes are zero, not the old ones";

    n.clear();
    EXPECT_TRUE(n.isEmpty());
    EXPECT_NE(n.mem(), nullptr) << "clear keeps the storage";
}

TEST(XMem, StringsAndAppends)
{
    qel::XMem m;
    // setString stores the terminator too, so size is 4 for "abc", while stringLen counts only the
    // 3 bytes before the zero.
    EXPECT_TRUE(m.setString("abc"));
    EXPECT_EQ(m.size(), 4u);
    EXPECT_EQ(m.mem()[3], '\0');
    EXPECT_EQ(m.get_string(), "abc");
    EXPECT_EQ(m.stringLen(), 3u);

    // An empty text still takes one byte, the terminator, whereas a null pointer leaves the block
    // empty.
    m.setString("");
    EXPECT_EQ(bytesOf(m), QByteArray(1, '\0'));

    m.setString(static_cast<const char *>(nullptr));
    EXPECT_TRUE(m.isEmpty());

    qel::XMem a;
    a.append_string(QStringLiteral("\u00e4"));
    EXPECT_EQ(bytesOf(a), QByteArray("\x02\0\0\0\0\0\0\0\xC3\xA4", 10));

    qel::XMem self(QByteArray("abcd"));
    self.append_raw_data(self.mem() + 1, 3); // the source lies inside the block that grows
    EXPECT_EQ(bytesOf(self), QByteArray("abcdbcd"));

    qel::XMem unterminated(QByteArray("abc"));
    // The capture must exist before the call to record its message. Three bytes without a zero
    // make the search want 4, giving the logged 4 > 3 and a result of 0.
    kit::LogCapture log;
    EXPECT_EQ(unterminated.stringLen(), 0u) << "the search stays inside the block";
    EXPECT_TRUE(log.hasText(
        QStringLiteral("XMem::stringLen - len is string len is bigger than capacity, return 0 now. 4 > 3")));
    EXPECT_EQ(qel::XMem().stringLen(), 0u);

    qel::XMem assigned;
    // Assigning a QString stores a terminator like setString does; assigning a QByteArray copies
    // the bytes alone.
    assigned = QStringLiteral("q");
    EXPECT_EQ(bytesOf(assigned), QByteArray("q\0", 2));
    assigned = QByteArray("raw");
    EXPECT_EQ(bytesOf(assigned), QByteArray("raw"));
}

TEST(XMem, StringArrayLayoutByteForByte)
{
    qel::XMem m;
    // The 25 bytes are 8 + 8 + 1 + 8: the count, the first length, the single text byte, then the
    // second length. The null text reads back as an empty string.
    m.set_string_array({QStringLiteral("a"), QString()});
    const QByteArray want = QByteArray::fromHex("0200000000000000"
                                                "0100000000000000"
                                                "61"
                                                "0000000000000000");
    EXPECT_EQ(m.size(), 25u);
    EXPECT_EQ(bytesOf(m), want);
    const std::vector<QString> back = m.get_string_array();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0], "a");
    EXPECT_EQ(back[1], "");

    qel::XMem none;
    // An empty list still writes the 8-byte count, all zeros, and reads back as no texts.
    none.set_string_array({});
    EXPECT_EQ(bytesOf(none), QByteArray(8, '\0'));
    EXPECT_TRUE(none.get_string_array().empty());

    // A round trip with multi-byte UTF-8 texts, whose stored byte lengths differ from their
    // character counts.
    const std::vector<QString> texts = {QStringLiteral("Отчёт"), QStringLiteral("报告"), QStringLiteral("plain")};
    qel::XMem round;
    round.set_string_array(texts);
    EXPECT_EQ(round.get_string_array(), texts);
}

TEST(XMem, DamagedStringArraysStayInsideTheBlock)
{
    struct Row
    {
        const char *name;
        QByteArray bytes;
        std::vector<QString> want;
    };
    // Each damaged input yields only the texts that lie fully inside the block. Parsing stops at
    // the first count, length or text that does not fit and keeps the texts read before it. For
    // example, "count beyond the texts" claims five but returns just "a".
    const Row rows[] = {
        {"empty", QByteArray(), {}},
        {"short count", QByteArray("\x01\0\0", 3), {}},
        {"negative count", QByteArray::fromHex("FFFFFFFFFFFFFFFF"), {}},
        {"count beyond the texts", QByteArray::fromHex("0500000000000000" "0100000000000000" "61"), {"a"}},
        {"length beyond the end", QByteArray::fromHex("0100000000000000" "FF00000000000000" "6162"), {}},
        {"negative length", QByteArray::fromHex("0100000000000000" "FFFFFFFFFFFFFFFF" "6162"), {}},
        {"huge length", QByteArray::fromHex("0200000000000000" "0100000000000000" "61" "00000000FFFFFF7F"), {"a"}},
        {"cut length field", QByteArray::fromHex("0200000000000000" "0100000000000000" "61" "0100"), {"a"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Exactly sized storage so AddressSanitizer sees a read past the end.
        const qel::XMem m(row.bytes);
        EXPECT_EQ(m.get_string_array(), row.want);
    }
}

TEST(XMem, BlockNumbers)
{
    // Every block gets a number at construction, so two fresh blocks must differ.
    qel::XMem a;
    const qel::XMem b;
    EXPECT_NE(a.getCounterMemBlock(), b.getCounterMemBlock());

    const qel::XMem copied(a);
    EXPECT_NE(copied.getCounterMemBlock(), a.getCounterMemBlock()) << "a copy gets a new number";

    // The number is taken before the move to show that the target inherits it. The source keeps
    // the same number but loses its bytes and its error word.
    const std::uint32_t number = a.getCounterMemBlock();
    a.setString("abc");
    a.setQelError(qel::QEL_ERROR_EOF);
    qel::XMem moved(std::move(a));
    EXPECT_EQ(moved.getCounterMemBlock(), number) << "a move keeps it";
    EXPECT_TRUE(moved.isQelEOF());
    EXPECT_EQ(moved.get_string(), "abc");
    EXPECT_TRUE(a.isEmpty());
    EXPECT_TRUE(a.isOK());
    EXPECT_EQ(a.getCounterMemBlock(), number);

    // copy() hands the source's number to the copy and gives the source a fresh one, the reverse
    // of the copy constructor.
    const qel::XMem viaCopy = moved.copy();
    EXPECT_EQ(viaCopy.getCounterMemBlock(), number);
    EXPECT_NE(moved.getCounterMemBlock(), number) << "copy() renumbers the source";
    EXPECT_EQ(viaCopy.get_string(), "abc");

    qel::XMem assigned;
    const std::uint32_t before = assigned.getCounterMemBlock();
    // Copy assignment draws a fresh number that matches neither the target's old number nor the
    // source's.
    assigned = moved;
    EXPECT_NE(assigned.getCounterMemBlock(), before);
    EXPECT_NE(assigned.getCounterMemBlock(), moved.getCounterMemBlock());

    // XMemFile copies keep the number, unlike XMem copies.
    const qel::XMemFile file(QByteArray("x"));
    const qel::XMemFile fileCopy(file);
    EXPECT_EQ(fileCopy.getCounterMemBlock(), file.getCounterMemBlock()) << "memory files copy the number";
}

TEST(XMem, ThreadsGetDistinctNumbers)
{
    // 8 threads of 2000 blocks each yield 16000 numbers. The set must hold all 16000, so no number
    // is handed out twice across threads.
    constexpr int kThreads = 8;
    constexpr int kBlocks = 2000;
    std::vector<std::vector<std::uint32_t>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // Each thread writes only its own inner vector. The outer vector is sized before the
        // threads start, so it never reallocates while they run.
        threads.emplace_back([&seen, t] {
            for (int i = 0; i < kBlocks; ++i)
                seen[t].push_back(qel::XMem().getCounterMemBlock());
        });
    }
    for (std::thread &t : threads)
        t.join();
    std::set<std::uint32_t> all;
    for (const auto &numbers : seen)
        all.insert(numbers.begin(), numbers.end());
    EXPECT_EQ(all.size(), std::size_t(kThreads * kBlocks));
}

TEST(XMem, CharAccessAndConversions)
{
    qel::XMem m(QByteArray("ab"));
    char c = 'z';
    // An index equal to size is out of range: it leaves c unchanged and sets
    // QEL_ERROR_OUT_OF_RANGE.
    EXPECT_TRUE(m.charAtPos(c, 1));
    EXPECT_EQ(c, 'b');
    c = 'z';
    EXPECT_FALSE(m.charAtPos(c, 2));
    EXPECT_EQ(c, 'z');
    EXPECT_EQ(m.getQelError(), qel::QEL_ERROR_OUT_OF_RANGE);
    EXPECT_FALSE(bool(m)) << "an error word makes the block false";
    // The error word stays set until clearError, and operator bool follows it.
    m.clearError();
    EXPECT_TRUE(bool(m));
    EXPECT_TRUE(m.setCharAtPos('q', 0));
    EXPECT_EQ(bytesOf(m), QByteArray("qb"));
    EXPECT_FALSE(m.setCharAtPos('q', 2));

    // A block without storage answers QEL_ERROR_NOT_INITIALIZED rather than out of range.
    qel::XMem empty;
    EXPECT_FALSE(empty.charAtPos(c, 0));
    EXPECT_EQ(empty.getQelError(), qel::QEL_ERROR_NOT_INITIALIZED);
    EXPECT_FALSE(empty.setCharAtPos('x', 0));

    // createByteArray returns an empty array both for null storage and for storage cleared to
    // length 0, and logs a different text for each case.
    kit::LogCapture log;
    EXPECT_TRUE(qel::XMem().createByteArray().isEmpty());
    EXPECT_TRUE(log.hasText(QStringLiteral("XMem::createByteArray, mem() == nullptr")));
    qel::XMem cleared(QByteArray("x"));
    cleared.clear();
    EXPECT_TRUE(cleared.createByteArray().isEmpty());
    EXPECT_TRUE(log.hasText(QStringLiteral("XMem::createByteArray, length() == 0")));
    EXPECT_EQ(QByteArray(m.createByteArray()), QByteArray("qb"));
}

// The fixture supplies path and writeFile for a temporary folder; the empty subclass only names
// the suite.
class XMemFiles : public kit::TempDirTest
{
};

TEST_F(XMemFiles, LoadErrorTable)
{
    const QString four = writeFile(QStringLiteral("four.bin"), QByteArray("1234"));
    const QString hundred = writeFile(QStringLiteral("hundred.bin"), QByteArray(100, 'h'));
    const QString empty = writeFile(QStringLiteral("empty.bin"), QByteArray());
    const QString missing = path(QStringLiteral("missing.bin"));

    struct Row
    {
        const char *name;
        std::function<bool(qel::XMem &)> load;
        bool ok;
        QByteArray content;
        std::uint16_t qelError;
        int errnoValue;
    };
    // A part size larger than the file, or 0, loads the whole file. On an empty file, loadFromFile
    // fails with the block emptied and no error word, while loadMem keeps the old bytes and sets
    // QEL_ERROR_CANNOT_READ_RESOURCE. For a missing file, loadMem leaves errno ENOENT instead of a
    // qel error. loadFromFileAsString adds a terminator.
    const Row rows[] = {
        {"part larger than file", [&](qel::XMem &m) { return m.loadFromFile(four, 10); }, true, "1234", 0, 0},
        {"part of a file", [&](qel::XMem &m) { return m.loadFromFile(hundred, 10); }, true, QByteArray(10, 'h'), 0, 0},
        {"whole", [&](qel::XMem &m) { return m.loadFromFile(four, 0); }, true, "1234", 0, 0},
        {"empty file", [&](qel::XMem &m) { return m.loadFromFile(empty, 0); }, false, QByteArray(), 0, 0},
        {"missing", [&](qel::XMem &m) { return m.loadFromFile(missing, 0); }, false, "keep",
         qel::QEL_ERROR_CANNOT_READ_RESOURCE, 0},
        {"resource missing", [&](qel::XMem &m) { return m.loadMem(QStringLiteral(":/no/such")); }, false, "keep",
         qel::QEL_ERROR_CANNOT_READ_RESOURCE, 0},
        {"loadMem whole", [&](qel::XMem &m) { return m.loadMem(four); }, true, "1234", 0, 0},
        {"loadMem empty", [&](qel::XMem &m) { return m.loadMem(empty); }, false, "keep",
         qel::QEL_ERROR_CANNOT_READ_RESOURCE, 0},
        {"loadMem missing keeps errno", [&](qel::XMem &m) { return m.loadMem(missing); }, false, "keep", 0, ENOENT},
        {"as string", [&](qel::XMem &m) { return m.loadFromFileAsString(four); }, true, QByteArray("1234\0", 5), 0,
         0},
    };
    kit::LogCapture log;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from the bytes "keep", so a failing load shows whether it kept or
        // replaced the old content.
        qel::XMem m(QByteArray("keep"));
        EXPECT_EQ(row.load(m), row.ok);
        EXPECT_EQ(bytesOf(m), row.content);
        // Each row checks one kind of error, tried in order: the qel error, then errno, otherwise
        // the block must be clean.
        if (row.qelError)
            EXPECT_EQ(m.getQelError(), row.qelError);
        else if (row.errnoValue)
            EXPECT_EQ(m.getErrno(), row.errnoValue);
        else
            EXPECT_TRUE(m.isOK());
    }
    // The log is read once after all rows, so each message may come from any row. The last message
    // traces the four-byte file loaded with part size 10.
    const QStringList texts = log.texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("XMem::loadFromFile, cannot open file '%1' for reading").arg(missing)));
    EXPECT_TRUE(texts.contains(
        QStringLiteral("XMem::loadFromFile, cannot open file '%1' for reading, file is empty - 0 bytes").arg(empty)));
    EXPECT_TRUE(texts.contains(QStringLiteral("XMem::loadFromFile, # s:'%1', szPart:10").arg(four)));
}

TEST_F(XMemFiles, SaveErrorTableKeepsTheOldFile)
{
    const QString target = writeFile(QStringLiteral("keep.bin"), QByteArray("old"));
    struct Row
    {
        const char *name;
        std::function<bool(qel::XMem &)> save;
        QByteArray block;
        bool ok;
        QByteArray fileAfter;
        std::uint16_t qelError;
    };
    // The rows share one target and run in order, so fileAfter is whatever the last successful
    // save left. That is "old" for the three refused saves, then "ab", "abcd" and "xyz". The
    // failed save into a missing folder must leave "xyz".
    const Row rows[] = {
        {"saveToFile part too big", [&](qel::XMem &m) { return m.saveToFile(target, 10); }, "abcd", false, "old",
         qel::QEL_ERROR_OUT_OF_RANGE},
        {"saveToFile empty block", [&](qel::XMem &m) { return m.saveToFile(target, 0); }, QByteArray(), false, "old",
         qel::QEL_ERROR_NOT_INITIALIZED},
        {"saveMem empty block", [&](qel::XMem &m) { return m.saveMem(target); }, QByteArray(), false, "old",
         qel::QEL_ERROR_NOT_INITIALIZED},
        {"saveToFile part", [&](qel::XMem &m) { return m.saveToFile(target, 2); }, "abcd", true, "ab", 0},
        {"saveToFile whole", [&](qel::XMem &m) { return m.saveToFile(target, 0); }, "abcd", true, "abcd", 0},
        {"saveMem whole", [&](qel::XMem &m) { return m.saveMem(target); }, "xyz", true, "xyz", 0},
        {"saveMem into a missing folder", [&](qel::XMem &m) { return m.saveMem(path("no/dir/f")); }, "q", false,
         "xyz", qel::QEL_ERROR_CANNOT_READ_RESOURCE},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        qel::XMem m(row.block);
        EXPECT_EQ(row.save(m), row.ok);
        EXPECT_EQ(readFile(target), row.fileAfter);
        if (row.qelError)
            EXPECT_EQ(m.getQelError(), row.qelError);
        else
            EXPECT_TRUE(m.isOK());
    }
}

TEST_F(XMemFiles, UnwritableFolderFailsAndKeepsTheOldFile)
{
    // A save whose temporary file cannot be made (a read-only folder) fails
    // before the target is touched; checked without root rights.
    QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                      QFileDevice::ExeOther);
    const QString folder = path(QStringLiteral("ro"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = writeFile(QStringLiteral("ro/t.bin"), QByteArray("old"));
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                      QFileDevice::WriteOther);
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther);
    // The child answers 1 if either save succeeded, 2 if the target no longer holds "old", and 0
    // when both saves failed and the file is intact.
    const int rc = kit::runWithoutRoot([&] {
        qel::XMem m(QByteArray("new"));
        const bool saved = m.saveMem(target) || m.saveToFile(target, 0);
        return saved ? 1 : (readFile(target) == "old" ? 0 : 2);
    });
    // Owner write permission comes back so the folder's contents can be removed afterwards.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(rc, 0);
}

TEST_F(XMemFiles, CompiledInResourcesLoad)
{
    // A resource file made here with Qt's resource compiler, registered at run time.
    writeFile(QStringLiteral("res/four.bin"), QByteArray("1234"));
    // The qrc lists four.bin under the prefix /memtest, so once registered at the root it is read
    // as :/memtest/four.bin.
    writeFile(QStringLiteral("res/t.qrc"),
              QByteArray("<RCC><qresource prefix=\"/memtest\"><file>four.bin</file></qresource></RCC>"));
    const QString rccFile = path(QStringLiteral("t.rcc"));
    QProcess rcc;
    rcc.setWorkingDirectory(path(QStringLiteral("res")));
    rcc.start(QStringLiteral("rcc"), {QStringLiteral("--binary"), QStringLiteral("t.qrc"), QStringLiteral("-o"), rccFile});
    // A missing rcc, a hang or a failed build skips the test instead of failing it.
    if (!rcc.waitForFinished(kit::kHangGuardMs) || rcc.exitCode() != 0)
        GTEST_SKIP() << "Qt's resource compiler is not available";
    ASSERT_TRUE(QResource::registerResource(rccFile, QStringLiteral("/")));
    const QString name = QStringLiteral(":/memtest/four.bin");

    qel::XMem a;
    EXPECT_TRUE(a.loadMem(name));
    EXPECT_EQ(bytesOf(a), QByteArray("1234"));
    qel::XMem b;
    // loadFromFile reads part of a resource the same way it reads part of a file: 2 of the 4
    // bytes.
    EXPECT_TRUE(b.loadFromFile(name, 2));
    EXPECT_EQ(bytesOf(b), QByteArray("12"));
    EXPECT_EQ(qel::XMemFile::fromFile(name), "1234");

    qel::XByteArray c;
    EXPECT_TRUE(c.loadFromFile(name, 3));
    EXPECT_EQ(QByteArray(c), QByteArray("123"));
    // XByteArray refuses a part larger than the resource with QEL_ERROR_NUMBER_TOO_BIG and keeps
    // its old bytes, whereas XMem loads the whole file when the part is too large.
    qel::XByteArray d(QByteArray("keep"));
    EXPECT_FALSE(d.loadFromFile(name, 5));
    EXPECT_EQ(d.getQelError(), qel::QEL_ERROR_NUMBER_TOO_BIG);
    EXPECT_EQ(QByteArray(d), QByteArray("keep"));
    // Unregistering with the same file and root undoes the mapping made above.
    EXPECT_TRUE(QResource::unregisterResource(rccFile, QStringLiteral("/")));
}

TEST_F(XMemFiles, NonAsciiNamesLoadAndSave)
{
    // Each name goes through both save calls and both load calls, so all four are exercised with
    // non-ASCII paths.
    for (const QString &name : {QStringLiteral("Отчёт.bin"), QStringLiteral("报告.bin")}) {
        SCOPED_TRACE(name.toStdString());
        qel::XMem out(QByteArray("payload"));
        ASSERT_TRUE(out.saveToFile(path(name), 0));
        qel::XMem in;
        ASSERT_TRUE(in.loadMem(path(name)));
        EXPECT_EQ(bytesOf(in), QByteArray("payload"));
        ASSERT_TRUE(out.saveMem(path(name)));
        qel::XMem again;
        ASSERT_TRUE(again.loadFromFile(path(name), 0));
        EXPECT_EQ(bytesOf(again), QByteArray("payload"));
    }
}

TEST_F(XMemFiles, MemoryFileReadsTexts)
{
    const QString abc = writeFile(QStringLiteral("abc.txt"), QByteArray("abc"));
    // fromFile decodes the file as UTF-8 into a QString, as the mixed-script text shows, and also
    // accepts a QFileInfo.
    EXPECT_EQ(qel::XMemFile::fromFile(abc), "abc");
    EXPECT_EQ(qel::XMemFile::fromFile(QFileInfo(abc)).size(), 3);
    const QString utf = writeFile(QStringLiteral("Отчёт.txt"), QStringLiteral("Grüße 报告").toUtf8());
    EXPECT_EQ(qel::XMemFile::fromFile(utf), QStringLiteral("Grüße 报告"));

    const QString empty = writeFile(QStringLiteral("empty.txt"), QByteArray());
    const QString missing = path(QStringLiteral("missing.txt"));
    kit::LogCapture log;
    // Empty and missing files both give an empty string, each logged with its path.
    EXPECT_TRUE(qel::XMemFile::fromFile(empty).isEmpty());
    EXPECT_TRUE(qel::XMemFile::fromFile(missing).isEmpty());
    const QStringList texts = log.texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("XMemFile::load, cannot load <<<%1>>>, return empty QString").arg(empty)));
    EXPECT_TRUE(
        texts.contains(QStringLiteral("XMemFile::load, cannot load <<<%1>>>, return empty QString").arg(missing)));

    qel::XMemFile file;
    // A part size of 2 reads just "ab" of the three bytes.
    EXPECT_TRUE(file.loadFromFile(abc, 2));
    EXPECT_EQ(file.asString(), "ab");
    // A failed load leaves the error word set on the memory file and logs a message naming the
    // path.
    EXPECT_FALSE(file.loadFromFile(missing, 0));
    EXPECT_EQ(file.getQelError(), qel::QEL_ERROR_CANNOT_READ_RESOURCE);
    EXPECT_TRUE(log.hasText(QStringLiteral("XFileMem::loadFromFile, cannot open file '%1' for reading").arg(missing)));

    // A moved-from memory file is empty and clean. Move assignment and copy assignment both carry
    // the text, and copy assignment also carries the block number.
    qel::XMemFile moved(std::move(file));
    EXPECT_EQ(moved.asString(), "ab");
    EXPECT_TRUE(file.isEmpty());
    EXPECT_TRUE(file.isOK());
    qel::XMemFile target;
    target = std::move(moved);
    EXPECT_EQ(target.asString(), "ab");
    qel::XMemFile copy;
    copy = target;
    EXPECT_EQ(copy.asString(), "ab");
    EXPECT_EQ(copy.getCounterMemBlock(), target.getCounterMemBlock());
}

} // namespace
