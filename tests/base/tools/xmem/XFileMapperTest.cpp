/*
 * Tests XFileMapper, where mapReadOnly or mapReadWrite opens a file and the first mem() call maps
 * it. It also tests SigbusGuard, which runs a body and turns a SIGBUS inside it into a false
 * result. The mapper tests walk through several states: open, mapped and unmapped, empty and
 * special files, a read-write resize that reaches the file, and a file cut short while mapped. The
 * guard tests make such a fault directly with mmap and ftruncate. They check nesting and that the
 * handler works again after a caught fault, and a child process confirms that an unguarded fault
 * still ends the process.
 */
#include "qel/XFileMapper.h"
#include "qel/SigbusGuard.h"
#include "qel/XByteArray.h"

#include "kit/LogCapture.h"
#include "kit/ChildProcess.h"
#include "kit/TempDir.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class XFileMapperTest : public kit::TempDirTest
{
};

TEST_F(XFileMapperTest, MappedOnlyAfterTheFirstMem)
{
    const QString file = writeFile(QStringLiteral("ten.bin"), QByteArray("0123456789"));
    qel::XFileMapper mapper(file, nullptr);
    EXPECT_FALSE(mapper.isMapped());
    // Opening reads the length but does not map. mem() maps on its first call and returns the same
    // address afterwards.
    ASSERT_TRUE(mapper.mapReadOnly());
    EXPECT_FALSE(mapper.isMapped()) << "opening does not map";
    EXPECT_EQ(mapper.length(), 10u);
    const char *p = mapper.mem();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(mapper.isMapped());
    EXPECT_EQ(mapper.mem(), p) << "the mapping is kept";
    EXPECT_EQ(QByteArray(p, 10), QByteArray("0123456789"));
    // lastChar is mem() plus length minus 1, here p + 9.
    EXPECT_EQ(mapper.lastChar(), p + 9);
    EXPECT_EQ(*mapper.lastChar(), '9');

    kit::LogCapture log;
    // An opened mapper refuses both map calls and logs, whichever mode is asked for.
    EXPECT_FALSE(mapper.mapReadOnly());
    EXPECT_FALSE(mapper.mapReadWrite());
    const QStringList texts = log.texts();
    EXPECT_TRUE(texts.contains(QStringLiteral("XFileMapper::mapReadOnly, already mapped !")));
    EXPECT_TRUE(texts.contains(QStringLiteral("XFileMapper::mapReadWrite, already mapped !")));

    // The copy owns its bytes, so it stays valid after unMap. Once unmapped, createByteArray
    // returns an empty array and logs.
    const qel::XByteArray copy = mapper.createByteArray();
    EXPECT_TRUE(mapper.unMap());
    EXPECT_FALSE(mapper.isMapped());
    EXPECT_EQ(QByteArray(copy), QByteArray("0123456789")) << "the copy outlives the mapping";
    EXPECT_FALSE(mapper.unMap());
    EXPECT_TRUE(mapper.createByteArray().isEmpty());
    EXPECT_TRUE(log.hasText(QStringLiteral("XFileMapper::createByteArray, NOT mapped - call")));
}

TEST_F(XFileMapperTest, StatesWithoutAMapping)
{
    kit::LogCapture log;
    // A default mapper has no file, so mem() returns null and logs a hint.
    qel::XFileMapper none;
    EXPECT_EQ(none.mem(), nullptr);
    EXPECT_TRUE(log.hasText(QStringLiteral("XFileMapper::mem, forgot to call 'mapReadOnly' ?")));

    const QString empty = writeFile(QStringLiteral("empty.bin"), QByteArray());
    qel::XFileMapper mapper(QFileInfo(empty), nullptr);
    EXPECT_EQ(mapper.fileName(), QFileInfo(empty).absoluteFilePath());
    ASSERT_TRUE(mapper.mapReadOnly());
    // Zero bytes give no mapping: mem() stays null, isMapped stays false and lastChar logs.
    EXPECT_EQ(mapper.mem(), nullptr) << "an empty file maps to no memory";
    EXPECT_FALSE(mapper.isMapped());
    EXPECT_EQ(mapper.lastChar(), nullptr);
    EXPECT_TRUE(log.hasText(QStringLiteral("XFileMapper::lastChar, pMap == nullptr")));

    const QString file = writeFile(QStringLiteral("f.bin"), QByteArray("abc"));
    qel::XFileMapper opened(file, nullptr);
    ASSERT_TRUE(opened.mapReadOnly());
    log.clear();
    // unMap refuses while nothing is mapped, though the file is open. The next mem() still maps
    // it.
    EXPECT_FALSE(opened.unMap()) << "unMap before mem refuses";
    EXPECT_TRUE(log.hasText(QStringLiteral("XFileMapper::mapReadyOnly, was NOT mapped !")));
    EXPECT_FALSE(opened.mapReadOnly()) << "the file is still open";
    EXPECT_NE(opened.mem(), nullptr);

    EXPECT_TRUE(opened.isFileName(file));
    // Names compare case-sensitively, so the upper-case form does not match.
    EXPECT_FALSE(opened.isFileName(file.toUpper()));

    qel::XFileMapper missing(path(QStringLiteral("missing")), nullptr);
    EXPECT_FALSE(missing.mapReadOnly());
}

