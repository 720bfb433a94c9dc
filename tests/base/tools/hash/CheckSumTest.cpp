/*
 * Tests for qel::CheckSum, which hashes one file with MD5, SHA-1 or SHA-256 and reports progress
 * and cancellation through two atomics passed to calc. Digests are compared with the coreutils
 * md5sum, sha1sum and sha256sum output for random files of edge sizes, a 100 MB file, a non-ASCII
 * name and a sparse file of 4 GiB + 1 bytes. Each test builds an object through the constructor or
 * through set_algo then set_file, calls calc with a Flags pair, and then checks get_error,
 * toString, get_checksum and the flags. An object left in an error state calculates again only
 * after reset. The static get_checksum is checked beside each object.
 */
#include "qel/CheckSum.h"

#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/TempDir.h"
#include "kit/WaitWhileMoving.h"

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using qel::CheckSum;
using ALGO = CheckSum::ALGO;
using ERR = CheckSum::ERR;

// Runs the coreutils tool on path and returns the part of its stdout before the first space,
// upper-cased to match CheckSum::toString(false). If the tool does not start or stops reading, the
// process is killed and a marker is returned that no digest equals, so the comparison fails
// instead of hanging.
QString toolDigest(const char *tool, const QString &path)
{
    QProcess p;
    p.start(QString::fromLatin1(tool), {path});
    // The tool's time grows with the file and the machine's load: only a tool
    // that stops reading fails.
    if (!p.waitForStarted(kit::kHangGuardMs) || !kit::finishWhileReading(p)) {
        p.kill();
        p.waitForFinished(kit::kHangGuardMs);
        return QStringLiteral("<tool failed>");
    }
    const QByteArray out = p.readAllStandardOutput();
    // The output has the form "digest  name", so the digest ends at the first space.
    return QString::fromLatin1(out.left(out.indexOf(' '))).toUpper();
}

// Gives the same bytes for the same seed. The buffer is rounded up to whole 32-bit words because
// fillRange writes quint32 values, and is then cut to n. For n = 5 it holds 8 bytes (two words),
// truncated to 5. For n = 0 it is empty and no word is written.
QByteArray randomBytes(int n, quint32 seed)
{
    QByteArray bytes((n + 3) / 4 * 4, '\0');
    QRandomGenerator gen(seed);
    gen.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    bytes.truncate(n);
    return bytes;
}

// The run/percent pair that calc reads and writes. percent starts at -7, a value calc is never
// seen to store, so a test can tell that calc left it untouched. calc stores its own value in run
// at the start, so a false stored earlier is overwritten, and it leaves run false when it returns.
struct Flags
{
    qel::XAtomic<bool> run{false};
    qel::XAtomic<int> percent{-7};
};

// Polls until pred holds or only a hang is left.
template <typename Pred>
bool waitUntil(Pred pred)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kit::kHangGuardMs);
    while (!pred() && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // pred is checked once more after the loop, so a condition that became true right at the limit
    // still counts.
    return pred();
}

// Each algorithm, the coreutils tool that must print the same digest, and the digest length in
// bytes.
const struct
{
    ALGO algo;
    const char *tool;
    int bytes;
} kAlgos[] = {{ALGO::MD5, "md5sum", 16}, {ALGO::SHA1, "sha1sum", 20}, {ALGO::SHA256, "sha256sum", 32}};

class CheckSumFile : public kit::TempDirTest
{
};

