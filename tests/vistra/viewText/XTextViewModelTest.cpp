/*
 * Unit tests for the text view models: each test builds a model from a string, a temporary file, a
 * sparse file, a symlink or a FIFO, then checks its rows, byte positions, paragraphs, extracted
 * text and log lines against expected values. TextModelFile writes bytes under a temporary
 * directory and opens them as a file model, and fromString wraps a model built from text. Both
 * hand back unique_ptrs because the factory functions return raw pointers. plainScan is a linear
 * reference that logicalRow is compared against. reset(width) rebuilds the rows for a wrap width,
 * so each row check runs only after reset has been asserted to succeed.
 */
#include "kit/BigFile.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"

#include "qel/XLineIndexControl.h"
#include "qel/vistra/XTextViewModel_File.h"
#include "qel/vistra/XTextViewModel_Generated.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using qel::XLineInfo;
using qel::viewText::XTextViewModel_File;
using qel::viewText::XTextViewModel_Generated;

namespace {

// Fixture that adds open(), which writes the bytes to a file in the temporary directory and opens
// that file as a model.
class TextModelFile : public kit::TempDirTest
{
protected:
    std::unique_ptr<XTextViewModel_File> open(const QString &relative, const QByteArray &bytes)
    {
        // Takes ownership of the raw pointer from openFile; a failed open gives an empty
        // unique_ptr, so callers assert it before use.
        return std::unique_ptr<XTextViewModel_File>(XTextViewModel_File::openFile(writeFile(relative, bytes)));
    }
};

std::unique_ptr<XTextViewModel_File> fromString(const QString &text)
{
    // A model built from text in memory; it still reports isFileModel() true and ignores
    // get_text's limit, as the tests below check.
    return std::unique_ptr<XTextViewModel_File>(XTextViewModel_File::fromString(text));
}

// The first row whose closed range holds pos, by walking every row.
int plainScan(const XTextViewModel_File &model, std::uint64_t pos)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        const XLineInfo &li = model.lineInfoAt(unsigned(row));
        // The range is closed, so pos == posMemory + len still matches and a joint between two
        // rows goes to the earlier one. For example, a row at 4 with len 4 takes positions 4
        // through 8.
        if (std::uint64_t(li.posMemory) <= pos && pos <= std::uint64_t(li.posMemory) + li.len)
            return row;
    }
    // Reached past the last row's end, or at once on a model with no rows.
    return -1;
}

TEST(TextModel, EmptyModelAnswersNothing)
{
    const auto model = fromString(QString());
    EXPECT_TRUE(model->isFileModel());
    EXPECT_EQ(model->rowCount(), 0);
    // A model with no text reports -1 bytes, not 0.
    EXPECT_EQ(model->bytesCount(), -1);
    EXPECT_EQ(model->countRealLines(), 0);
    // A position far past any text, here 2^40, also gives -1.
    for (std::uint64_t pos : {std::uint64_t(0), std::uint64_t(1), std::uint64_t(1) << 40})
        EXPECT_EQ(model->logicalRow(pos), -1);
    const XLineInfo &empty = model->lineInfoFromRamPos(0);
    // Every position maps to one shared empty line info, so the addresses returned for 0 and 7 are
    // equal.
    EXPECT_EQ(&empty, &model->lineInfoFromRamPos(7));
    EXPECT_EQ(empty.len, 0u);
    EXPECT_EQ(empty.posMemory, 0);
    EXPECT_TRUE(model->paragraphLineInfosAt(0).empty());
}

// Rows of a wrapped line touch: the shared position belongs to the earlier row.
TEST(TextModel, BoundaryPositionBelongsToTheEarlierRow)
{
    const auto model = fromString(QStringLiteral("abc def ghi"));
    ASSERT_TRUE(model->reset(4));
    // At width 4 the text wraps into three rows, with the space kept at the end of the first two.
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->stringAtRow(0), "abc ");
    EXPECT_EQ(model->stringAtRow(1), "def ");
    EXPECT_EQ(model->stringAtRow(2), "ghi");
    const struct
    {
        std::uint64_t pos;
        int row;
    } rows[] = {{0, 0}, {3, 0}, {4, 0}, {5, 1}, {8, 1}, {9, 2}, {11, 2}, {12, -1}, {1000, -1}};
    for (const auto &r : rows) {
        EXPECT_EQ(model->logicalRow(r.pos), r.row) << r.pos;
        if (r.row >= 0) {
            // For a found row, lineInfoFromRamPos returns the very object lineInfoAt returns, not
            // a copy.
            EXPECT_EQ(&model->lineInfoFromRamPos(r.pos), &model->lineInfoAt(unsigned(r.row)));
        }
    }
    EXPECT_EQ(model->bytesCount(), 11);
    // Wrapping adds rows but no physical lines.
    EXPECT_EQ(model->countRealLines(), 1);
    // midString takes a start and an end byte: 4 to 7 gives "def" without the trailing space.
    EXPECT_EQ(model->midString(4, 7), "def");
}

