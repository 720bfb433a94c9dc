#include "qel/vistra/XSerialMachine.h"

#include "UserNameLinux.h"

#include "qel/Logger.h"
#include "qel/QelTime.h"
#include "qel/XThreadWorker.h"

#include <QFile>
#include <QMutexLocker>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace qel {

namespace {

using S = XSerialMachineState;

// More than one step may take besides its send (two 500 ms sleeps around a
// close): past it and the send limit the worker is taken as stuck and
// stopped anyway.
constexpr std::uint64_t kStepWaitMs = 10000;

// An open port is read from the step that opened it: the owner sees both
// bits arrive together, never an open port that is not read.
constexpr unsigned int kOpenAndReading = S::SER_OPEN | S::SER_WANT_READ;

// Bytes one step takes from a port that keeps delivering, so that a sender
// that never pauses cannot keep the machine from sending.
constexpr int kMaxReadPerStep = 4 * 1024 * 1024;

// True when the device itself refuses this process read and write access
// (EACCES); a name without a folder is one below /dev.
bool deviceDeniesUs(const QString &name)
{
    const QString path = name.startsWith(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), R_OK | W_OK, AT_EACCESS) != 0
        && errno == EACCES;
}

} // namespace

XSerialMachine::XSerialMachine() = default;

XSerialMachine::~XSerialMachine()
{
    stopWorker();
}

void XSerialMachine::stopWorker()
{
    XThreadWorker *worker = m_worker.data();
    if (!worker || !worker->isRunning())
        return;
    if (worker->worker() == this) {
        // The port belongs to the worker's thread: let a step close it there.
        bits = S::SER_WANT_0;
        const std::uint64_t start = getMilliseconds();
        const std::uint64_t limit = kStepWaitMs + static_cast<std::uint64_t>(std::max(0, m_sendTimeoutMs.load()));
        while (bits.flags() != 0 && worker->isRunning()) {
            // A step that failed to open meanwhile would block the close.
            if (bits.isFlag(S::SER_ERROR))
                bits -= S::SER_ERROR;
            if (getMilliseconds() - start > limit) {
                logWarn("XSerialMachine::~XSerialMachine, worker step did not end within $ ms", limit);
                break;
            }
            xSleep(2);
        }
    }
    worker->stopThread(0);
    worker->wait();
}

QSerialPortInfo XSerialMachine::portInfo() const
{
    QMutexLocker lock(&mutex);
    return m_portInfo;
}

void XSerialMachine::setPortInfo(const QSerialPortInfo &info)
{
    QMutexLocker lock(&mutex);
    m_portInfo = info;
}

QString XSerialMachine::portName() const
{
    QMutexLocker lock(&mutex);
    return m_portName;
}

void XSerialMachine::setPortName(const QString &name)
{
    QMutexLocker lock(&mutex);
    m_portName = name;
}

unsigned int XSerialMachine::baud() const
{
    QMutexLocker lock(&mutex);
    return m_baud;
}

void XSerialMachine::setBaud(unsigned int value)
{
    QMutexLocker lock(&mutex);
    m_baud = value;
}

QByteArray XSerialMachine::arraySend() const
{
    QMutexLocker lock(&mutex);
    return m_send;
}

void XSerialMachine::setArraySend(const QByteArray &bytes)
{
    QMutexLocker lock(&mutex);
    m_send = bytes;
}

bool XSerialMachine::hasBytesToSend() const
{
    QMutexLocker lock(&mutex);
    return !m_send.isEmpty();
}

void XSerialMachine::clearBytesToSend()
{
    QMutexLocker lock(&mutex);
    m_send.clear();
}

QByteArray XSerialMachine::arReceive() const
{
    QMutexLocker lock(&mutex);
    return m_receive;
}

void XSerialMachine::setArReceive(const QByteArray &bytes)
{
    QMutexLocker lock(&mutex);
    m_receive = bytes;
}

QByteArray XSerialMachine::takeReceive()
{
    QMutexLocker lock(&mutex);
    QByteArray taken;
    taken.swap(m_receive);
    return taken;
}

void XSerialMachine::moveToThread(XThreadWorker *worker)
{
    if (!worker)
        nullPointerHandling(__FILE__, __LINE__, "worker == NULL");
    m_worker = worker;
    worker->moveQObject_to_this(&port);
}

int XSerialMachine::work()
{
    if (bits.isFlag(S::SER_ERROR)) {
        xSleep(10);
        return 0;
    }
    if (bits.isFlag(S::SER_WANT_CLOSE)) {
        _closeConnection(bits);
        xSleep(500);
        return 0;
    }
    if (bits.isFlag(S::SER_WANT_OPEN) && !_openConnection(bits))
        return 0;
    if (bits.isFlag(S::SER_WANT_0)) {
        _closeConnection(bits);
        bits = 0u;
        xSleep(10);
        return 0;
    }
    if (!bits.isFlag(S::SER_OPEN)) {
        xSleep(10);
        return 0;
    }
    if (bits.isFlag(S::SER_WANT_READ)) {
        if (_readMessage())
            bits += S::SER_READ;
        else
            xSleep(10);
    }
    if (bits.isFlag(S::SER_WANT_SEND)) {
        // SER_SEND marks the request taken until its bytes are written: a
        // send that fails keeps it, so an owner polling the word sees the
        // failure. One step, so the word never shows neither bit.
        bits.changeFlags(S::SER_WANT_SEND, S::SER_SEND);
        if (_sendMessage())
            bits -= S::SER_SEND;
        else
            xSleep(10);
    }
    xSleep(200);
    return 0;
}

