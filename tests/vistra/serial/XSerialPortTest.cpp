#include "kit/HangGuard.h"
#include "kit/KernelCounter.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/PtyPair.h"

#include "qel/vistra/XSerialPort.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Runs the GUI thread's events until `done` holds or `ms` pass.
template <typename F> bool eventsUntil(F done, int ms = kit::kHangGuardMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

// Checks `done` every millisecond from a thread without events until it
// holds or `ms` pass.
template <typename F> bool sleepUntil(F done, int ms = kit::kHangGuardMs)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

TEST(XSerialPort, OpensAPseudoTerminalEightNOneAndRefusesAMissingDevice)
{
    kit::PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    qel::XSerialPort port;
    ASSERT_TRUE(port.openSerial(pty.slavePath(), 19200));
    EXPECT_EQ(port.baudRate(QSerialPort::Input), 19200);
    EXPECT_EQ(port.baudRate(QSerialPort::Output), 19200);
    EXPECT_EQ(port.dataBits(), QSerialPort::Data8);
    EXPECT_EQ(port.parity(), QSerialPort::NoParity);
    EXPECT_EQ(port.stopBits(), QSerialPort::OneStop);
    EXPECT_EQ(port.flowControl(), QSerialPort::NoFlowControl);
    EXPECT_EQ(pty.slaveSpeed(), 19200);

    kit::LogCapture log;
    qel::XSerialPort missing;
    std::vector<QSerialPort::SerialPortError> errors;
    missing.listenerError += [&errors](QSerialPort::SerialPortError e) { errors.push_back(e); };
    EXPECT_FALSE(missing.openSerial(QStringLiteral("/dev/none"), 19200));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR,
        QStringLiteral("XSerialPort::openSerial, cannot open ser port, params /dev/none,19200 8N1")));
    // The error signal reaches the listener list directly on the owning thread.
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.back(), QSerialPort::DeviceNotFoundError);
    EXPECT_EQ(missing.error(), QSerialPort::DeviceNotFoundError);
}

TEST(XSerialPort, ReadAllTheBytesTakesABurstAndStopsAtTheFirstLongPause)
{
    kit::PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    qel::XSerialPort port;
    ASSERT_TRUE(port.openSerial(pty.slavePath(), 19200));

    // Pauses of 10 ms inside the burst, 800 ms after it; `next` is 300 ms.
    std::thread sender([&pty] {
        for (const char *part : {"ab", "cd", "ef"}) {
            pty.write(part);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(800));
        pty.write("gh");
    });
    const QByteArray burst = port.readAllTheBytes(3000, 300, nullptr);
    const QByteArray after = port.readAllTheBytes(3000, 300, nullptr);
    sender.join();
    EXPECT_EQ(burst, QByteArray("abcdef"));
    EXPECT_EQ(after, QByteArray("gh"));
}

TEST(XSerialPort, ReadAllTheBytesStopsWhenTheCallBackSaysSoAndIsQuietWithoutData)
{
    kit::PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    qel::XSerialPort port;
    ASSERT_TRUE(port.openSerial(pty.slavePath(), 19200));
    kit::LogCapture log;

    EXPECT_TRUE(port.readAllTheBytes(50, 50, nullptr).isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("XSerialPort::readAllTheBytes")), 0);

    ASSERT_TRUE(pty.write("abcdef"));
    int calls = 0;
    const QByteArray got = port.readAllTheBytes(3000, 100, [&calls](qel::XAtomic<bool> &stop) {
        if (++calls == 3)
            stop = true;
    });
    EXPECT_EQ(got, QByteArray("abc"));
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, QStringLiteral("XSerialPort::readAllTheBytes, interrupted")));
    // The rest stays for the next reader.
    EXPECT_EQ(port.readAllTheBytes(3000, 100, nullptr), QByteArray("def"));
}

// The wait that ends a burst (or finds no data at all) is the normal end of
// the read: the port keeps no error and its error listeners hear nothing,
// so an owner that closes the port on an error keeps a healthy port open.
TEST(XSerialPort, TheEndOfABurstIsNoError)
{
    kit::PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    qel::XSerialPort port;
    ASSERT_TRUE(port.openSerial(pty.slavePath(), 19200));
    std::vector<QSerialPort::SerialPortError> errors;
    port.listenerError += [&errors](QSerialPort::SerialPortError e) { errors.push_back(e); };

    EXPECT_TRUE(port.readAllTheBytes(20, 20, nullptr).isEmpty());
    EXPECT_EQ(port.error(), QSerialPort::NoError);
    ASSERT_TRUE(pty.write("abc"));
    EXPECT_EQ(port.readAllTheBytes(kit::kHangGuardMs, 50, nullptr), QByteArray("abc"));
    EXPECT_EQ(port.error(), QSerialPort::NoError);
    EXPECT_TRUE(errors.empty());
}

