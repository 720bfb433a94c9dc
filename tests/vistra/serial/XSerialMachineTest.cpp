#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/KernelCounter.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/PtyPair.h"
#include "kit/WaitWhileMoving.h"

#include "qel/XThreadWorker.h"
#include "qel/vistra/XSerialMachine.h"
#include "qel/vistra/XSerialPort.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace {

using S = qel::XSerialMachineState;

// Opens the port's listener lists to the tests and counts the steps.
class Machine : public qel::XSerialMachine
{
public:
    using qel::XSerialMachine::port;

    int work() override
    {
        if (tid.load() == 0)
            tid = static_cast<long>(::syscall(SYS_gettid));
        ++steps;
        return qel::XSerialMachine::work();
    }

    std::atomic<long> steps{0};
    std::atomic<long> tid{0}; // the worker's thread
};

// The words a flag word's changes leave, those made on other threads than
// the one that made the recorder, in their order.
struct Words
{
    std::thread::id owner = std::this_thread::get_id();
    std::mutex mutex;
    std::vector<unsigned int> list;
};

// A pseudo-terminal pair and a machine stepping on its own worker thread.
// The machine goes first at the end, while its worker still runs. Every word
// the machine's own changes leave is kept: the states an owner polling at the
// wrong moment would see.
struct Rig
{
    kit::PtyPair pty;
    qel::XThreadWorker worker;
    std::unique_ptr<Machine> machine = std::make_unique<Machine>();
    // Shared with the listener, which the machine's last steps still call.
    std::shared_ptr<Words> words = std::make_shared<Words>();

    Rig()
    {
        machine->bitsRef().listenerChanged +=
            [words = words](const qel::BitFlags<unsigned int> &, const qel::BitFlags<unsigned int> &now) {
                if (std::this_thread::get_id() == words->owner)
                    return;
                std::lock_guard<std::mutex> lock(words->mutex);
                words->list.push_back(now.value());
            };
        machine->bitsRef().setEmitChanges(true);
        machine->moveToThread(&worker);
        worker.setWorker(machine.get());
        worker.startThreadInitial();
        machine->setPortName(pty.slavePath());
    }

    qel::AtomicBits &bits() { return machine->bitsRef(); }
    QString state() const { return qel::XSerialMachine::stateToString(machine->getBits()); }

    // The machine's words so far that show half a step: an open port that
    // is not read, or a read request with the port neither open nor closed.
    QString halfWords()
    {
        std::lock_guard<std::mutex> lock(words->mutex);
        QStringList half;
        for (const unsigned int w : words->list) {
            const bool openNotRead = (w & S::SER_OPEN) && !(w & (S::SER_WANT_READ | S::SER_ERROR));
            const bool readingNothing = (w & S::SER_WANT_READ) && !(w & (S::SER_OPEN | S::SER_CLOSED));
            if (openNotRead || readingNothing)
                half << qel::XSerialMachine::stateToString(w);
        }
        return half.join(QStringLiteral(", "));
    }
};

template <typename F> bool waitUntil(F done, int ms = kit::kHangGuardMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Opens the rig's port and waits for the answer of the step.
bool openRig(Rig &r)
{
    r.bits() += S::SER_WANT_OPEN;
    return waitUntil([&r] { return r.bits().isFlag(S::SER_OPEN) && !r.bits().isFlag(S::SER_WANT_OPEN); });
}

// The read calls a thread of this process has made so far (syscr); -1 when not known.
long long readCalls(long tid)
{
    std::FILE *f = kit::KernelCounter::open(kit::KernelCounter::ThreadIo, tid);
    if (!f)
        return -1;
    long long calls = -1;
    char key[32];
    long long value = 0;
    while (std::fscanf(f, "%31[^:]: %lld\n", key, &value) == 2) {
        if (std::strcmp(key, "syscr") == 0)
            calls = value;
    }
    std::fclose(f);
    return calls;
}

} // namespace