// Every byte of a random text, with empty lines, CR LF and wrapped lines.
TEST(TextModel, LogicalRowEqualsThePlainScan)
{
    // A fixed seed, so a failure comes back with the same text.
    std::mt19937 rng(7);
    QString text;
    // The pieces mix LF, CR LF, empty lines and multi-byte UTF-8 characters.
    const char *pieces[] = {"\n", "\r\n", "word ", "x", "\n\n", "\xc3\xa4", "long-", "\xe2\x82\xac "};
    for (int i = 0; i < 800; ++i)
        text += QString::fromUtf8(pieces[rng() % 8]);
    const auto model = fromString(text);
    // 65536 leaves the lines unwrapped; 7 forces many wrap joints.
    for (unsigned wrap : {65536u, 7u}) {
        ASSERT_TRUE(model->reset(wrap));
        const std::uint64_t size = std::uint64_t(text.toUtf8().size());
        // Runs up to three bytes past the end so the -1 answers are compared too.
        for (std::uint64_t pos = 0; pos < size + 3; ++pos)
            ASSERT_EQ(model->logicalRow(pos), plainScan(*model, pos)) << "pos " << pos << " wrap " << wrap;
        EXPECT_EQ(model->logicalRow(size + 1), -1);
    }
}

TEST(TextModel, ParagraphOfAWrappedLine)
{
    const auto model = fromString(QStringLiteral("aaaa bbbb cccc dddd\nxy\n"));
    // The 19-byte first line wraps at width 5 into four rows, and "xy" is the fifth.
    ASSERT_TRUE(model->reset(5));
    ASSERT_EQ(model->rowCount(), 5);
    for (unsigned row = 0; row < 4; ++row) {
        // Any row of the wrapped line yields all four of its rows, in order, as pointers into the
        // model.
        const std::vector<const XLineInfo *> rows = model->paragraphLineInfosAt(row);
        ASSERT_EQ(rows.size(), 4u) << row;
        for (unsigned k = 0; k < 4; ++k)
            EXPECT_EQ(rows[k], &model->lineInfoAt(k));
    }
    ASSERT_EQ(model->paragraphLineInfosAt(4).size(), 1u);
    // index goes in as an offset within the row and comes back as an offset within the paragraph.
    // Offset 5 in row 2, which starts at byte 10, becomes 15.
    int index = 5;
    EXPECT_EQ(model->paragraphAtRow(2, model->lineInfoAt(2), index), "aaaa bbbb cccc dddd");
    EXPECT_EQ(index, 15);
    index = 1;
    // "xy" is a paragraph of one row, so its offset stays 1.
    EXPECT_EQ(model->paragraphAtRow(4, model->lineInfoAt(4), index), "xy");
    EXPECT_EQ(index, 1);
    EXPECT_EQ(model->file_to_screen(3), 0);
    EXPECT_EQ(model->file_to_screen(4), 1);
    EXPECT_EQ(model->countRealLines(), 2);
}