TEST(XSerialPort, SendsLatin1WithQuestionMarksAndReturnsAtOnceWithoutWait)
{
    kit::PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    qel::XSerialPort port;
    ASSERT_TRUE(port.openSerial(pty.slavePath(), 19200));

    port.sendStringAsAscii(QStringLiteral("a\u00e9\u20ac"), true);
    EXPECT_EQ(pty.read(3), QByteArray("a\xe9?"));

    // Without the wait the bytes are still queued when the call returns; the
    // event loop writes them.
    port.sendQByteArray(QByteArray("xyz"), false);
    EXPECT_EQ(port.bytesToWrite(), 3);
    EXPECT_TRUE(eventsUntil([&port] { return port.bytesToWrite() == 0; }));
    EXPECT_EQ(pty.read(3), QByteArray("xyz"));
}

TEST(XSerialPort, ReadyReadReachesItsListeners)
{
    kit::PtyPair pty;
    ASSERT_TRUE(pty.isValid());
    qel::XSerialPort port;
    ASSERT_TRUE(port.openSerial(pty.slavePath(), 19200));
    std::vector<int> order;
    port.listenerReadyRead += [&order] { order.push_back(1); };
    port.listenerReadyRead += [&order] { order.push_back(2); };
    ASSERT_TRUE(pty.write("q"));
    EXPECT_TRUE(eventsUntil([&order] { return order.size() >= 2; }));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(port.readAll(), QByteArray("q"));
}

namespace {

// The number in "<prefix><number>..." of the first line that starts so, or -1.
qint64 countAfter(const QStringList &lines, const QString &prefix)
{
    for (const QString &line : lines) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).section(QLatin1Char(' '), 0, 0).toLongLong();
    }
    return -1;
}

} // namespace

// A send that waits writes every byte, also far beyond one block of the
// port's queue, before it returns; the close after it drops nothing.
TEST(XSerialPortSend, AWaitingSendDeliversEveryByteBeforeTheClose)
{
    for (const int size : {64 * 1024, 1024 * 1024}) {
        kit::PtyPair pty;
        ASSERT_TRUE(pty.isValid());
        qel::XSerialPort port;
        ASSERT_TRUE(port.openSerial(pty.slavePath(), 19200));
        const QByteArray sent = kit::PtyPair::pattern(size);
        QByteArray received;
        std::thread reader([&pty, &received, size] { received = pty.read(size, kit::kHangGuardMs); });
        kit::LogCapture log;
        const bool ok = port.sendQByteArray(sent, true);
        const qint64 queued = port.bytesToWrite();
        port.close();
        reader.join();
        std::printf("XSerialPort %d bytes sent, %d received\n", sent.size(), received.size());
        EXPECT_TRUE(ok) << size;
        EXPECT_EQ(queued, 0) << size;
        EXPECT_EQ(received.size(), size);
        EXPECT_TRUE(received == sent) << size;
        EXPECT_TRUE(pty.readAvailable().isEmpty()) << size;
        EXPECT_EQ(log.count(QStringLiteral("not written")), 0) << log.texts().join(QLatin1Char(10)).toStdString();
    }
}

// A peer that never reads: the send gives up at its limit, says how many
// bytes are still queued and claims no success; the close drops exactly
// those, and the peer finds exactly the bytes before them.
TEST(XSerialPortSend, APeerThatNeverReadsGetsTheCountedRest)
{
    for (const bool ascii : {false, true}) {
        kit::PtyPair pty;
        ASSERT_TRUE(pty.isValid());
        qel::XSerialPort port;
        ASSERT_TRUE(port.openSerial(pty.slavePath(), 19200));
        port.setSendTimeoutMs(50);
        EXPECT_EQ(port.sendTimeoutMs(), 50);
        // Far more than a pseudo-terminal holds; Latin-1 text for the ASCII send.
        const QByteArray sent = ascii ? QByteArray(256 * 1024, 'a') : kit::PtyPair::pattern(256 * 1024);
        kit::LogCapture log;
        qel::XSerialPort::atomicFlagDebug = true;
        const bool ok = ascii ? port.sendStringAsAscii(QString::fromLatin1(sent), true) : port.sendQByteArray(sent, true);
        qel::XSerialPort::atomicFlagDebug = false;
        const qint64 left = port.bytesToWrite();
        port.close();
        const QStringList warnings = log.texts(qel::LOG_LEVEL_WARNING);
        EXPECT_FALSE(ok);
        ASSERT_GT(left, 0);
        EXPECT_EQ(countAfter(warnings, QStringLiteral("XSerialPort::sendQByteArray, ")), left)
            << warnings.join(QLatin1Char(10)).toStdString();
        EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING,
            QStringLiteral("XSerialPort::sendQByteArray, %1 bytes not written within 50 ms").arg(left)));
        EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING,
            QStringLiteral("XSerialPort::close, %1 queued bytes not written are dropped").arg(left)));
        EXPECT_EQ(log.count(QStringLiteral("bytes written")), 0);
        const int delivered = static_cast<int>(sent.size() - left);
        const QByteArray received = pty.read(delivered, kit::kHangGuardMs);
        std::printf("XSerialPort never-reading peer: %d bytes sent, %d received, %lld dropped with a count\n",
            sent.size(), received.size(), static_cast<long long>(left));
        EXPECT_TRUE(received == sent.left(delivered));
        EXPECT_TRUE(pty.readAvailable().isEmpty());
    }
}