TEST(XSerialMachineTexts, StateWordsAndTheirChanges)
{
    const struct
    {
        unsigned int state;
        const char *text;
    } rows[] = {
        {0u, "SER_0"},
        {0x108u, "SER_OPEN |SER_WANT_READ"},
        {0x1000u, "SER_?:4096"},
        {S::SER_ERROR | S::SER_OPEN, "SER_ERROR |SER_OPEN"},
        {S::SER_CLOSED | S::SER_WANT_0 | 0x1000u, "SER_WANT_0 |SER_CLOSED"},
        {0xFFFu, "SER_WANT_0 |SER_WANT_OPEN |SER_OPEN |SER_WANT_CLOSE |SER_WANT_READ |SER_READ |SER_WANT_SEND |"
                 "SER_SEND |SER_CLOSED |SER_TALK |SER_INI_TALK"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(qel::XSerialMachine::stateToString(row.state), QString::fromLatin1(row.text)) << row.state;

    kit::LogCapture log;
    qel::showPingPongStateInfo(0x8u, 0x8u);
    qel::showPingPongStateInfo(0u, 0x108u);
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_STATE), QStringList{QStringLiteral("(SER_0) => (SER_OPEN |SER_WANT_READ)")});

    // As the word's information callback it sees every change the machine makes.
    qel::AtomicBits word;
    word.setInfoCallBack(qel::showPingPongStateInfo);
    word.setEmitChanges(true);
    word += S::SER_WANT_OPEN;
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_STATE, QStringLiteral("(SER_0) => (SER_WANT_OPEN)")));
}

TEST(XSerialMachineData, OpensReadsInOrderAndAppendsForASlowOwner)
{
    Rig r;
    ASSERT_TRUE(r.pty.isValid());
    ASSERT_TRUE(openRig(r));
    EXPECT_EQ(r.state(), "SER_OPEN |SER_WANT_READ");
    EXPECT_EQ(r.pty.slaveSpeed(), 19200);

    // The owner takes nothing between the chunks: the second is appended.
    ASSERT_TRUE(r.pty.write("first,"));
    // The step appends the chunk and only then marks it read.
    ASSERT_TRUE(waitUntil([&r] { return r.machine->arReceive() == "first," && r.bits().isFlag(S::SER_READ); }))
        << r.state().toStdString();
    ASSERT_TRUE(r.pty.write("second,"));
    ASSERT_TRUE(r.pty.write("third"));
    ASSERT_TRUE(waitUntil([&r] { return r.machine->arReceive().size() == 18; }));
    EXPECT_EQ(r.machine->takeReceive(), QByteArray("first,second,third"));
    EXPECT_TRUE(r.machine->arReceive().isEmpty());
}

TEST(XSerialMachineData, LeadingZeroCheckKeepsOnlyChunksThatStartWithZero)
{
    Rig r;
    ASSERT_TRUE(r.pty.isValid());
    r.machine->flagCheckLeadingZero = true;
    ASSERT_TRUE(openRig(r));
    kit::LogCapture log;

    ASSERT_TRUE(r.pty.write(QByteArray("\0ab", 3)));
    ASSERT_TRUE(waitUntil([&r] { return r.machine->arReceive().size() == 3; }));
    ASSERT_TRUE(r.pty.write(QByteArray("\xff\x01", 2)));
    const QString warning = QStringLiteral("XSerialMachine::_readMessage,size:2, dataAll[0] = -1, last:1");
    EXPECT_TRUE(waitUntil([&log, &warning] { return log.has(qel::LOG_LEVEL_WARNING, warning); }));
    EXPECT_EQ(r.machine->takeReceive(), QByteArray("\0ab", 3));
}

TEST(XSerialMachineSend, SendsTheBufferOnEachRequestAndKeepsIt)
{
    Rig r;
    ASSERT_TRUE(r.pty.isValid());
    ASSERT_TRUE(openRig(r));

    r.machine->setArraySend("ping");
    EXPECT_TRUE(r.machine->hasBytesToSend());
    r.bits() += S::SER_WANT_SEND;
    EXPECT_EQ(r.pty.read(4), QByteArray("ping"));
    ASSERT_TRUE(waitUntil([&r] { return !r.bits().isFlag(S::SER_WANT_SEND | S::SER_SEND); }));
    EXPECT_EQ(r.state(), "SER_OPEN |SER_WANT_READ");
    EXPECT_EQ(r.machine->arraySend(), QByteArray("ping"));
    r.bits() += S::SER_WANT_SEND;
    EXPECT_EQ(r.pty.read(4), QByteArray("ping"));

    // An empty buffer: the request is taken and said to send nothing,
    // nothing is written, the port stays open and SER_SEND tells the owner.
    kit::LogCapture log;
    r.machine->clearBytesToSend();
    EXPECT_FALSE(r.machine->hasBytesToSend());
    r.bits() += S::SER_WANT_SEND;
    const QString empty = QStringLiteral("XSerialMachine::_sendMessage, the send buffer is empty, nothing sent");
    ASSERT_TRUE(waitUntil([&log, &empty] { return log.has(qel::LOG_LEVEL_WARNING, empty); }));
    EXPECT_TRUE(r.pty.readAvailable(50).isEmpty());
    EXPECT_EQ(r.state(), "SER_OPEN |SER_WANT_READ |SER_SEND");
}

