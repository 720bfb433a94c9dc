/*
 * Exercises XSharedMemory writes, reads and locking, using keys unique per process and per call.
 * In the cross-process test, this executable reruns as a child that attaches by the key in
 * QEL_SHM_KEY. The child checks the parent's bytes and overwrites the first ten, and the parent
 * then sees that change. Other tests check refusals: writes larger than the segment or than Qt's
 * int count leave the segment untouched, a second creator of a taken key fails, and a detached
 * object refuses every access. Last, XLockerSharedMem releases its lock when its scope ends.
 */
#include "qel/XByteArray.h"
#include "qel/XLockerSharedMem.h"
#include "qel/XMem.h"
#include "qel/XSharedMemory.h"

#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"

#include <QByteArray>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <atomic>
#include <climits>

#include <unistd.h>

namespace {

// Keys of our own per process and test, so stale segments of other runs
// never meet ours.
QString freshKey()
{
    // Atomic, so concurrent calls in one process still get distinct numbers.
    static std::atomic<int> counter{0};
    return QStringLiteral("qeltest-shm-%1-%2").arg(::getpid()).arg(counter++);
}

// Fills n bytes with the repeating alphabet, so any shift or truncation shows in comparisons; for
// example, pattern(30) ends in 'd'.
QByteArray pattern(int n)
{
    QByteArray bytes(n, '\0');
    for (int i = 0; i < n; ++i)
        bytes[i] = char('a' + i % 26);
    return bytes;
}

QByteArray segmentBytes(const qel::XSharedMemory &shm)
{
    // Copies the whole segment. The length is narrowed to int for QByteArray, which holds for the
    // small segments these tests create.
    return QByteArray(shm.mem(), int(shm.length()));
}

// A block that claims a length it does not have: its bytes must never be read.
class HugeBlock : public qel::AbstractMemory
{
public:
    explicit HugeBlock(std::uint64_t len) : m_len(len) {}
    const char *mem() const override { return m_byte; }
    char *mem() override { return m_byte; }
    std::uint64_t length() const override { return m_len; }
    qel::XByteArray createByteArray() const override { return qel::XByteArray(); }

private:
    std::uint64_t m_len;
    // Only this one byte backs mem(), so reading the claimed length would run far past the object.
    char m_byte[1] = {0};
};

// The child attaches to the parent's segment, checks what it reads, then
// overwrites the first ten bytes.
void childSide()
{
    qel::XSharedMemory shm(qEnvironmentVariable("QEL_SHM_KEY"), nullptr);
    // A failed ASSERT ends the child early, which the parent sees as a nonzero exit code.
    ASSERT_TRUE(shm.attach());
    qel::XMem target;
    EXPECT_TRUE(shm.readMem(target));
    // The segment may be larger than the 100 bytes written, so only a lower bound on the target's
    // size is checked.
    ASSERT_GE(target.size(), 100u);
    EXPECT_EQ(QByteArray(target.mem(), 100), pattern(100));
    qel::XMem ten(QByteArray("0123456789"));
    // Writing a block smaller than the segment replaces only its leading bytes; the parent checks
    // this after the child exits.
    EXPECT_TRUE(shm.writeMem(ten));
}

TEST(XSharedMemory, CrossProcessReadAndPartialWrite)
{
    // In the child run, the body is only the child side; the parent does the setup and spawns the
    // child.
    if (kit::isChild()) {
        childSide();
        return;
    }
    kit::LogCapture log;
    const QString key = freshKey();
    qel::XSharedMemory shm(key, nullptr);
    qel::XMem source(pattern(100));
    ASSERT_TRUE(shm.writeCreateMem(source)) << shm.toString().toStdString();
    ASSERT_GE(shm.length(), 100u);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_INFO, QStringLiteral("XSharedMemory::writeCreateMem, size is now:%1")
                                                 .arg(shm.length())));
    EXPECT_EQ(shm.toString().left(15), QStringLiteral("attached, size:"));

    // The child runs this same test by name with the key in its environment, so both processes
    // meet at one segment.
    const kit::ChildResult child =
        kit::runSelf(QStringLiteral("XSharedMemory.CrossProcessReadAndPartialWrite"), {QStringLiteral("QEL_SHM_KEY=") + key});
    ASSERT_EQ(child.exitCode, 0) << child.out.toStdString() << child.err.toStdString();

    QByteArray want = pattern(100);
    want.replace(0, 10, "0123456789");
    EXPECT_EQ(segmentBytes(shm).left(100), want);
    // createByteArray returns the same bytes as the raw mapping.
    EXPECT_EQ(shm.createByteArray().left(100), want);
}

