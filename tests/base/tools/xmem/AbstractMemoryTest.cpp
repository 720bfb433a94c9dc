/*
 * Exercises AbstractMemory through its two concrete kinds, XByteArray and XMem. It covers reading
 * single bytes, fixed-size writes and fills, the dump texts, MD5 digests, copies and writing into
 * a QBuffer. Each failure path is checked by its return value and by the exact text it logs, which
 * kit::LogCapture collects. Tests clear or read the capture right after the call they check. To
 * reach each branch, blocks are built without storage, cleared to length 0, or given an error
 * word.
 */
#include "qel/AbstractMemory.h"
#include "qel/XByteArray.h"
#include "qel/XMem.h"

#include "kit/LogCapture.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(AbstractMemory, CharAt)
{
    qel::XByteArray bytes(QByteArray("A\xFF", 2));
    qel::XMem empty;
    qel::XMem cleared(QByteArray("x"));
    cleared.clear();
    // One row per case: the block to read, the position, the expected value and the logged text,
    // if any. A single capture is cleared before each row so that only that row's message is seen.
    struct Row
    {
        const char *name;
        qel::AbstractMemory &block;
        std::uint32_t position;
        int want;
        const char *message; // null: none
    };
    // charAt returns a signed char, so 0xFF reads as -1. A read past the end returns 0 and a block
    // without storage returns -1, each logging its own message.
    const Row rows[] = {
        {"plain byte", bytes, 0, 'A', nullptr},
        {"0xFF is negative", bytes, 1, -1, nullptr},
        {"past the end", bytes, 2, 0, "AbstractMemory::charAt, rnage problem, valid range 0-2, position to read:2"},
        {"no storage", empty, 0, -1, "AbstractMemory::charAt, mem() == nullptr"},
        {"length 0", cleared, 0, 0, "AbstractMemory::charAt, length() == nullptr"},
    };
    kit::LogCapture log;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        log.clear();
        EXPECT_EQ(row.block.charAt(row.position), row.want);
        if (row.message)
            EXPECT_TRUE(log.hasText(QString::fromLatin1(row.message)));
        else
            EXPECT_TRUE(log.texts().isEmpty());
    }
}

TEST(AbstractMemory, FillAndFixedSizeWrites)
{
    qel::XByteArray a(7, 'x');
    // The pattern repeats over all 7 bytes: a, b, then 0 for U+0100, which does not fit a byte,
    // giving a b 0 a b 0 a.
    a.fillPattern(QStringLiteral("ab\u0100"));
    EXPECT_EQ(QByteArray(a), QByteArray("ab\0ab\0a", 7)) << "characters above 255 store 0";
    a.fillPattern(QString());
    EXPECT_EQ(QByteArray(a), QByteArray("ab\0ab\0a", 7)) << "an empty pattern changes nothing";
    a.fill('z');
    EXPECT_EQ(QByteArray(a), QByteArray("zzzzzzz"));

    kit::LogCapture log;
    // On an XByteArray writes go into the existing bytes: 'h', 'i' and a zero replace the first
    // three and the other four z stay.
    EXPECT_TRUE(a.setString("hi", true));
    EXPECT_EQ(QByteArray(a), QByteArray("hi\0zzzz", 7)) << "copies into the existing bytes";
    // ä is stored as the single byte 0xE4, followed here by two zero bytes before the old z.
    EXPECT_TRUE(a.setQString(QStringLiteral("\u00e4")));
    EXPECT_EQ(QByteArray(a), QByteArray("\xE4\0\0zzzz", 7));
    // Eight bytes do not fit into seven, so the write is refused and the size stays 7. The two
    // null inputs after it fail too, and all three log the texts checked below.
    EXPECT_FALSE(a.setMem("12345678", 8));
    EXPECT_EQ(a.size(), 7);
    EXPECT_FALSE(a.setMem(nullptr, 1));
    EXPECT_FALSE(a.setString(nullptr, true));
    const QStringList texts = log.texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("AbstractMemory::set_mem_file, sz > length(), 8 > 7")));
    EXPECT_TRUE(texts.contains(QStringLiteral("AbstractMemory::set_mem_file, pMem == null")));
    EXPECT_TRUE(texts.contains(QStringLiteral("AbstractMemory::setString, pMem == null")));

    // An XMem owns its block, so setMem may grow it from 2 to 5 bytes, where the XByteArray above
    // refused.
    qel::XMem grows(QByteArray("ab"));
    EXPECT_TRUE(grows.setMem("12345", 5)) << "an owned block resizes";
    EXPECT_EQ(grows.size(), 5u);
}