TEST(XSerialMachineSend, OpenOnAnOpenPortKeepsItOpen)
{
    Rig r;
    ASSERT_TRUE(r.pty.isValid());
    ASSERT_TRUE(openRig(r));
    kit::LogCapture log;
    ASSERT_TRUE(openRig(r));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING,
        QStringLiteral("XSerialMachine::_openConnection, serial '%1' already open").arg(r.pty.slavePath())));
    EXPECT_EQ(r.state(), "SER_OPEN |SER_WANT_READ");
    // Still reading.
    ASSERT_TRUE(r.pty.write("x"));
    EXPECT_TRUE(waitUntil([&r] { return r.machine->arReceive() == "x"; }));
}

TEST(XSerialMachineClose, CloseTwiceThenResetAndANewBaudRate)
{
    Rig r;
    ASSERT_TRUE(r.pty.isValid());
    r.machine->flagDebug = true;
    ASSERT_TRUE(openRig(r));
    kit::LogCapture log;

    r.bits() += S::SER_WANT_CLOSE;
    ASSERT_TRUE(waitUntil([&r] { return r.bits().isFlag(S::SER_CLOSED); }));
    EXPECT_EQ(r.state(), "SER_WANT_READ |SER_CLOSED");
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_TEST, QStringLiteral("XSerialMachine::_closeConnection, serial successfully closed")));
    EXPECT_FALSE(log.contains(QStringLiteral("already closed")));

    r.bits() -= S::SER_CLOSED;
    r.bits() += S::SER_WANT_CLOSE;
    ASSERT_TRUE(waitUntil([&r] { return r.bits().isFlag(S::SER_CLOSED); }));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, QStringLiteral("XPingPong::_closeConnection, serial already closed")));

    // The next open uses the new rate.
    r.machine->setBaud(9600);
    EXPECT_EQ(r.machine->baud(), 9600u);
    ASSERT_TRUE(openRig(r));
    EXPECT_EQ(r.pty.slaveSpeed(), 9600);

    // SER_WANT_0 closes the open port and clears the word.
    log.clear();
    r.bits() += S::SER_WANT_0 | S::SER_READ;
    ASSERT_TRUE(waitUntil([&r] { return r.machine->getBits() == 0; }));
    EXPECT_EQ(log.countText(QStringLiteral("XSerialMachine::_closeConnection, serial successfully closed")), 1);
    EXPECT_FALSE(log.contains(QStringLiteral("already closed")));
    // Each open and close moved the word in one step.
    EXPECT_EQ(r.halfWords(), QString());
}

TEST(XSerialMachineLife, DestroyedWhileItsWorkerRunsClosesThePortThere)
{
    static std::mutex messagesMutex;
    static QStringList messages;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
        std::lock_guard<std::mutex> lock(messagesMutex);
        messages << m;
    });
    kit::LogCapture log;
    {
        Rig r;
        ASSERT_TRUE(r.pty.isValid());
        r.machine->flagDebug = true;
        ASSERT_TRUE(openRig(r));
        ASSERT_TRUE(r.pty.write("late"));
        r.machine.reset();
        EXPECT_FALSE(r.worker.isRunning());
    }
    qInstallMessageHandler(previous);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_TEST, QStringLiteral("XSerialMachine::_closeConnection, serial successfully closed")));
    std::lock_guard<std::mutex> lock(messagesMutex);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char(10)).toStdString();
}