// The sizes sit at and on either side of 65536. Each seed equals its size, so every file's content
// can be reproduced.
TEST_F(CheckSumFile, AgreesWithCoreutils)
{
    QStringList files;
    for (int size : {0, 1, 65536, 65537})
        files << writeFile(QStringLiteral("f%1.bin").arg(size), randomBytes(size, quint32(size)));
    files << writeFile(QStringLiteral("big.bin"), randomBytes(100 * 1000 * 1000, 7));
    // A non-ASCII name with a space checks that the path reaches the file unchanged through
    // QFileInfo.
    files << writeFile(QStringLiteral("Отчёт 报告.bin"), QByteArray("abc"));
    for (const QString &file : files) {
        for (const auto &a : kAlgos) {
            SCOPED_TRACE((file + " " + a.tool).toStdString());
            const QString want = toolDigest(a.tool, file);
            CheckSum sum(QFileInfo(file), a.algo);
            Flags r;
            sum.calc(r.run, r.percent);
            EXPECT_EQ(sum.get_error(), ERR::NO_ERROR);
            EXPECT_EQ(sum.toString(false), want);
            EXPECT_EQ(sum.get_checksum().size(), a.bytes);
            // A finished calculation leaves percent at 100 and run false.
            EXPECT_EQ(r.percent.load(), 100);
            EXPECT_FALSE(r.run.load());
            EXPECT_TRUE(sum.isValid());

            // The one-shot static form must agree with the object form for every file and
            // algorithm.
            const CheckSum once = CheckSum::get_checksum(file, a.algo);
            EXPECT_EQ(once.toString(false), want);
            EXPECT_EQ(once.get_error(), ERR::NO_ERROR);
        }
    }

    // files.last() holds "abc", whose standard SHA-256 digest begins BA7816BF.
    CheckSum sum(QFileInfo(files.last()), ALGO::SHA256);
    Flags r;
    sum.calc(r.run, r.percent);
    const QString spaced = sum.toString(true);
    // The spaced form separates the 32 bytes by single spaces: 64 hex digits plus 31 spaces is 95,
    // which equals 32 * 3 - 1.
    EXPECT_EQ(spaced.size(), 32 * 3 - 1);
    EXPECT_EQ(spaced.left(8), QStringLiteral("BA 78 16"));
    // The full form gives the algorithm name, the byte count in brackets and the digest, and it
    // ends with a time in seconds.
    EXPECT_TRUE(sum.toStringFull(false).startsWith(QStringLiteral("SHA256 [32] = {BA7816BF")));
    EXPECT_TRUE(sum.toStringFull(false).endsWith(QStringLiteral(" sec")));
    // A second calc without reset hashes the file again from the start.
    sum.calc(r.run, r.percent);
    EXPECT_EQ(sum.toString(true), spaced);
}

// Many small files, one object each, the way a folder is checksummed: every
// digest is md5sum's for the same file.
TEST_F(CheckSumFile, ManySmallFilesAgreeWithMd5sum)
{
    QStringList files;
    // The sizes i * 37 % 9000 spread over 0 to 8999. For example, i = 250 gives 9250 % 9000 = 250.
    for (int i = 0; i < 300; ++i)
        files << writeFile(QStringLiteral("small%1.txt").arg(i), randomBytes(i * 37 % 9000, quint32(1000 + i)));
    QProcess p;
    // A single md5sum run prints one line per file, in the order of the arguments.
    p.start(QStringLiteral("md5sum"), files);
    ASSERT_TRUE(p.waitForFinished(kit::kHangGuardMs));
    const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
    // GE and not EQ, because split leaves an empty element after the final newline.
    ASSERT_GE(lines.size(), files.size());
    Flags r;
    // One Flags pair is reused for all 300 objects, so each calc must take percent to 100 again.
    for (int i = 0; i < files.size(); ++i) {
        CheckSum sum(QFileInfo(files.at(i)), ALGO::MD5);
        sum.calc(r.run, r.percent);
        ASSERT_EQ(sum.toString(false), QString::fromLatin1(lines.at(i).left(32)).toUpper()) << files.at(i).toStdString();
        ASSERT_EQ(r.percent.load(), 100);
    }
}