TEST_F(TextModelFile, PhysicalLinesAgreeWithWc)
{
    const QByteArray longLine = QByteArray(200000, 'q');
    const struct
    {
        const char *name;
        QByteArray bytes;
        int extra; // lines wc -l does not count (no final line feed)
    } rows[] = {
        {"final-lf", "one\ntwo\nthree\n", 0},
        {"no-final-lf", "one\ntwo\nthree", 1},
        {"crlf", "one\r\ntwo\r\n\r\nfour\r\n", 0},
        {"long-line", "a\n" + longLine + "\nb\n", 0},
        {"cr-only", "a\rb\rc\r", 1},
    };
    for (const auto &r : rows) {
        const QString file = writeFile(r.name, r.bytes);
        QProcess wc;
        // wc -l counts line feeds only, so `extra` adds back a last line without one.
        wc.start(QStringLiteral("wc"), {QStringLiteral("-l"), file});
        ASSERT_TRUE(wc.waitForFinished(kit::kHangGuardMs));
        // wc prints the count and then the file name; the first space-separated field is the
        // count.
        const int lines = QString::fromUtf8(wc.readAllStandardOutput()).split(' ').first().toInt();
        const std::unique_ptr<XTextViewModel_File> model(XTextViewModel_File::openFile(file));
        ASSERT_TRUE(model) << r.name;
        // For cr-only, wc reports 0 and the model 1: a lone CR does not end a line here.
        EXPECT_EQ(model->countRealLines(), lines + r.extra) << r.name;
        // Only an upper bound on bytesCount is checked.
        EXPECT_EQ(model->bytesCount() <= r.bytes.size(), true) << r.name;
    }
    const auto crlf = open("crlf2", "one\r\ntwo\r\n");
    // The CR of a CR LF ending does not show in the row text.
    EXPECT_EQ(crlf->stringAtRow(0), "one");
    EXPECT_EQ(crlf->stringAtRow(1), "two");

    // The 200 000-byte line is cut into rows of 65 536 bytes at most, all of one physical line.
    const auto big = open("long", "a\n" + longLine + "\nb\n");
    // One row for "a", ceil(200000 / 65536) = 4 rows for the long line, and one row for "b".
    ASSERT_EQ(big->rowCount(), 1 + 4 + 1);
    for (unsigned row = 1; row <= 4; ++row) {
        EXPECT_EQ(big->lineInfoAt(row).lineNr, 1u);
        EXPECT_LE(big->lineInfoAt(row).len, XTextViewModel_File::MAX_ROW_BYTES);
    }
    EXPECT_EQ(big->paragraphLineInfosAt(3).size(), 4u);
    // longestLine reports the row cap, not the 200 000-byte physical line.
    EXPECT_EQ(big->longestLine(), XTextViewModel_File::MAX_ROW_BYTES);
}

TEST_F(TextModelFile, GetTextCutsAtWholeCharacters)
{
    kit::LogCapture log;
    // A model made from a string ignores the limit.
    EXPECT_EQ(fromString(QStringLiteral("abc"))->get_text(0), "abc");
    EXPECT_EQ(fromString(QStringLiteral("abcdef"))->get_text(2), "abcdef");

    // The text is 12 bytes in all: byte offsets are x 0, then 1..2, 3..5, 6..9, y 10, LF 11.
    const auto model = open("t.txt", "x\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80y\n");
    // x(1) ä(2) €(3) 😀(4) y(1) LF(1)
    const struct
    {
        std::uint64_t limit;
        const char *text;
    } rows[] = {
        {0, ""},
        {1, "x"},
        {2, "x"},
        {3, "x\xc3\xa4"},
        {4, "x\xc3\xa4"},
        {5, "x\xc3\xa4"},
        {6, "x\xc3\xa4\xe2\x82\xac"},
        {9, "x\xc3\xa4\xe2\x82\xac"},
        {10, "x\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80"},
        {1000, "x\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80y\n"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(model->get_text(r.limit), QString::fromUtf8(r.text)) << r.limit;
    log.sync();
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XTextViewModel::get_text, sz > sizeLimit, set limit to:0"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XTextViewModel::get_text, sz:12"));
    // Nine of the ten limits lie below the 12 bytes, and each of them logs the limit once.
    EXPECT_EQ(log.count("set limit to"), 9);

    log.clear();
    // A model with no text returns empty whatever the limit, and logs that it has no memory.
    EXPECT_EQ(fromString(QString())->get_text(100), "");
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XTextViewModel::get_text, pMem == nullptr, sz:0, return empty string !"));
}