TEST(XSerialMachineErrors, AFailedOpenBlocksEverythingUntilTheOwnerClearsIt)
{
    Rig r;
    ASSERT_TRUE(r.pty.isValid());
    kit::LogCapture log;
    r.machine->setPortName(QStringLiteral("/dev/none"));
    r.bits() += S::SER_WANT_OPEN;
    ASSERT_TRUE(waitUntil([&r] { return r.bits().isFlag(S::SER_ERROR); }));
    EXPECT_EQ(r.state(), "SER_ERROR |SER_WANT_OPEN");
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR,
        QStringLiteral("XSerialMachine::_openConnection, cannot open serial '/dev/none' 19200/8/N/1 ")));
    EXPECT_FALSE(log.contains(QStringLiteral("Permission")));

    // A close request waits behind the error: ten steps' worth, nothing moves.
    r.bits() += S::SER_WANT_CLOSE;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(r.state(), "SER_ERROR |SER_WANT_OPEN |SER_WANT_CLOSE");
    EXPECT_EQ(log.count(QStringLiteral("_closeConnection")), 0);

    // Cleared: the close runs, then the kept open request is retried.
    r.machine->setPortName(r.pty.slavePath());
    r.bits() -= S::SER_ERROR;
    ASSERT_TRUE(waitUntil([&r] { return r.bits().isFlag(S::SER_OPEN); }));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, QStringLiteral("XPingPong::_closeConnection, serial already closed")));
    EXPECT_EQ(r.state(), "SER_OPEN |SER_WANT_READ");
    EXPECT_EQ(r.halfWords(), QString());
}

// A device held by another opener is in use, which no group membership
// mends: the machine says so and gives no dialout hint.
TEST(XSerialMachinePermission, APortHeldByAnotherOpenerIsInUse)
{
    kit::PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    qel::XSerialPort holder;
    ASSERT_TRUE(holder.openSerial(pty.slavePath(), 19200));
    kit::LogCapture log;
    Machine m;
    m.setPortName(pty.slavePath());
    m.bitsRef() += S::SER_WANT_OPEN;
    m.work();
    const QString all = log.texts().join(QLatin1Char(10));
    EXPECT_EQ(qel::XSerialMachine::stateToString(m.getBits()), "SER_ERROR |SER_WANT_OPEN");
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("Serial: '%1' is in use by another process").arg(pty.slavePath())))
        << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("dialout"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("Permission error"))) << all.toStdString();
}

TEST(XSerialMachinePermission, AnUnprivilegedUserGetsTheGroupHint)
{
    if (kit::isChild()) {
        kit::PtyPair pty;
        ASSERT_TRUE(pty.isValid());
        // glibc changes the ids of every thread of the process.
        ASSERT_EQ(setgroups(0, nullptr), 0);
        ASSERT_EQ(setgid(65534), 0);
        ASSERT_EQ(setuid(65534), 0);
        struct passwd *pw = getpwuid(65534);
        const QString user = pw ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("65534");
        kit::LogCapture log;
        Machine m;
        m.setPortName(pty.slavePath());
        m.bitsRef() += S::SER_WANT_OPEN;
        m.work();
        EXPECT_EQ(qel::XSerialMachine::stateToString(m.getBits()), "SER_ERROR |SER_WANT_OPEN");
        EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("Serial: Permission error !"))) << log.texts().join(QLatin1Char(10)).toStdString();
        EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, QStringLiteral("user in 'dialout' group ?")));
        EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, QStringLiteral("sudo adduser %1 dialout").arg(user)));
        std::printf("child checked\n");
        std::fflush(stdout);
        return;
    }
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to run a child without it";
    const kit::ChildResult child = kit::runSelf(QStringLiteral("XSerialMachinePermission.AnUnprivilegedUserGetsTheGroupHint"));
    EXPECT_EQ(child.exitCode, 0) << child.out.constData() << child.err.constData();
    EXPECT_TRUE(child.out.contains("child checked")) << child.out.constData();
}