TEST_F(CheckSumFile, StateTable)
{
    const QString file = writeFile(QStringLiteral("abc"), QByteArray("abc"));
    kit::LogCapture log;

    // A default object has no algorithm. Its text still shows err:NO_ERROR, but isValid is false.
    // calc only logs, sets ALGO_NO_DEFINED and leaves percent at -7.
    CheckSum fresh;
    EXPECT_EQ(fresh.toString(false), QStringLiteral("err:NO_ERROR"));
    EXPECT_FALSE(fresh.isValid());
    Flags r;
    fresh.calc(r.run, r.percent);
    EXPECT_EQ(fresh.get_error(), ERR::ALGO_NO_DEFINED);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("CheckSum::calc, pHash == nullptr")));
    EXPECT_EQ(r.percent.load(), -7) << "percent untouched";

    CheckSum undefined;
    undefined.set_file(QFileInfo(file));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("CheckSum::set_file, algo == ALGO::NOT_DEFINED")));
    undefined.calc(r.run, r.percent);
    EXPECT_EQ(undefined.get_error(), ERR::ALGO_NO_DEFINED);

    CheckSum sum;
    sum.set_algo(ALGO::MD5);
    sum.set_file(QFileInfo(file));
    // With both an algorithm and a file set, the object waits in STILL_CALCULATING until calc
    // runs.
    EXPECT_EQ(sum.get_error(), ERR::STILL_CALCULATING);
    EXPECT_EQ(sum.toString(false), QStringLiteral("err:STILL_CALCULATING"));
    sum.calc(r.run, r.percent);
    // The standard MD5 digest of "abc".
    EXPECT_EQ(sum.toString(false), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));

    CheckSum early(QFileInfo(file), ALGO::MD5);
    r.run = false;
    early.calc(r.run, r.percent);
    EXPECT_EQ(early.get_error(), ERR::NO_ERROR) << "a cancel stored before calc starts is overwritten";

    const struct
    {
        ALGO algo;
        const char *name;
    } names[] = {{ALGO::NOT_DEFINED, "NOT_DEFINED"}, {ALGO::MD5, "MD5"}, {ALGO::SHA1, "SHA1"}, {ALGO::SHA256, "SHA256"},
                 {ALGO(9), "unknown-algo"}};
    for (const auto &n : names)
        EXPECT_EQ(CheckSum::algo_to_string(n.algo), QLatin1String(n.name));
    EXPECT_EQ(CheckSum::err_to_string(ERR::FILE_OPEN), QStringLiteral("FILE_OPEN"));
    EXPECT_EQ(CheckSum::err_to_string(ERR(42)), QStringLiteral("unknown-err"));

    // The constructor maps NOT_DEFINED to MD5 for hashing and logs it. The stored algorithm stays
    // NOT_DEFINED, so isValid is false even though a digest exists.
    CheckSum mapped(QFileInfo(file), ALGO::NOT_DEFINED);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("CheckSum::map_algo, algo ???? - set to MD5")));
    mapped.calc(r.run, r.percent);
    EXPECT_EQ(mapped.get_checksum().toHex().toUpper(), QByteArray("900150983CD24FB0D6963F7D28E17F72"));
    EXPECT_FALSE(mapped.isValid()) << "the stored algorithm stays NOT_DEFINED";

    // The static form does no mapping. It reports NO_ERROR with an empty checksum, so an empty
    // checksum alone does not signal an error.
    const CheckSum none = CheckSum::get_checksum(file, ALGO::NOT_DEFINED);
    EXPECT_EQ(none.get_error(), ERR::NO_ERROR);
    EXPECT_TRUE(none.get_checksum().isEmpty());
    EXPECT_FALSE(none.isValid());
}

TEST_F(CheckSumFile, SwitchingFilesAndCopies)
{
    const QString a = writeFile(QStringLiteral("a"), QByteArray("abc"));
    const QString b = writeFile(QStringLiteral("b"), QByteArray("message digest"));
    kit::LogCapture log;
    CheckSum sum;
    sum.set_algo(ALGO::MD5);
    sum.set_file(QFileInfo(a));
    // A second set_file before any calc logs the unfinished state and replaces the file.
    sum.set_file(QFileInfo(b));
    EXPECT_TRUE(log.contains(QStringLiteral("err == ERR::UNFINIHED")));
    Flags r;
    sum.calc(r.run, r.percent);
    // The standard MD5 digest of "message digest", so b is the file that is hashed.
    EXPECT_EQ(sum.toString(false), QStringLiteral("F96B697D7CB7938D525A2F31AAF161D0"))
        << "the file shown last is hashed";

    CheckSum prepared(QFileInfo(a), ALGO::SHA1);
    // A copy taken before calc holds the same algorithm and file and calculates on its own to the
    // same SHA-1 digest.
    CheckSum copy(prepared);
    prepared.calc(r.run, r.percent);
    copy.calc(r.run, r.percent);
    EXPECT_EQ(copy.toString(false), prepared.toString(false));
    EXPECT_EQ(copy.toString(false), toolDigest("sha1sum", a));
    CheckSum assigned;
    assigned = prepared;
    EXPECT_EQ(assigned.toString(false), prepared.toString(false));
    // After reset, calc computes the digest again from the stored file and algorithm.
    assigned.reset();
    assigned.calc(r.run, r.percent);
    EXPECT_EQ(assigned.toString(false), prepared.toString(false));
}