TEST(AbstractMemory, DumpTexts)
{
    const qel::XByteArray abc(QByteArray("abc"));
    // Every dump starts with [size] = and then the sections asked for. This MD5 is the well-known
    // digest of abc.
    EXPECT_EQ(abc.toString_MD5(), "[3] = MD5{900150983CD24FB0D6963F7D28E17F72} ");
    const qel::XByteArray mixed(QByteArray("\0AB", 3));
    // The first flag adds the printable section, where the zero byte shows as a dot, and the
    // second adds the hex section.
    EXPECT_EQ(mixed.toString(3, 0, true, true, false), "[3] = {.AB} HEX{00 41 42} ");
    const qel::XByteArray five(QByteArray("\x01\x02\x03\x04\x05"));
    // Counts of 1 and 1 show the first and the last byte with .. between them. Counts of 0 leave
    // only the .. in each section.
    EXPECT_EQ(five.toString(1, 1, false, true, false), "[5] = HEX{01  .. 05} ");
    EXPECT_EQ(five.toString(0, 0, true, true, false), "[5] = { .. } HEX{ .. } ");
    EXPECT_EQ(five.toString_Hex_MD5(5, 5), "[5] = HEX{01 02 03 04 05} MD5{" +
                                              qel::XByteArray(QByteArray("\x01\x02\x03\x04\x05")).md5String() + "} ");
    EXPECT_EQ(QString::fromStdString(abc.toStdString(5, 5, true, false, false)), "[3] = {abc} ");

    const qel::XByteArray big(QByteArray(1234, 'q'));
    // The size is printed with a dot between thousands, so 1234 becomes 1.234.
    EXPECT_TRUE(big.toString(1, 1, false, true, false).startsWith("[1.234] = HEX{71  .. 71} "));

    qel::XByteArray failed(QByteArray("abc"));
    failed.setQelError(qel::QEL_ERROR_EOF);
    // With an error word set, an XByteArray prints the error instead of its bytes. An XMem with
    // the same error still prints its contents.
    EXPECT_EQ(failed.toString(5, 5, false, true, false), "AbstractMemory, error:" + failed.errAsString());
    qel::XMem block(QByteArray("abc"));
    block.setQelError(qel::QEL_ERROR_EOF);
    EXPECT_EQ(block.toString(5, 5, false, true, false), "[3] = HEX{61 62 63} ") << "owned blocks ignore the error";
    EXPECT_EQ(qel::XMem().toString(5, 5, false, true, false), "mem() == nullptr");
    qel::XMem cleared(QByteArray("x"));
    cleared.clear();
    EXPECT_EQ(cleared.toString(5, 5, false, true, false), "length() == 0");

    kit::LogCapture log;
    abc.show(3);
    EXPECT_TRUE(log.hasText(QStringLiteral("[3] = HEX{61 62 63} ")));
}

TEST(AbstractMemory, DigestsCopiesAndBuffers)
{
    const qel::XByteArray abc(QByteArray("abc"));
    const qel::XMem same(QByteArray("abc"));
    const qel::XMem other(QByteArray("abd"));
    // createMD5 gives the same hex digest as toString_MD5. hasSameContents compares bytes across
    // kinds, so an XByteArray and an XMem holding abc match.
    EXPECT_EQ(abc.createMD5().toString(), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_TRUE(abc.hasSameContents(same));
    EXPECT_FALSE(abc.hasSameContents(other));

    kit::LogCapture log;
    const qel::XMem empty;
    EXPECT_FALSE(empty.createMD5().isFinalized());
    // A block without storage is not even equal to itself. Every operation on it fails and logs a
    // message that names the operation.
    EXPECT_FALSE(empty.hasSameContents(empty));
    EXPECT_EQ(empty.memCopy(), nullptr);
    const QStringList texts = log.texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("AbstractMemory::createMD5, mem() == nullptr")));
    EXPECT_TRUE(texts.contains(QStringLiteral("AbstractMemory::hasSameContents, mem() == nullptr")));
    EXPECT_TRUE(texts.contains(QStringLiteral("AbstractMemory::memCopy, mem() == nullptr")));

    // memCopy hands out a new array, released here with array delete. Its address differs from
    // mem().
    std::unique_ptr<const char[]> copy(abc.memCopy());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(QByteArray(copy.get(), 3), "abc");
    EXPECT_NE(copy.get(), abc.mem());

    QBuffer buffer;
    // The bytes end up in the buffer's data. An empty block writes nothing and returns false.
    EXPECT_TRUE(abc.writeToQBuffer(buffer));
    EXPECT_EQ(buffer.data(), "abc");
    EXPECT_FALSE(empty.writeToQBuffer(buffer));
    EXPECT_TRUE(abc.isValid());
    EXPECT_FALSE(empty.isValid());
}

} // namespace