// Nothing to send, a port that is not open and a device whose other end has
// gone: one clear line, false, and no wait for the limit.
TEST(XSerialPortSend, BadSendsSaySoAndReturnFalse)
{
    struct Row
    {
        const char *name;
        QByteArray bytes;
        bool open;
        bool peerGone;
        QString message;
    };
    const Row rows[] = {
        {"empty", QByteArray(), true, false, QStringLiteral("XSerialPort::sendQByteArray, nothing to send")},
        {"not open", QByteArray("abc"), false, false, QStringLiteral("XSerialPort::sendQByteArray, cannot write 3 bytes")},
        {"peer gone", QByteArray("abc"), true, true,
            QStringLiteral("XSerialPort::sendQByteArray, 3 bytes not written: the device is gone")},
    };
    for (const Row &row : rows) {
        kit::PtyPair pty;
        ASSERT_TRUE(pty.isValid());
        qel::XSerialPort port;
        if (row.open)
            ASSERT_TRUE(port.openSerial(pty.slavePath(), 19200));
        if (row.peerGone) {
            pty.closeMaster();
            pty.closeSlave();
        }
        // Only a hang reaches the limit.
        port.setSendTimeoutMs(60000);
        kit::LogCapture log;
        EXPECT_FALSE(port.sendQByteArray(row.bytes, true)) << row.name;
        const QStringList all = log.texts();
        EXPECT_EQ(all.size(), 1) << row.name << ": " << all.join(QLatin1Char(10)).toStdString();
        EXPECT_TRUE(!all.isEmpty() && all.first().startsWith(row.message))
            << row.name << ": " << all.join(QLatin1Char(10)).toStdString();
        // Without the wait, only what the port took is accepted.
        EXPECT_EQ(port.sendQByteArray(row.bytes, false), row.peerGone) << row.name;
    }

    // The other end vanishes in the middle of a send: false at once, and the
    // line names the cause with a count of what is left that excludes at
    // least the bytes that arrived. Once when the peer has read a little,
    // once while the send sleeps in its wait for room, as the kernel shows.
    enum Step
    {
        AfterThePeerRead, // whenever the peer has read the first 4096 bytes
        WhileWaitingForRoom,
    };
    const struct
    {
        const char *name;
        Step step;
        int size;
    } steps[] = {
        {"after the peer read", AfterThePeerRead, 1024 * 1024},
        {"while waiting for room", WhileWaitingForRoom, 64 * 1024},
    };
    const long sender = static_cast<long>(::syscall(SYS_gettid));
    for (const auto &row : steps) {
        kit::PtyPair pty;
        ASSERT_TRUE(pty.isValid());
        qel::XSerialPort port;
        ASSERT_TRUE(port.openSerial(pty.slavePath(), 19200));
        port.setSendTimeoutMs(kit::kHangGuardMs);
        const QByteArray sent = kit::PtyPair::pattern(row.size);
        QByteArray received;
        // Until the first block is at the peer and the sender sleeps in the
        // wait for room that follows it.
        auto sendWaitsForRoom = [&pty, sender] {
            return sleepUntil([&pty, sender] {
                const long call = kit::KernelCounter::sleepingIn(sender);
                return pty.pending() > 0 && (call == SYS_poll || call == SYS_ppoll);
            });
        };
        std::thread peer([&] {
            switch (row.step) {
            case AfterThePeerRead:
                received = pty.read(4096, kit::kHangGuardMs);
                pty.closeMaster();
                pty.closeSlave();
                break;
            case WhileWaitingForRoom:
                if (sendWaitsForRoom()) {
                    pty.closeMaster();
                    pty.closeSlave();
                }
                break;
            }
        });
        kit::LogCapture log;
        QElapsedTimer sending;
        sending.start();
        EXPECT_FALSE(port.sendQByteArray(sent, true)) << row.name;
        const qint64 took = sending.elapsed();
        peer.join();
        // Only a send that waited the vanish out reaches its limit.
        EXPECT_LT(took, kit::kHangGuardMs) << row.name;
        const qint64 left = port.bytesToWrite();
        std::printf("XSerialPort vanish %s: %d bytes sent, %d received, %lld left\n", row.name, sent.size(),
            received.size(), static_cast<long long>(left));
        EXPECT_TRUE(received == sent.left(received.size())) << row.name;
        EXPECT_GT(left, 0) << row.name;
        EXPECT_LE(left, sent.size() - received.size()) << row.name;
        EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING,
            QStringLiteral("XSerialPort::sendQByteArray, %1 bytes not written: the device is gone").arg(left)))
            << row.name << ": " << log.texts().join(QLatin1Char(10)).toStdString();
    }
}