TEST_F(TextModelFile, BadInputFailsCleanly)
{
    kit::LogCapture log;
    const QString empty = writeFile("empty.txt", QByteArray());
    // An empty file is refused; the refusal is logged both by open and by onFileLoad.
    EXPECT_FALSE(XTextViewModel_File::openFile(empty));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XTextViewModel_File::open, problems with '" + empty + "'"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "onFileLoad, problems with '" + empty + "'"));

    const QString dangling = path("dangling");
    // A symlink whose target does not exist.
    ASSERT_EQ(::symlink(QFile::encodeName(path("nowhere")).constData(), QFile::encodeName(dangling).constData()), 0);
    const QString fifo = path("fifo");
    // Opening a FIFO for reading can block until a writer appears; the timer below catches such a
    // wait.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QElapsedTimer timer;
    timer.start();
    // path() alone is the temporary directory itself.
    for (const QString &bad : {path(), path("missing.txt"), dangling, fifo}) {
        XTextViewModel_File model;
        // After a failed open the model has no rows, returns empty text and refuses reset.
        EXPECT_FALSE(model.open(bad)) << bad.toStdString();
        EXPECT_EQ(model.rowCount(), 0);
        EXPECT_EQ(model.stringAtRow(0), "");
        EXPECT_FALSE(model.reset(100));
    }
    EXPECT_LT(timer.elapsed(), 60000) << "no wait for a writer of the FIFO (it would never end)";
    // A model that was never opened refuses reset as well.
    XTextViewModel_File never;
    EXPECT_FALSE(never.reset(100));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XTextViewModel_File::reset, !reader.isOpen() "));

    // The length is given explicitly so the embedded bytes are kept; each of the two non-printable
    // bytes shows as a dot.
    const auto binary = open("b.bin", QByteArray("ab\x01\xff" "cd\nef", 9));
    ASSERT_TRUE(binary);
    EXPECT_EQ(binary->stringAtRow(0), "ab..cd");
    const auto invalid = open("i.txt", "a\xff\xfe" "b\nok\n");
    ASSERT_TRUE(invalid);
    EXPECT_EQ(invalid->rowCount(), 2);
    // Invalid UTF-8 still makes a row: "a", the two bad bytes and "b" give four characters.
    EXPECT_EQ(invalid->stringAtRow(0).size(), 4);
    EXPECT_EQ(invalid->stringAtRow(1), "ok");
    // The file is 8 bytes long, so position 9 is past even the closed end of the last row.
    EXPECT_EQ(invalid->logicalRow(9), -1);
    EXPECT_EQ(invalid->stringAtRow(2), "");
    EXPECT_EQ(invalid->stringAtRow(-1), "");
    // An out-of-range row returns empty and logs an error.
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "XTextViewModel_File::stringAtRow, row <0 || row >= reader.size()"));
}

// One line of 1 GiB without a line feed (a sparse file): rows of 65 536 bytes.
TEST_F(TextModelFile, HugeLineWithoutLineFeed)
{
    const QString file = path("huge.txt");
    const std::int64_t size = std::int64_t(1) << 30;
    // Only the first and last bytes are written; the rest of the file is a hole.
    ASSERT_TRUE(kit::makeSparseFile(file, size, {{0, QByteArray("start ")}, {size - 4, QByteArray("end!")}}));
    const std::unique_ptr<XTextViewModel_File> model(XTextViewModel_File::openFile(file));
    ASSERT_TRUE(model);
    // 2^30 / 65536 = 16384 rows, since the size is an exact multiple of the row cap.
    ASSERT_EQ(model->rowCount(), int(size / 65536));
    EXPECT_EQ(model->countRealLines(), 1);
    EXPECT_EQ(model->stringAtRow(0).left(6), "start ");
    EXPECT_EQ(model->stringAtRow(model->rowCount() - 1).right(4), "end!");
    EXPECT_EQ(model->logicalRow(std::uint64_t(size) - 1), model->rowCount() - 1);
    EXPECT_EQ(model->logicalRow(std::uint64_t(size) + 1), -1);
    EXPECT_EQ(model->bytesCount(), size);
    EXPECT_EQ(model->midString(std::uint64_t(size) - 4, std::uint64_t(size)), "end!");
    // Removed here so the 1 GiB file is gone before the next test.
    QFile::remove(file);
}

// Another process cuts the shown file: rows, texts and ranges come back
// empty, the process lives, and the file is reported once.
TEST_F(TextModelFile, TruncatedWhileShown)
{
    kit::LogCapture log;
    const QByteArray line = QByteArray(99, 't') + '\n';
    // (64 << 20) / 100 lines of 100 bytes each, just under 64 MiB.
    const QString file = writeFile("big.txt", line.repeated((64 << 20) / 100)); // 64 MiB, mapped
    const std::unique_ptr<XTextViewModel_File> model(XTextViewModel_File::openFile(file));
    ASSERT_TRUE(model);
    int told = 0;
    // Counts reports of the file becoming unreadable; exactly one report is expected.
    model->listenerUnreadable += [&] { ++told; };
    const int rows = model->rowCount();
    ASSERT_GT(rows, 600000);
    EXPECT_EQ(model->stringAtRow(0), QString(line.left(99)));
    // Cut to 1 MiB. Every row is then expected to read empty, including those that still lie
    // within the remaining bytes.
    ASSERT_TRUE(kit::truncateFile(file, 1 << 20));

    EXPECT_EQ(model->stringAtRow(rows - 1), "");
    for (int row = 0; row < rows; ++row)
        ASSERT_EQ(model->stringAtRow(row), "") << row;
    EXPECT_EQ(model->midString(0, 50), "");
    EXPECT_EQ(model->get_text(UINT64_MAX), "");
    int index = 0;
    EXPECT_EQ(model->paragraphAtRow(0, model->lineInfoAt(0), index), "");
    // Rebuilding rows on the cut file is refused.
    EXPECT_FALSE(model->reset(1000));
    EXPECT_EQ(told, 1);
    log.sync();
    // Of all the failed reads, only one error line is logged.
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR).size(), 1) << log.texts(qel::LOG_LEVEL_ERROR).join('\n').toStdString();
    EXPECT_EQ(log.count("became unreadable"), 1);
}

