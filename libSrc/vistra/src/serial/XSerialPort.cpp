#include "qel/vistra/XSerialPort.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/QelTime.h"

#include <QDeadlineTimer>

#include <algorithm>
#include <cerrno>

#include <poll.h>

namespace qel {

XSerialPort::XSerialPort(QObject *parent)
    : QSerialPort(parent)
{
    // `this` as context: the lists are called on the thread that owns the port.
    connect(this, &QSerialPort::readyRead, this, [this] { listenerReadyRead.fire(); });
    connect(this, &QSerialPort::errorOccurred, this,
        [this](QSerialPort::SerialPortError error) {
            // clearError announces NoError as well.
            if (timeoutEndsRead && (error == QSerialPort::TimeoutError || error == QSerialPort::NoError))
                return;
            listenerError.fire(error);
        });
}

XSerialPort::~XSerialPort()
{
    // QSerialPort's own close would drop queued bytes without a word.
    if (isOpen())
        close();
}

bool XSerialPort::openSerial(const QString &name, unsigned int baud)
{
    setPortName(name);
    setBaudRate(static_cast<qint32>(baud), QSerialPort::AllDirections);
    setDataBits(QSerialPort::Data8);
    setParity(QSerialPort::NoParity);
    setStopBits(QSerialPort::OneStop);
    setFlowControl(QSerialPort::NoFlowControl);
    if (!open(QIODevice::ReadWrite)) {
        logError("XSerialPort::openSerial, cannot open ser port, params $,$ 8N1", name, baud);
        return false;
    }
    if (atomicFlagDebug) {
        logDebug("XSerialPort::openSerial, $,$ 8N1 OK", name,
            QStringLiteral("%1/%2").arg(baudRate(QSerialPort::Input)).arg(baudRate(QSerialPort::Output)));
    }
    return true;
}

QByteArray XSerialPort::readAllTheBytes(int first, int next, const ReadCallBack &callBack)
{
    const QSerialPort::SerialPortError before = error();
    timeoutEndsRead = true;
    QByteArray result = readBurst(first, next, callBack);
    if (error() == QSerialPort::TimeoutError && before != QSerialPort::TimeoutError)
        clearError();
    timeoutEndsRead = false;
    return result;
}

QByteArray XSerialPort::readBurst(int first, int next, const ReadCallBack &callBack)
{
    XAtomic<bool> stop(false);
    QByteArray result;
    const std::uint64_t start = getMilliseconds();
    // Bytes an interrupted read left in the buffer count as data: waiting
    // would only see bytes that arrive later.
    if (bytesAvailable() <= 0 && !waitForReadyRead(first))
        return result;

    bool firstPass = true;
    while (!stop) {
        if (firstPass || first == next) {
            if (atomicFlagDebug)
                logDebug("XSerialPort::readAllTheBytes, byte reading now ...");
            firstPass = false;
        }
        while (bytesAvailable() > 0 && !stop) {
            char c = 0;
            if (getChar(&c))
                result.append(c);
            else if (atomicFlagDebug)
                logDebugIndented(4, "XSerialPort::readAllTheBytes, data.size() == 0");
            if (callBack)
                callBack(stop);
        }
        // A stop needs no wait for more data.
        if (stop || !waitForReadyRead(next))
            break;
    }
    if (stop)
        logWarn("XSerialPort::readAllTheBytes, interrupted");
    if (atomicFlagDebug && !result.isEmpty()) {
        logDebug("XSerialPort::readAllTheBytes, $ within $ ms", result.size(),
            format1000(static_cast<std::int64_t>(getMilliseconds() - start)));
    }
    return result;
}

bool XSerialPort::sendQByteArray(const QByteArray &bytes, bool wait)
{
    return writeBytes(bytes, wait);
}

bool XSerialPort::sendStringAsAscii(const QString &text, bool wait)
{
    // toLatin1 turns every character outside Latin-1 into '?'.
    return writeBytes(text.toLatin1(), wait);
}

bool XSerialPort::writeBytes(const QByteArray &bytes, bool wait)
{
    if (bytes.isEmpty()) {
        logWarn("XSerialPort::sendQByteArray, nothing to send");
        return false;
    }
    // Qt would add a warning of its own for a closed port.
    const qint64 written = isOpen() ? write(bytes) : -1;
    if (written == -1)
        logError("XSerialPort::sendQByteArray, cannot write $ bytes", bytes.size());
    if (!wait)
        return written == bytes.size();
    const qint64 left = writeOut(m_sendTimeoutMs);
    if (left > 0) {
        const QString cause = writeStopCause();
        if (cause.isEmpty())
            logWarn("XSerialPort::sendQByteArray, $ bytes not written within $ ms", left, m_sendTimeoutMs);
        else
            logWarn("XSerialPort::sendQByteArray, $ bytes not written: $", left, cause);
        return false;
    }
    if (written != bytes.size())
        return false;
    if (atomicFlagDebug)
        logDebug("XSerialPort::sendQByteArray, $ bytes written", written);
    return true;
}

qint64 XSerialPort::writeOut(int ms)
{
    // The waits are polls of the descriptor itself: a poll returns as soon as
    // the device hangs up or fails, whatever it waits for, and either ends
    // the write-out there. Qt's own wait acts only on readable or writable:
    // a hang-up reported alone makes it poll again until its limit, and the
    // end it reads is no "gone" for it. Each round writes one block of the
    // queue (one waitForBytesWritten) once the device has room for it, so
    // Qt's wait finds the room at once.
    const QDeadlineTimer deadline(std::max(ms, 0));
    for (;;) {
        const qint64 left = bytesToWrite();
        if (left == 0 || !isOpen() || deadline.hasExpired() || !waitForRoom(deadline))
            return left;
        if (!waitForBytesWritten(0))
            return bytesToWrite();
    }
}

bool XSerialPort::waitForRoom(const QDeadlineTimer &deadline) const
{
    pollfd device = {static_cast<int>(handle()), POLLOUT, 0};
    for (;;) {
        const qint64 remaining = deadline.remainingTime();
        const int ready = ::poll(&device, 1, static_cast<int>(std::min<qint64>(remaining, 60 * 60 * 1000)));
        if (ready < 0 && errno == EINTR && !deadline.hasExpired())
            continue;
        return ready == 1 && (device.revents & (POLLHUP | POLLERR | POLLNVAL)) == 0 && (device.revents & POLLOUT) != 0;
    }
}

QString XSerialPort::writeStopCause() const
{
    if (!isOpen())
        return QStringLiteral("the port is closed");
    // An unplugged device, or a pseudo-terminal whose other end has closed,
    // hangs up; Qt reports it as whatever read or write failed first.
    pollfd device = {static_cast<int>(handle()), POLLOUT, 0};
    if (::poll(&device, 1, 0) == 1 && (device.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0)
        return QStringLiteral("the device is gone");
    if (error() == QSerialPort::NoError || error() == QSerialPort::TimeoutError)
        return QString();
    return errorString();
}

void XSerialPort::close()
{
    const qint64 left = isOpen() ? bytesToWrite() : 0;
    if (left > 0)
        logWarn("XSerialPort::close, $ queued bytes not written are dropped", left);
    QSerialPort::close();
}

} // namespace qel
