#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/PtyPair.h"

#include "qel/vistra/XSerialPort.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <thread>
#include <vector>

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