TEST(XSerialMachineVanish, AMasterClosedWhileReadingKeepsTheRhythmAndANewPortReadsAgain)
{
    Rig r;
    ASSERT_TRUE(r.pty.isValid());
    std::atomic<int> errors{0};
    r.machine->port.listenerError += [&errors](QSerialPort::SerialPortError e) {
        if (e != QSerialPort::NoError)
            ++errors;
    };
    ASSERT_TRUE(openRig(r));
    r.pty.closeMaster();
    r.pty.closeSlave();
    ASSERT_TRUE(waitUntil([&errors] { return errors > 0; }));

    // Two seconds of the dead port: each step waits a fifth of a second and
    // tries a read or two, while a machine that retries the port at once
    // makes thousands of steps or reads. A loaded machine only makes fewer.
    const bool readsCounted = kit::KernelCounter::presentOrSkip(kit::KernelCounter::ThreadIo);
    const long stepsBefore = r.machine->steps;
    const long long readsBefore = readCalls(r.machine->tid);
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const long steps = r.machine->steps - stepsBefore;
    EXPECT_LE(steps, 20) << "steps in 2 s";
    if (readsCounted) {
        const long long reads = readCalls(r.machine->tid) - readsBefore;
        EXPECT_LE(reads, 40) << "read calls in 2 s";
        std::printf("[ info ] a dead port in 2 s: %ld steps, %lld read calls\n", steps, reads);
    }
    EXPECT_TRUE(r.bits().isFlag(S::SER_OPEN));

    kit::PtyPair second;
    ASSERT_TRUE(second.isValid());
    r.bits() += S::SER_WANT_CLOSE;
    ASSERT_TRUE(waitUntil([&r] { return r.bits().isFlag(S::SER_CLOSED); }));
    r.machine->setPortName(second.slavePath());
    ASSERT_TRUE(openRig(r));
    r.machine->takeReceive();
    ASSERT_TRUE(second.write("again"));
    EXPECT_TRUE(waitUntil([&r] { return r.machine->arReceive() == "again"; }));
}