TEST_F(XFileMapperTest, ReadWriteResizeIsPersisted)
{
    // The file starts empty. resize(100) grows it, and mem() then maps all 100 bytes.
    const QString file = writeFile(QStringLiteral("rw.bin"), QByteArray());
    {
        qel::XFileMapper mapper(file, nullptr);
        ASSERT_TRUE(mapper.mapReadWrite());
        ASSERT_TRUE(mapper.resize(100));
        char *p = mapper.mem();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(mapper.length(), 100u);
        mapper.fill('z');
        std::memcpy(p, "head", 4);
        // The two bytes xy replace the first two of head, so the file starts xyad.
        EXPECT_TRUE(mapper.setString("xy", false));
        // 101 bytes exceed the 100 mapped, so the write fails instead of growing the file.
        EXPECT_FALSE(mapper.setMem("x", 101)) << "a mapping never grows";
    }
    QFile check(file);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    // After the scope ends, the file holds what was written through the mapping: xyad and then 96
    // z.
    EXPECT_EQ(check.readAll(), QByteArray("xyad") + QByteArray(96, 'z'));
}

TEST_F(XFileMapperTest, SpecialFilesAreNeverOpened)
{
    const QString fifo = path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A FIFO, the temporary folder itself and a device file are all refused at mapReadOnly, so
    // none is opened or mapped.
    for (const QString &name : {fifo, path(), QStringLiteral("/dev/zero")}) {
        SCOPED_TRACE(name.toStdString());
        qel::XFileMapper mapper(name, nullptr);
        EXPECT_FALSE(mapper.mapReadOnly()); // a FIFO would block here
        EXPECT_EQ(mapper.mem(), nullptr);
    }
}

TEST_F(XFileMapperTest, LengthStaysTheMappedLength)
{
    const QString file = writeFile(QStringLiteral("grow.bin"), QByteArray(100, 'a'));
    qel::XFileMapper mapper(file, nullptr);
    ASSERT_TRUE(mapper.mapReadOnly());
    ASSERT_NE(mapper.mem(), nullptr);
    QFile other(file);
    ASSERT_TRUE(other.open(QIODevice::Append));
    other.write(QByteArray(50, 'b'));
    other.close();
    // length() stays the 100 bytes known at mapping time, though the file now has 150.
    EXPECT_EQ(mapper.length(), 100u) << "the bytes reachable through mem()";
}