bool XSerialMachine::_closeConnection(AtomicBits &state)
{
    if (port.isOpen()) {
        port.close();
        if (flagDebug)
            logTest("XSerialMachine::_closeConnection, serial successfully closed");
    } else {
        logWarn("XPingPong::_closeConnection, serial already closed");
    }
    // One step: an owner sees the request or its answer, never neither.
    state.changeFlags(S::SER_WANT_CLOSE | S::SER_OPEN, S::SER_CLOSED);
    xSleep(500);
    return true;
}

bool XSerialMachine::_openConnection(AtomicBits &state)
{
    QString name;
    {
        QMutexLocker lock(&mutex);
        name = m_portInfo.isNull() ? m_portName : m_portInfo.portName();
    }
    if (port.isOpen()) {
        logWarn("XSerialMachine::_openConnection, serial '$' already open", name);
        state.changeFlags(S::SER_WANT_OPEN | S::SER_CLOSED, kOpenAndReading);
        xSleep(10);
        return true;
    }
    unsigned int rate = 0;
    {
        QMutexLocker lock(&mutex);
        rate = m_baud;
    }
    // The reasons are logged before the error is raised: an owner that sees
    // the error finds them in the log.
    if (!port.openSerial(name, rate)) {
        logError("XSerialMachine::_openConnection, cannot open serial '$' $/8/N/1 ", name, rate);
        if (port.error() == QSerialPort::PermissionError) {
            // Qt gives the same error for a device held by another process
            // (its lock file, or the device opened exclusively); only a
            // device we may not open needs the group.
            if (deviceDeniesUs(name)) {
                logError("Serial: Permission error !");
                logWarn("user in 'dialout' group ?");
                logWarn("sudo adduser $ dialout", effectiveUserName());
            } else {
                logError("Serial: '$' is in use by another process", name);
            }
        }
        state += S::SER_ERROR;
        return false;
    }
    if (flagDebug)
        logTest("XSerialMachine::_openConnection, serial successfully opened, serial err:$", static_cast<int>(port.error()));
    if (!port.clear(QSerialPort::AllDirections)) {
        // Failed like any open: the port closed again and the request kept,
        // so clearing the error retries it.
        logError("XSerialMachine::_openConnection, serial clear problems");
        port.close();
        state += S::SER_ERROR;
        return false;
    }
    state.changeFlags(S::SER_CLOSED | S::SER_WANT_OPEN, kOpenAndReading);
    return true;
}

bool XSerialMachine::_readMessage()
{
    if (!port.waitForReadyRead(10))
        return false;
    // One wait fetches one chunk of what the system holds; take all of it.
    while (port.bytesAvailable() < kMaxReadPerStep && port.waitForReadyRead(0)) {
    }
    const QByteArray data = port.readAll();
    if (data.isEmpty())
        return false;
    if (flagCheckLeadingZero && data.at(0) != 0) {
        logWarn("XSerialMachine::_readMessage,size:$, dataAll[0] = $, last:$", data.size(),
            static_cast<int>(static_cast<signed char>(data.at(0))),
            static_cast<int>(static_cast<signed char>(data.at(data.size() - 1))));
        return false;
    }
    // Appended: an owner slower than one step must not lose the chunk before.
    QMutexLocker lock(&mutex);
    m_receive.append(data);
    return true;
}

bool XSerialMachine::_sendMessage()
{
    QByteArray bytes;
    {
        QMutexLocker lock(&mutex);
        bytes = m_send;
    }
    if (bytes.isEmpty()) {
        logWarn("XSerialMachine::_sendMessage, the send buffer is empty, nothing sent");
        return false;
    }
    if (!port.isOpen() || port.write(bytes) != bytes.size()) {
        logWarn("XSerialMachine::_sendMessage - not all byte were written, the port refused $ bytes", bytes.size());
        return false;
    }
    const int limit = m_sendTimeoutMs;
    const qint64 left = port.writeOut(limit);
    if (left > 0) {
        const QString cause = port.writeStopCause();
        if (cause.isEmpty())
            logWarn("XSerialMachine::_sendMessage - not all byte were written, $ bytes left after $ ms", left, limit);
        else
            logWarn("XSerialMachine::_sendMessage - not all byte were written, $ bytes left: $", left, cause);
        return false;
    }
    return true;
}

QString XSerialMachine::stateToString(unsigned int state)
{
    if (state == 0)
        return QStringLiteral("SER_0");
    static const struct
    {
        unsigned int bit;
        const char *text;
    } names[] = {
        {S::SER_WANT_0, "SER_WANT_0 |"},
        {S::SER_ERROR, "SER_ERROR |"},
        {S::SER_WANT_OPEN, "SER_WANT_OPEN |"},
        {S::SER_OPEN, "SER_OPEN |"},
        {S::SER_WANT_CLOSE, "SER_WANT_CLOSE |"},
        {S::SER_WANT_READ, "SER_WANT_READ |"},
        {S::SER_READ, "SER_READ |"},
        {S::SER_WANT_SEND, "SER_WANT_SEND |"},
        {S::SER_SEND, "SER_SEND |"},
        {S::SER_CLOSED, "SER_CLOSED |"},
        {S::SER_TALK, "SER_TALK |"},
        {S::SER_INI_TALK, "SER_INI_TALK |"},
    };
    QString text;
    for (const auto &n : names) {
        if (state & n.bit)
            text += QLatin1String(n.text);
    }
    if (text.isEmpty())
        return QStringLiteral("SER_?:%1").arg(state);
    text.chop(2);
    return text;
}

void showPingPongStateInfo(std::uint32_t oldState, std::uint32_t newState)
{
    if (oldState == newState)
        return;
    detail::logAt(LOG_LEVEL_STATE, 0, "($) => ($)", XSerialMachine::stateToString(oldState),
        XSerialMachine::stateToString(newState));
}

} // namespace qel