TEST_F(CheckSumFile, FilesThatCannotBeHashedLeaveNoChecksum)
{
    const QString good = writeFile(QStringLiteral("good"), QByteArray("abc"));
    const QString fifo = path(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Row
    {
        const char *name;
        QString file;
        ERR err;
    };
    // Only a missing path gives FILE_NOT_EXIST. A FIFO, a character device and a folder all give
    // FILE_OPEN.
    const Row rows[] = {
        {"missing", path(QStringLiteral("missing")), ERR::FILE_NOT_EXIST},
        {"fifo", fifo, ERR::FILE_OPEN},
        {"device", QStringLiteral("/dev/zero"), ERR::FILE_OPEN},
        {"folder", path(), ERR::FILE_OPEN},
    };
    kit::LogCapture log;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from an object that holds a valid digest of good, so the empty-checksum
        // check proves that a failure clears the earlier bytes.
        CheckSum sum(QFileInfo(good), ALGO::SHA256);
        Flags r;
        sum.calc(r.run, r.percent);
        ASSERT_TRUE(sum.isValid());
        sum.set_file(QFileInfo(row.file));
        sum.reset();
        sum.calc(r.run, r.percent);
        EXPECT_EQ(sum.get_error(), row.err);
        EXPECT_TRUE(sum.get_checksum().isEmpty()) << "never the previous file's bytes";
        EXPECT_EQ(sum.toString(false), QStringLiteral("err:") + CheckSum::err_to_string(row.err));
        EXPECT_FALSE(r.run.load());

        const CheckSum once = CheckSum::get_checksum(row.file, ALGO::SHA256);
        EXPECT_EQ(once.get_error(), row.err);
        EXPECT_TRUE(once.get_checksum().isEmpty());
    }
    // Each message needs only to appear once across all rows.
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("CheckSum::calc, problems mapping file")));
    EXPECT_TRUE(log.hasText(
        QStringLiteral("CheckSum::get_checksum, problems with File <<<%1>>> exist ?").arg(path(QStringLiteral("missing")))));
    EXPECT_TRUE(log.hasText(QStringLiteral("CheckSum::get_checksum, problems with open <<<%1>>>").arg(fifo)));

    // Kernel files report size 0: they hash as empty input.
    const CheckSum proc = CheckSum::get_checksum(QStringLiteral("/proc/self/status"), ALGO::MD5);
    EXPECT_EQ(proc.get_error(), ERR::NO_ERROR);
    CheckSum procCalc(QFileInfo(QStringLiteral("/proc/self/status")), ALGO::MD5);
    Flags r;
    procCalc.calc(r.run, r.percent);
    EXPECT_EQ(procCalc.toString(false), QStringLiteral("D41D8CD98F00B204E9800998ECF8427E"));
    EXPECT_EQ(r.percent.load(), 100);

    // The folder must be searchable for the file to be found at all.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0755), 0);
    // Only the owner's write bit is left, so reading is denied. The check runs without root
    // because root ignores permission bits.
    ASSERT_TRUE(QFile::setPermissions(good, QFileDevice::WriteOwner));
    const int code = kit::runWithoutRoot([&] {
        CheckSum sum(QFileInfo(good), ALGO::MD5);
        Flags local;
        sum.calc(local.run, local.percent);
        const CheckSum once = CheckSum::get_checksum(good, ALGO::MD5);
        // The child's result is its exit code: 0 only if both forms report FILE_OPEN.
        return sum.get_error() == ERR::FILE_OPEN && once.get_error() == ERR::FILE_OPEN ? 0 : 1;
    });
    EXPECT_EQ(code, 0);
}