TEST_F(XFileMapperTest, TruncatedWhileMappedFailsCleanly)
{
    // Four pages are mapped and the file is then cut to one, so reading pages 2 to 4 raises
    // SIGBUS.
    const long page = ::sysconf(_SC_PAGESIZE);
    const QString file = writeFile(QStringLiteral("shrinks.bin"), QByteArray(int(page * 4), 'x'));
    qel::XFileMapper mapper(file, nullptr);
    ASSERT_TRUE(mapper.mapReadOnly());
    const char *p = mapper.mem();
    ASSERT_NE(p, nullptr);
    const qel::MD5 before = mapper.createMD5();
    EXPECT_TRUE(before.isValid());

    // Another writer cuts the file: the later pages no longer exist.
    ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), page), 0);

    struct Sum
    {
        const char *p;
        std::uint64_t n;
        unsigned long total;
    } sum{p, mapper.length(), 0};
    // The body reads every mapped byte. The first byte past the new end faults, and run returns
    // false instead of ending the process.
    const bool ok = qel::SigbusGuard::run([](void *ctx) {
        auto *s = static_cast<Sum *>(ctx);
        for (std::uint64_t i = 0; i < s->n; ++i)
            s->total += static_cast<unsigned char>(s->p[i]);
    }, &sum);
    EXPECT_FALSE(ok) << "the guarded read fails";

    kit::LogCapture log;
    // After the cut, the digest is invalid and the copy is empty with a truncate error, rather
    // than the process ending.
    EXPECT_FALSE(mapper.createMD5().isValid()) << "the digest of a vanished mapping fails";
    const qel::XByteArray copy = mapper.createByteArray();
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_TRUE(copy.isQelTruncate());
    EXPECT_TRUE(mapper.unMap()) << "and the process lives on";
}

TEST(SigbusGuard, RunsBodiesAndNests)
{
    int calls = 0;
    // A body without a fault runs once and run returns true.
    EXPECT_TRUE(qel::SigbusGuard::run([&calls] { ++calls; }));
    EXPECT_EQ(calls, 1);

    const long page = ::sysconf(_SC_PAGESIZE);
    char path[] = "/tmp/sigbusXXXXXX";
    const int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::unlink(path);
    // Two pages are mapped and the file is then cut to zero, so any read of the mapping raises
    // SIGBUS.
    ASSERT_EQ(::ftruncate(fd, page * 2), 0);
    void *map = ::mmap(nullptr, size_t(page * 2), PROT_READ, MAP_SHARED, fd, 0);
    ASSERT_NE(map, MAP_FAILED);
    ASSERT_EQ(::ftruncate(fd, 0), 0);
    const volatile char *bytes = static_cast<const volatile char *>(map);

    bool innerOk = true;
    int after = 0;
    const unsigned long faultsBefore = qel::SigbusGuard::faultsCaught();
    // The inner run catches the fault on page 1 and returns false. The outer body then goes on,
    // the outer run returns true, and exactly one fault is counted.
    const bool outerOk = qel::SigbusGuard::run([&] {
        innerOk = qel::SigbusGuard::run([&] { (void)bytes[page]; });
        ++after; // the outer body goes on after the inner fault
    });
    EXPECT_TRUE(outerOk);
    EXPECT_FALSE(innerOk);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(qel::SigbusGuard::faultsCaught(), faultsBefore + 1);

    // Again: the handler must still be armed after a jump out of it.
    EXPECT_FALSE(qel::SigbusGuard::run([&] { (void)bytes[0]; }));
    ::munmap(map, size_t(page * 2));
    ::close(fd);
}

TEST(SigbusGuard, UnguardedFaultStillEndsTheProcess)
{
    // In a child process: an empty guarded run installs the handler, then a read outside any guard
    // faults. Exit codes 3 and 4 mark setup failures, and 5 or 6 a read that returned normally.
    const kit::ChildResult r = kit::runInChild([] {
        qel::SigbusGuard::run([] {}); // installs the handler
        const long page = ::sysconf(_SC_PAGESIZE);
        char path[] = "/tmp/sigbusXXXXXX";
        const int fd = ::mkstemp(path);
        ::unlink(path);
        if (fd < 0 || ::ftruncate(fd, page) != 0)
            return 3;
        void *map = ::mmap(nullptr, size_t(page), PROT_READ, MAP_SHARED, fd, 0);
        if (map == MAP_FAILED || ::ftruncate(fd, 0) != 0)
            return 4;
        return static_cast<const volatile char *>(map)[0] == 'q' ? 5 : 6;
    });
    // Without sanitizers the signal ends it; under AddressSanitizer its own
    // handler (ours passes the fault on) reports and exits non-zero.
    const bool ended = r.signal == SIGBUS || (r.signal == 0 && r.exitCode != 0 && r.exitCode != 5 && r.exitCode != 6);
    EXPECT_TRUE(ended) << "signal " << r.signal << " exit code " << r.exitCode;
}

} // namespace
