/*
 * Tests for qel::FileWriter and qel::FileReader, used as a pair. Every binary form is written,
 * then checked at its byte offset and read back in order. Further tests cover single-byte edge
 * forms, reads past the end (which must return at once and close the reader without waiting),
 * ASCII line splitting with a maximum length and filter flags, whole-file static reads with a size
 * limit, and writer failures on /dev/full.
 */
#include "qel/FileReader.h"
#include "qel/FileWriter.h"
#include "qel/XByteArray.h"

#include "kit/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cstring>

#include <sys/resource.h>

namespace {

class FileIo : public kit::TempDirTest
{
protected:
    // The times the calling thread has given up its processor to wait.
    static long voluntarySwitches()
    {
        struct rusage usage = {};
        ::getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_nvcsw;
    }
};

TEST_F(FileIo, EveryBinaryFormRoundTripsLittleEndian)
{
    const QString file = path(QStringLiteral("forms.bin"));
    {
        qel::FileWriter w;
        ASSERT_TRUE(w.open(file));
        EXPECT_TRUE(w.writeChar('\xF0'));
        EXPECT_TRUE(w.writeBool(true));
        EXPECT_TRUE(w.writeBool(false));
        EXPECT_TRUE(w.writeShort(-2));
        EXPECT_TRUE(w.writeInt(INT_MIN));
        EXPECT_TRUE(w.writeUINT(0x01020304u));
        EXPECT_TRUE(w.writeLONG(-1234567890123LL));
        EXPECT_TRUE(w.writeFloat(1.5f));
        EXPECT_TRUE(w.writeDouble(DBL_MAX));
        EXPECT_TRUE(w.writeString(QStringLiteral("Gr\u00fc\u00df")));
        EXPECT_TRUE(w.writeChar(0));
        EXPECT_TRUE(w.writeLineAscii(QStringLiteral("line")));
        // The sizes in bytes are char 1, two bools 1 each, short 2, int 4, uint 4, long 8, float
        // 4, double 8, "Grüß" 4 in Latin-1, the NUL 1, and the line with its end 5, for 43 in all.
        EXPECT_EQ(w.tell(), 1 + 1 + 1 + 2 + 4 + 4 + 8 + 4 + 8 + 4 + 1 + 5);
        EXPECT_TRUE(w.close());
    }
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray bytes = raw.readAll();
    // The uint starts at offset 1 + 1 + 1 + 2 + 4 = 9.
    EXPECT_EQ(bytes.mid(9, 4), QByteArray::fromHex("04030201")) << "machine order, little-endian";
    // The string starts at offset 33, and writeString adds no terminator: the NUL comes from the
    // writeChar(0) before it.
    EXPECT_EQ(bytes.mid(33, 5), QByteArray("Gr\xFC\xDF\0", 5)) << "Latin-1 bytes";

    qel::FileReader r(file);
    ASSERT_TRUE(r.isOpen());
    EXPECT_EQ(r.getFileLen(), bytes.size());
    EXPECT_EQ(r.readChar(), '\xF0');
    EXPECT_TRUE(r.readBool());
    EXPECT_FALSE(r.readBool());
    EXPECT_EQ(r.readShort(), -2);
    EXPECT_EQ(r.readInt(), INT_MIN);
    EXPECT_EQ(r.readUINT(), 0x01020304u);
    EXPECT_EQ(r.readLONG(), -1234567890123LL);
    EXPECT_EQ(r.readFloat(), 1.5f);
    EXPECT_EQ(r.readDouble(), DBL_MAX);
    // readString stops at the NUL and consumes it, so the next read starts at the line.
    EXPECT_EQ(r.readString(), QStringLiteral("Gr\u00fc\u00df"));
    EXPECT_TRUE(r.canReadMore());
    EXPECT_EQ(r.readAsciiLine(100), "line");
    EXPECT_FALSE(r.canReadMore());

    qel::FileReader u(file);
    EXPECT_EQ(u.readUChar(), 0xF0);
    // Offset 3 is the short -2, seen unsigned as 0xFFFE. The int that follows at 5 is INT_MIN,
    // whose bits are 0x80000000.
    u.seek(3);
    EXPECT_EQ(u.readUShort(), 0xFFFE);
    EXPECT_EQ(u.readUInt(), 0x80000000u);
    u.seek(13);
    EXPECT_EQ(u.readULONG(), std::uint64_t(-1234567890123LL));
    // The LONG at offset 13 is 8 bytes long, so the read ends at 21.
    EXPECT_EQ(u.getReadPos(), 21);
    EXPECT_TRUE(u.toString().endsWith(QStringLiteral(", open, readPos:21")));
}

TEST_F(FileIo, SingleByteEdgeForms)
{
    const QString two = writeFile(QStringLiteral("two.bin"), QByteArray("\x02", 1));
    qel::FileReader r(two);
    EXPECT_FALSE(r.readBool()) << "only the byte 1 is true";

    const QString seven = writeFile(QStringLiteral("seven.bin"), QByteArray(7, 'x'));
    // A file shorter than 8 bytes has no last LONG, and -1 is returned.
    EXPECT_EQ(qel::FileReader(seven).readLastLONG(), -1);

    QByteArray tail("junk");
    const qint64 value = 0x0102030405060708LL;
    tail.append(reinterpret_cast<const char *>(&value), 8);
    const QString last = writeFile(QStringLiteral("last.bin"), tail);
    // readLastLONG reads the final 8 bytes, here after 4 bytes of junk.
    EXPECT_EQ(qel::FileReader(last).readLastLONG(), value);

    const QString noNul = writeFile(QStringLiteral("nonul.bin"), QByteArray("abc"));
    qel::FileReader s(noNul);
    EXPECT_EQ(s.readString(), "abc") << "stops where no byte comes";
}

TEST_F(FileIo, ReadingPastTheEndReturnsAtOnceAndCloses)
{
    const QString file = writeFile(QStringLiteral("f.bin"), QByteArray("ab"));
    qel::FileReader r(file);
    char buf[8];
    // Asking for 8 bytes when only 2 remain returns the 2 and reaches the end.
    EXPECT_EQ(r.readBytes(buf, 8), 2u);
    // The failure path once on another reader first: its code is paged in
    // then, and the first run of it waits for no disk.
    {
        qel::FileReader warm(file);
        char all[8];
        EXPECT_EQ(warm.readBytes(all, 8), 2u);
        EXPECT_EQ(warm.readBytes(all, 8), 0u);
    }
    // A sleep or a wait on a failure path gives up the processor of its own
    // accord; reads at the end of a local file already read never do. Unlike
    // a clock, the count stays the same on a loaded machine (a preemption is
    // counted apart).
    const long switchesBefore = voluntarySwitches();
    // A read at the end returns 0 and closes the reader. Later reads, including one of zero bytes,
    // return 0 at once.
    EXPECT_EQ(r.readBytes(buf, 8), 0u);
    EXPECT_FALSE(r.isOpen());
    EXPECT_FALSE(r.canReadMore());
    EXPECT_EQ(r.readBytes(buf, 8), 0u);
    EXPECT_EQ(r.readBytes(buf, 0), 0u);
    EXPECT_EQ(voluntarySwitches(), switchesBefore) << "no waits on failure paths";
    EXPECT_TRUE(r.toString().endsWith(QStringLiteral(", not open reading")));

    qel::FileReader missing(path(QStringLiteral("missing")));
    EXPECT_FALSE(missing.isOpen());
}

TEST_F(FileIo, AsciiLines)
{
    const QString crlf = writeFile(QStringLiteral("crlf.txt"), QByteArray("a\r\nb"));
    qel::FileReader r(crlf);
    EXPECT_EQ(r.readAsciiLine(100), "a");
    EXPECT_FALSE(r.isEOF());
    EXPECT_EQ(r.readAsciiLine(100), "b");
    // After an unterminated last line, one more read gives an empty line and sets EOF.
    EXPECT_EQ(r.readAsciiLine(100), "");
    EXPECT_TRUE(r.isEOF());
    EXPECT_EQ(r.readAsciiLine(100), "");

    const QString crOther = writeFile(QStringLiteral("cr.txt"), QByteArray("x\ry\nz\r\n\r\n"));
    qel::FileReader c(crOther);
    EXPECT_EQ(c.readAsciiLine(100), "x\ry") << "a CR not before LF stays";
    EXPECT_EQ(c.readAsciiLine(100), "z");
    EXPECT_EQ(c.readAsciiLine(100), "");
    EXPECT_FALSE(c.isEOF()) << "an empty line is not the end";

    // Maximum 8: pieces of 5 bytes.
    const QString longLine = writeFile(QStringLiteral("long.txt"), QByteArray("abcdefghijkl\nm\n"));
    qel::FileReader l(longLine);
    EXPECT_EQ(l.readAsciiLine(8), "abcde");
    EXPECT_EQ(l.readAsciiLine(8), "fghij");
    EXPECT_EQ(l.readAsciiLine(8), "kl");
    EXPECT_EQ(l.readAsciiLine(8), "m");

    const QString latin = writeFile(QStringLiteral("latin.txt"), QByteArray("\xE4\n"));
    // Bytes above 127 are read as Latin-1 characters.
    EXPECT_EQ(qel::FileReader(latin).readAsciiLine(10), QStringLiteral("\u00e4"));

    qel::FileReader closed;
    // A default reader has no file and returns an empty line.
    EXPECT_EQ(closed.readAsciiLine(10), "");
}

TEST_F(FileIo, AllAsciiLinesFlags)
{
    const QString file = writeFile(QStringLiteral("lines.txt"), QByteArray("  # comment\n\n y \n#x\nlast"));
    struct Row
    {
        int flags;
        std::vector<QString> want;
    };
    // For this file, flag 1 gives the same lines as 0. Flag 2 trims spaces, 4 drops empty lines,
    // and 8 drops lines that start with '#'. "  # comment" survives 8 alone but not 2 | 4 | 8,
    // because trimming comes before the '#' test.
    const Row rows[] = {
        {0, {"  # comment", "", " y ", "#x", "last"}},
        {1, {"  # comment", "", " y ", "#x", "last"}},
        {2, {"# comment", "", "y", "#x", "last"}},
        {4, {"  # comment", " y ", "#x", "last"}},
        {8, {"  # comment", "", " y ", "last"}},
        {2 | 4 | 8, {"y", "last"}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.flags);
        std::vector<QString> lines = {QStringLiteral("kept")};
        qel::FileReader r(file);
        // Lines are appended after what the vector already holds. The return value counts only the
        // lines added.
        const std::uint32_t added = r.readAllAsciiLines(lines, 100, row.flags);
        EXPECT_EQ(added, row.want.size());
        std::vector<QString> want = {QStringLiteral("kept")};
        want.insert(want.end(), row.want.begin(), row.want.end());
        EXPECT_EQ(lines, want);
    }
}

TEST_F(FileIo, WholeFileReads)
{
    const QString file = writeFile(QStringLiteral("Отчёт.bin"), QByteArray("0123456789"));
    std::int64_t len = -5;
    // len is overwritten, here with the size 10, which the limit of 10 just allows. The caller
    // owns the buffer and frees it with delete[].
    char *buffer = qel::FileReader::readBufferFromFile(file, len, 10);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(len, 10);
    EXPECT_EQ(QByteArray(buffer, 10), "0123456789");
    delete[] buffer;

    len = -5;
    // One byte over the limit gives null and sets len to 0, the same as a missing file.
    EXPECT_EQ(qel::FileReader::readBufferFromFile(file, len, 9), nullptr);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(qel::FileReader::readBufferFromFile(path(QStringLiteral("missing")), len, 100), nullptr);
    EXPECT_EQ(len, 0);
    EXPECT_EQ(qel::FileReader::readBufferFromFile(path(), len, 100), nullptr) << "a folder is no file";

    EXPECT_EQ(QByteArray(qel::FileReader::readXByteArrayFromFile(file, 100)), "0123456789");
    // The XByteArray form gives an empty array where the buffer form gives null.
    EXPECT_TRUE(qel::FileReader::readXByteArrayFromFile(file, 9).isEmpty());
    EXPECT_TRUE(qel::FileReader::readXByteArrayFromFile(path(QStringLiteral("missing")), 100).isEmpty());
}

TEST_F(FileIo, WriterFailures)
{
    qel::FileWriter w;
    EXPECT_FALSE(w.open(path(QStringLiteral("no/such/dir/f.bin"))));
    EXPECT_FALSE(w.isOpen());

    const QString file = path(QStringLiteral("報告.bin"));
    ASSERT_TRUE(w.open(file));
    EXPECT_TRUE(w.write(QByteArray()));
    // An empty write succeeds and leaves the writer open.
    EXPECT_TRUE(w.isOpen()) << "an empty write changes nothing";
    EXPECT_TRUE(w.close());
    EXPECT_EQ(QFile(file).size(), 0);

    qel::FileWriter full;
    // /dev/full accepts the open, but every write to it fails for lack of space.
    ASSERT_TRUE(full.open(QStringLiteral("/dev/full")));
    const QByteArray big(1 << 20, 'x');
    // A failed write also closes the writer.
    EXPECT_FALSE(full.write(big)) << "a write that does not fit the stream's buffer fails at once";
    EXPECT_FALSE(full.isOpen());

    qel::FileWriter small;
    ASSERT_TRUE(small.open(QStringLiteral("/dev/full")));
    EXPECT_TRUE(small.writeChar('x')); // still in the stream's buffer
    EXPECT_FALSE(small.close()) << "the buffered byte cannot be written";

    qel::FileWriter flushed;
    ASSERT_TRUE(flushed.open(QStringLiteral("/dev/full")));
    EXPECT_TRUE(flushed.writeChar('x'));
    // flush pushes out the buffered byte, which fails, so flush returns false and closes the
    // writer, just as close does above.
    EXPECT_FALSE(flushed.flush());
    EXPECT_FALSE(flushed.isOpen());
}

} // namespace