TEST_F(CheckSumFile, TruncatedWhileHashedFailsCleanly)
{
    // 64 * 65536 bytes is 4 MiB, so there are enough steps between tenths to cut the file
    // mid-read.
    const QString file = writeFile(QStringLiteral("shrinks"), randomBytes(64 * 65536, 3));
    CheckSum sum(QFileInfo(file), ALGO::SHA1);
    Flags r;
    // The debug switch pauses 200 ms at every tenth: time to cut the file.
    CheckSum::setDebug(true);
    std::thread worker([&] { sum.calc(r.run, r.percent); });
    // The file is cut only once 10 percent is reached, so the cut lands during hashing and not
    // before it.
    const bool reached = waitUntil([&] { return r.percent.load() >= 10; });
    if (reached)
        ::truncate(QFile::encodeName(file).constData(), 0);
    // The worker is joined before any ASSERT, because destroying a joinable std::thread ends the
    // process.
    worker.join();
    // The static switch is cleared before the ASSERT, so a failure here cannot leave the pause on
    // for later tests.
    CheckSum::setDebug(false);
    ASSERT_TRUE(reached);
    // A file that shrinks during hashing gives CALCULATION, an empty checksum and percent -1.
    EXPECT_EQ(sum.get_error(), ERR::CALCULATION);
    EXPECT_TRUE(sum.get_checksum().isEmpty());
    EXPECT_EQ(r.percent.load(), -1);
}

// 4 GiB + 1 zero bytes, sparse: counts beyond 32 bits and a cancel mid-file.
class CheckSumHuge : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        m_file = path(QStringLiteral("huge.bin"));
        QFile f(m_file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // resize extends the file with zero bytes to 2^32 + 1 = 4294967297 bytes, one byte past
        // the range of a 32-bit count.
        ASSERT_TRUE(f.resize((qint64(1) << 32) + 1));
    }
    QString m_file;
};

TEST_F(CheckSumHuge, HashesWholeAndEndsAt100)
{
    CheckSum sum(QFileInfo(m_file), ALGO::SHA1);
    Flags r;
    sum.calc(r.run, r.percent);
    EXPECT_EQ(sum.get_error(), ERR::NO_ERROR);
    EXPECT_EQ(sum.toString(false).toLower(), QStringLiteral("e7d747b75f76e0e41e83b75bce4642816136304f"));
    EXPECT_EQ(r.percent.load(), 100);
}

TEST_F(CheckSumHuge, CancelFromAnotherThread)
{
    CheckSum sum(QFileInfo(m_file), ALGO::SHA256);
    Flags r;
    std::thread worker([&] { sum.calc(r.run, r.percent); });
    // Waiting for 1 percent makes sure the cancel arrives mid-file and not before calc has stored
    // its own run value.
    const bool started = waitUntil([&] { return r.percent.load() >= 1; });
    r.run = false;
    worker.join();
    ASSERT_TRUE(started);
    EXPECT_EQ(sum.get_error(), ERR::CANCELLED);
    EXPECT_EQ(r.percent.load(), -1);
    EXPECT_EQ(sum.toString(false), QStringLiteral("err:CANCELLED"));

    // Without reset a cancelled object does not calculate again.
    kit::LogCapture log;
    // The second calc on a cancelled object keeps CANCELLED. It sets percent to 0 and run to
    // false, and logs only at debug level.
    sum.calc(r.run, r.percent);
    EXPECT_EQ(sum.get_error(), ERR::CANCELLED);
    EXPECT_EQ(r.percent.load(), 0);
    EXPECT_FALSE(r.run.load());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("CheckSum::calc, err != ERR::STILL_CALCULATING, err:CANCELLED")));
}

} // namespace