TEST(XSerialMachineBurst, OneMegabyteArrivesWhole)
{
    Rig r;
    ASSERT_TRUE(r.pty.isValid());
    ASSERT_TRUE(openRig(r));
    QByteArray sent(1 << 20, '\0');
    for (int i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>((i * 131) >> 3);
    std::thread writer([&r, &sent] { r.pty.write(sent); });
    QByteArray got;
    // However long a loaded machine takes for the megabyte, only bytes that
    // stop coming, or come twice over, fail.
    const ::testing::AssertionResult whole = kit::waitForWhole(
        [&r, &got, &sent] {
            got += r.machine->takeReceive();
            return got.size() >= sent.size();
        },
        [&got] { return got.size(); }, sent.size(), "bytes received");
    writer.join();
    EXPECT_TRUE(whole);
    EXPECT_TRUE(got == sent);
}

namespace {

// The number after `prefix` in the first line that holds it, or -1.
qint64 numberAfter(const QStringList &lines, const QString &prefix)
{
    for (const QString &line : lines) {
        const int at = line.indexOf(prefix);
        if (at >= 0)
            return line.mid(at + prefix.size()).section(QLatin1Char(' '), 0, 0).toLongLong();
    }
    return -1;
}

} // namespace

// The owner sends, asks for the close as soon as the machine took the
// request (while the send still runs) and the peer reads every byte. A good
// send leaves no SER_SEND behind.
TEST(XSerialMachineSend, EverySendArrivesWholeBeforeTheClose)
{
    for (const int size : {64 * 1024, 1024 * 1024}) {
        Rig r;
        ASSERT_TRUE(r.pty.isValid());
        // Only a hang reaches the limit.
        r.machine->setSendTimeoutMs(60000);
        ASSERT_TRUE(openRig(r));
        kit::LogCapture log;
        const QByteArray sent = kit::PtyPair::pattern(size);
        QByteArray received;
        std::thread reader([&r, &received, size] { received = r.pty.read(size, kit::kHangGuardMs); });
        r.machine->setArraySend(sent);
        r.bits() += S::SER_WANT_SEND;
        ASSERT_TRUE(waitUntil([&r] { return !r.bits().isFlag(S::SER_WANT_SEND); }));
        r.bits() += S::SER_WANT_CLOSE;
        ASSERT_TRUE(waitUntil([&r] { return r.bits().isFlag(S::SER_CLOSED); }));
        reader.join();
        std::printf("XSerialMachine %d bytes sent, %d received\n", sent.size(), received.size());
        EXPECT_EQ(r.state(), "SER_WANT_READ |SER_CLOSED") << size;
        EXPECT_EQ(received.size(), size);
        EXPECT_TRUE(received == sent) << size;
        EXPECT_TRUE(r.pty.readAvailable().isEmpty()) << size;
        EXPECT_EQ(log.count(QStringLiteral("not all byte")), 0) << log.texts().join(QLatin1Char(10)).toStdString();
        EXPECT_EQ(log.count(QStringLiteral("dropped")), 0) << log.texts().join(QLatin1Char(10)).toStdString();
    }
}

// A peer that never reads, and a device that vanishes in the middle of the
// send, once the peer has read a little and once while the step sleeps in
// its wait for room: the step gives up, says how many bytes are left and why, and keeps
// SER_SEND, so the word differs from that of a good send; the close drops
// the rest with its count, and a peer that stays finds exactly the bytes
// before them.
TEST(XSerialMachineSend, AFailedSendIsCountedAndKeepsItsMark)
{
    enum Case
    {
        NeverReads,
        VanishesAfterARead,
        VanishesInTheWait,
    };
    for (const Case c : {NeverReads, VanishesAfterARead, VanishesInTheWait}) {
        const bool vanish = c != NeverReads;
        const char *name = c == NeverReads ? "peer never reads"
            : c == VanishesAfterARead      ? "device vanishes after a read"
                                           : "device vanishes in the wait for room";
        Rig r;
        ASSERT_TRUE(r.pty.isValid());
        // The device that vanishes is given a limit that only a hang reaches.
        const int limit = vanish ? 60000 : 50;
        r.machine->setSendTimeoutMs(limit);
        EXPECT_EQ(r.machine->sendTimeoutMs(), limit);
        ASSERT_TRUE(openRig(r));
        kit::LogCapture log;
        // Far more than a pseudo-terminal holds.
        const QByteArray sent = kit::PtyPair::pattern(256 * 1024);
        QByteArray first;
        std::thread vanisher;
        if (c == VanishesAfterARead) {
            vanisher = std::thread([&r, &first] {
                first = r.pty.read(4096, kit::kHangGuardMs);
                r.pty.closeMaster();
                r.pty.closeSlave();
            });
        } else if (c == VanishesInTheWait) {
            // Once the first block is at the peer and the worker sleeps in the
            // poll that waits for room for the next.
            vanisher = std::thread([&r] {
                const bool waiting = waitUntil([&r] {
                    const long call = kit::KernelCounter::sleepingIn(r.machine->tid);
                    return r.pty.pending() > 0 && (call == SYS_poll || call == SYS_ppoll);
                });
                r.pty.closeMaster();
                r.pty.closeSlave();
                EXPECT_TRUE(waiting);
            });
        }
        r.machine->setArraySend(sent);
        r.bits() += S::SER_WANT_SEND;
        const QString gaveUp = QStringLiteral("XSerialMachine::_sendMessage - not all byte were written, ");
        // The vanisher ends by itself: joined before a failure returns.
        const bool said = waitUntil([&log, &gaveUp] { return log.contains(gaveUp); });
        if (vanisher.joinable())
            vanisher.join();
        ASSERT_TRUE(said) << name;
        EXPECT_EQ(r.state(), "SER_OPEN |SER_WANT_READ |SER_SEND") << name;
        r.bits() += S::SER_WANT_CLOSE;
        ASSERT_TRUE(waitUntil([&r] { return r.bits().isFlag(S::SER_CLOSED); })) << name;
        EXPECT_EQ(r.state(), "SER_WANT_READ |SER_SEND |SER_CLOSED") << name;

        const QStringList warnings = log.texts(qel::LOG_LEVEL_WARNING);
        const std::string all = warnings.join(QLatin1Char(10)).toStdString();
        const qint64 left = numberAfter(warnings, gaveUp);
        const qint64 dropped = numberAfter(warnings, QStringLiteral("XSerialPort::close, "));
        ASSERT_GT(left, 0) << name << ":\n" << all;
        const QString why = vanish ? QStringLiteral(": the device is gone") : QStringLiteral(" after 50 ms");
        EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, gaveUp + QStringLiteral("%1 bytes left%2").arg(left).arg(why)))
            << name << ":\n" << all;
        // Later steps' read waits may write a little more, never less.
        EXPECT_GT(dropped, 0) << name << ":\n" << all;
        EXPECT_LE(dropped, left) << name;
        EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING,
            QStringLiteral("XSerialPort::close, %1 queued bytes not written are dropped").arg(dropped)))
            << name << ":\n" << all;
        if (vanish) {
            if (c == VanishesAfterARead)
                EXPECT_TRUE(first == sent.left(4096));
            EXPECT_LE(left, sent.size() - first.size());
            continue;
        }
        const int delivered = static_cast<int>(sent.size() - dropped);
        const QByteArray received = r.pty.read(delivered, kit::kHangGuardMs);
        std::printf("XSerialMachine never-reading peer: %d bytes sent, %d received, %lld dropped with a count\n",
            sent.size(), received.size(), static_cast<long long>(dropped));
        EXPECT_TRUE(received == sent.left(delivered));
        EXPECT_TRUE(r.pty.readAvailable().isEmpty());
    }
}
