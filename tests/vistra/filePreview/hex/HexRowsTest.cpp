/*
 * Tests the two pieces of the hex viewer that work without a window. LineComponent::row_text
 * formats one 16-byte row as an address, hex columns and a character column. MemMapModel cuts a
 * memory block or an open file into such rows, capped at 2000000000 bytes (125000000 rows). The
 * rows are checked against fixed strings and against an xxd dump of the same file. Further checks
 * cover model rows from memory and from a file, empty and out-of-range requests, and the size cap.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"

#include "qel/vistra/LineComponent.h"
#include "qel/vistra/MemMapModel.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

using qel::hexViewer::LineComponent;
using qel::hexViewer::MemMapModel;

namespace {

// Each value is cast to char, so 0x80 to 0xFF become their raw bytes.
QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

// The address is the row's byte offset in hex, split by a dot after four digits. Its width depends
// on rowCount, not on the row number: row 1 gets 9 digits once the file has 100000000 rows. For
// example, row 99999998 is at offset 1599999968 = 0x5F5E0FE0. Missing bytes become three blanks
// each, and bytes below 0x20 or from 0x80 up show as '.'. 0x7F is kept as itself.
TEST(HexRowText, RowsAsTheyArePainted)
{
    const QString blank3 = QStringLiteral("   ");
    const struct
    {
        const char *name;
        std::uint64_t row;
        QByteArray bytes;
        std::uint64_t rowCount;
        QString expected;
    } rows[] = {
        {"full row", 0, QByteArray("0123456789ABCDEF"), 1,
            "0000.0000  30 31 32 33 34 35 36 37 38 39 41 42 43 44 45 46  0123456789ABCDEF"},
        {"one byte of a 17-byte file", 1, QByteArray("x"), 2, "0000.0010  78 " + blank3.repeated(15) + " x"},
        {"no bytes", 3, QByteArray(), 4, "0000.0030  " + blank3.repeated(16) + " "},
        {"control, high and blank bytes", 0, bytesOf({0x00, 0x1F, 0x80, 0xFF, 0x20, 0x7F, 0x41}), 1,
            "0000.0000  00 1F 80 FF 20 7F 41 " + blank3.repeated(9) + " .... \x7F" "A"},
        {"8 digits up to 99 999 999 rows", 99999998, QByteArray("z"), 99999999,
            "5F5E.0FE0  7A " + blank3.repeated(15) + " z"},
        {"9 digits from 100 000 000 rows", 1, QByteArray("z"), 100000000, "0000.00010  7A " + blank3.repeated(15) + " z"},
        {"the limit row", 124999999, QByteArray("abcdefghijklmnop"), 125000000,
            "0773.593F0  LIMIT OF HEXVIEWER - 2GB reached"},
        {"the row before it", 124999998, QByteArray("a"), 125000000, "0773.593E0  61 " + blank3.repeated(15) + " a"},
    };
    // Row 124999999 starts at 1999999984 = 0x773593F0, the last 16 bytes before the cap. It prints
    // the limit text instead of its bytes.
    for (const auto &r : rows)
        EXPECT_EQ(LineComponent::row_text(r.row, r.bytes, r.rowCount), r.expected) << r.name;
    EXPECT_TRUE(LineComponent::is_limit_row(124999999));
    EXPECT_FALSE(LineComponent::is_limit_row(124999998));
}

class HexRowFiles : public kit::TempDirTest
{
};

// The hex and character columns agree with xxd's upper-case, one-byte-group
// dump of the same file (xxd shows 0x7F as "."; the rows show it as itself).
TEST_F(HexRowFiles, ColumnsMatchXxd)
{
    // Multiplying by the odd number 37 modulo 256 is a bijection, so each of the 256 byte values
    // appears exactly once.
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
        bytes.append(static_cast<char>((i * 37 + 11) & 0xFF));
    // Adds 22 bytes, for 278 in all: 17 full rows and a last row of 6 bytes.
    bytes += "Hello, hex rows!\x7F tail";
    const QString path = writeFile(QStringLiteral("fixture.bin"), bytes);

    QProcess xxd;
    // xxd is asked for upper-case hex, one byte per group and 16 bytes per line, the layout that
    // row_text uses.
    xxd.start(QStringLiteral("xxd"), {QStringLiteral("-u"), QStringLiteral("-g1"), QStringLiteral("-c16"), path});
    ASSERT_TRUE(xxd.waitForFinished(kit::kHangGuardMs)) << "xxd is installed by scripts/install-deps.sh";
    const QStringList lines = QString::fromLatin1(xxd.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);

    MemMapModel model;
    model.set_mem(bytes.constData(), static_cast<std::uint64_t>(bytes.size()));
    ASSERT_EQ(static_cast<std::uint64_t>(lines.size()), model.size());
    for (int row = 0; row < lines.size(); ++row) {
        QString ours = LineComponent::row_text(row, model.getAt(row), model.size());
        // xxd prints 0x7F as '.', while the rows keep it as itself.
        ours.replace(QChar(0x7F), QLatin1Char('.'));
        // Skips our 9-character address and its two blanks, and xxd's 8 digits, colon and blank.
        // The two outputs must then agree column for column.
        EXPECT_EQ(ours.mid(11), lines[row].mid(10)) << row;
        // With the dot removed, our address must equal xxd's 8 digits. That holds while the model
        // stays under 100000000 rows.
        EXPECT_EQ(ours.left(9).remove(QLatin1Char('.')), lines[row].left(8).toUpper()) << row;
    }
}

TEST_F(HexRowFiles, ModelRowsFromMemoryAndFromAFileAgree)
{
    const struct
    {
        int length;
        std::uint64_t rows;
        int lastRowBytes;
    } cases[] = {{1, 1, 1}, {15, 1, 15}, {16, 1, 16}, {17, 2, 1}, {32, 2, 16}, {1000, 63, 8}};
    for (const auto &c : cases) {
        QByteArray bytes(c.length, '\0');
        for (int i = 0; i < c.length; ++i)
            bytes[i] = static_cast<char>(i * 7);
        const QString path = writeFile(QStringLiteral("f%1").arg(c.length), bytes);
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
        MemMapModel inMemory;
        MemMapModel fromFile;
        inMemory.set_mem(bytes.constData(), static_cast<std::uint64_t>(bytes.size()));
        // The model reads through the open descriptor and must give the same bytes as the
        // in-memory copy.
        fromFile.set_file(fd, static_cast<std::uint64_t>(bytes.size()), path);
        EXPECT_FALSE(inMemory.isEmpty());
        EXPECT_FALSE(fromFile.isEmpty());
        EXPECT_EQ(inMemory.size(), c.rows) << c.length;
        EXPECT_EQ(fromFile.size(), c.rows) << c.length;
        // Prefetches only rows 0 to 2; later rows must still be read correctly when getAt asks for
        // them.
        fromFile.prefetch(0, 3);
        for (std::uint32_t r = 0; r < c.rows; ++r) {
            EXPECT_EQ(inMemory.getAt(r), bytes.mid(static_cast<int>(r) * 16, 16)) << c.length << " row " << r;
            EXPECT_EQ(fromFile.getAt(r), bytes.mid(static_cast<int>(r) * 16, 16)) << c.length << " row " << r;
        }
        EXPECT_EQ(inMemory.getAt(static_cast<std::uint32_t>(c.rows - 1)).size(), c.lastRowBytes);
        ::close(fd);
    }
}

TEST(HexModel, MissingRowsAndAnEmptyModelGiveEmptyRows)
{
    kit::LogCapture log;
    MemMapModel model;
    // An empty model has no rows. getAt(0) returns an empty row and logs the warning checked
    // below.
    EXPECT_TRUE(model.isEmpty());
    EXPECT_EQ(model.size(), 0u);
    EXPECT_TRUE(model.getAt(0).isEmpty());
    const QByteArray bytes(40, 'q');
    model.set_mem(bytes.constData(), 40);
    // 40 bytes make 3 rows (16, 16, 8). Index 3 and any larger index give an empty row, and the
    // index problem is logged with the index and the size.
    EXPECT_TRUE(model.getAt(3).isEmpty());
    EXPECT_TRUE(model.getAt(4000000000u).isEmpty());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "MemMapModel::getAt, pMem == null"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_TEST, "MemMapModel::index problem, index:3, size():3"));
    // A null pointer or a zero length each leave the model empty.
    model.set_mem(nullptr, 40);
    EXPECT_TRUE(model.isEmpty());
    model.set_mem(bytes.constData(), 0);
    EXPECT_TRUE(model.isEmpty());
}

TEST(HexModel, ShownUpToTheLimit)
{
    // The block is never read past its first bytes here: only the sizes count.
    static const char byte = 'x';
    MemMapModel model;
    // The claimed length of 2000000001 is capped at 2000000000, which is 125000000 rows of 16.
    model.set_mem(&byte, 2000000001ULL);
    EXPECT_EQ(model.length(), 2000000000ULL);
    EXPECT_EQ(model.size(), 125000000ULL);
    // The cap applies to files too; descriptor 0 is never read, because only the sizes are
    // checked.
    model.set_file(0, 5000000000ULL, QStringLiteral("stdin"));
    EXPECT_EQ(model.length(), 2000000000ULL);
    EXPECT_TRUE(model.is_file());
    model.clear();
    EXPECT_TRUE(model.isEmpty());
}

} // namespace