// A model opened on another thread is handed to this one; a cancelled open
// is no error.
TEST_F(TextModelFile, OpenedOnAnotherThread)
{
    kit::LogCapture log;
    const QString file = writeFile("t.txt", QByteArray("alpha\nbeta\n").repeated(1000));
    XTextViewModel_File model;
    qel::XLineIndexControl control;
    bool ok = false;
    // join() waits for the worker, so ok and the model are read only after it ends.
    std::thread([&] { ok = model.open(file, &control); }).join();
    ASSERT_TRUE(ok);
    // 1000 copies of 11 bytes each are indexed.
    EXPECT_EQ(control.bytesIndexed.load(), 11000u);
    EXPECT_EQ(model.rowCount(), 2000);
    EXPECT_EQ(model.stringAtRow(1999), "beta");

    XTextViewModel_File cancelled;
    qel::XLineIndexControl stop;
    // Cancel is set before the open: open returns false, leaves no rows and logs only the cancel,
    // not an error.
    stop.cancel.store(true);
    EXPECT_FALSE(cancelled.open(writeFile("big.txt", QByteArray(9 << 20, 'z')), &stop));
    EXPECT_EQ(cancelled.rowCount(), 0);
    log.sync();
    EXPECT_TRUE(log.texts(qel::LOG_LEVEL_ERROR).isEmpty());
    EXPECT_EQ(log.count("XLineReaderDA::createLineInfos, cancelled after"), 1);
}

TEST(TextModel, ResetIsReportedToTheListeners)
{
    const auto model = fromString(QStringLiteral("one two three"));
    int resets = 0;
    model->listenerReset += [&] { ++resets; };
    // listenerReset fires once for the begin/end pair around reset.
    model->begin_Reset_Model();
    model->reset(5);
    model->end_Reset_Model();
    EXPECT_EQ(resets, 1);
    // "one two three" at width 5 gives three rows.
    EXPECT_EQ(model->rowCount(), 3);
}

TEST(TextModelGenerated, RowsAndPositions)
{
    kit::LogCapture log;
    XTextViewModel_Generated model;
    EXPECT_FALSE(model.isFileModel());
    EXPECT_EQ(model.longestLine(), 0u);
    model.setArrayString({QStringLiteral("ab"), QStringLiteral("cde")});
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.longestLine(), 3u);
    EXPECT_EQ(model.stringAtRow(1), "cde");
    // A row past the array returns a placeholder text instead of an empty string.
    EXPECT_EQ(model.stringAtRow(5), "GENERATED TEXT, row:5");
    const struct
    {
        std::uint64_t pos;
        int row;
    } rows[] = {{0, 0}, {2, 0}, {3, 1}, {5, 1}, {6, -1}};
    for (const auto &r : rows)
        EXPECT_EQ(model.logicalRow(r.pos), r.row) << r.pos;
    log.sync();
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "XTextViewModel_Generated::logicalRow, bytePos:3"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "<<<cde>>>, offSet:2, len:3"));
    // reset succeeds, yet the generated model has no line infos, no byte count and no physical
    // lines.
    EXPECT_TRUE(model.reset(10));
    EXPECT_EQ(model.file_to_screen(0), -1);
    EXPECT_EQ(model.bytesCount(), -1);
    EXPECT_EQ(model.countRealLines(), 0);
    EXPECT_TRUE(model.lineInfos().empty());
    EXPECT_EQ(model.midString(0, 2), "");
    // detect_UTF8 gives the same result as a default-constructed detector.
    EXPECT_EQ(model.detect_UTF8(100).toString(), qel::XUTF8_Detector().toString());
}

} // namespace