TEST(XSharedMemory, RefusedWrites)
{
    kit::LogCapture log;
    qel::XSharedMemory shm(freshKey(), nullptr);
    qel::XMem source(pattern(100));
    ASSERT_TRUE(shm.writeCreateMem(source));
    const QByteArray before = segmentBytes(shm);
    const int segment = int(shm.length());

    // One byte more than the segment is refused and logged with both sizes, and the segment keeps
    // its bytes.
    qel::XMem larger(pattern(segment + 1));
    EXPECT_FALSE(shm.writeMem(larger));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XSharedMemory::writeMem, xmem.size() > "
                                                             "sharedMem.Size(), %1 > %2")
                                                  .arg(segment + 1)
                                                  .arg(segment)));
    EXPECT_EQ(segmentBytes(shm), before);

    // A size that does not fit Qt's int count is refused before anything is read.
    HugeBlock huge(std::uint64_t(INT_MAX) + 1);
    EXPECT_FALSE(shm.writeMem(huge));
    EXPECT_EQ(segmentBytes(shm), before);
    qel::XSharedMemory other(freshKey(), nullptr);
    EXPECT_FALSE(other.writeCreateMem(huge));
    EXPECT_FALSE(other.isAttached());
    // A count above INT_MAX is refused by createMem too, making the third 'does not fit' message
    // counted below.
    EXPECT_FALSE(other.createMem(std::uint32_t(INT_MAX) + 1u, QSharedMemory::ReadWrite));
    log.sync();
    EXPECT_EQ(log.count(QStringLiteral("does not fit into shared memory")), 3);

    // A fixed-size target too small for the segment takes nothing.
    qel::XByteArray small(10, 'z');
    // A 10-byte fixed-size target is smaller than the segment, so the read fails without writing
    // into it.
    EXPECT_FALSE(shm.readMem(small));
    EXPECT_EQ(QByteArray(small), QByteArray(10, 'z'));
}

TEST(XSharedMemory, KeyAlreadyInUse)
{
    kit::LogCapture log;
    const QString key = freshKey();
    qel::XSharedMemory owner(key, nullptr);
    qel::XMem source(pattern(64));
    ASSERT_TRUE(owner.writeCreateMem(source));

    qel::XSharedMemory second(key, nullptr);
    qel::XMem other(QByteArray(64, 'x'));
    // The second object cannot create on a taken key. It logs the requested size and leaves the
    // owner's bytes as they were.
    EXPECT_FALSE(second.writeCreateMem(other));
    EXPECT_TRUE(log.contains(QStringLiteral("XSharedMemory::writeCreateMem, cannot create_growable shared memory 64 bytes, err:")));
    EXPECT_EQ(segmentBytes(owner).left(64), pattern(64));
}

TEST(XSharedMemory, DetachedOperations)
{
    kit::LogCapture log;
    qel::XSharedMemory shm(freshKey(), nullptr);
    // Before any create or attach, mem is null and length is zero.
    EXPECT_EQ(shm.toString(), QStringLiteral("not attached"));
    EXPECT_EQ(shm.mem(), nullptr);
    EXPECT_EQ(shm.length(), 0u);

    qel::XMem block(pattern(8));
    EXPECT_FALSE(shm.writeMem(block));
    EXPECT_FALSE(shm.readMem(block));
    EXPECT_TRUE(shm.createByteArray().isEmpty());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XSharedMemory::writeMem, NOT ATTACHED !")));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XSharedMemory::readMem, NOT ATTACHED !, size:0")));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XSharedMemory::createByteArray, not attached !")));
    // The failed read leaves the target block unchanged.
    EXPECT_EQ(QByteArray(block.mem(), 8), pattern(8));

    log.clear();
    qel::XMem empty;
    // An empty source is refused without attaching and without any ERROR line.
    EXPECT_FALSE(shm.writeCreateMem(empty));
    EXPECT_FALSE(shm.isAttached());
    log.sync();
    EXPECT_TRUE(log.texts(qel::LOG_LEVEL_ERROR).isEmpty());
}

TEST(XSharedMemory, LockerHoldsAndReleases)
{
    qel::XSharedMemory shm(freshKey(), nullptr);
    ASSERT_TRUE(shm.createMem(32, QSharedMemory::ReadWrite));
    {
        // While alive, the locker reports that it holds the segment's lock.
        qel::XLockerSharedMem locker(shm);
        EXPECT_TRUE(locker.isLocked());
    }
    // Released: the next copy takes the lock again.
    qel::XMem block(pattern(32));
    EXPECT_TRUE(shm.writeMem(block));
    EXPECT_EQ(segmentBytes(shm), pattern(32));
}

} // namespace
