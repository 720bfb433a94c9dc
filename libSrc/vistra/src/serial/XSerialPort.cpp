#include "qel/vistra/XSerialPort.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/QelTime.h"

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

XSerialPort::~XSerialPort() = default;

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

void XSerialPort::sendQByteArray(const QByteArray &bytes, bool wait)
{
    writeBytes(bytes, wait);
}

void XSerialPort::sendStringAsAscii(const QString &text, bool wait)
{
    // toLatin1 turns every character outside Latin-1 into '?'.
    writeBytes(text.toLatin1(), wait);
}

void XSerialPort::writeBytes(const QByteArray &bytes, bool wait)
{
    const qint64 written = write(bytes);
    if (written == -1)
        logError("XSerialPort::sendQByteArray, cannot write $ bytes", bytes.size());
    if (wait) {
        waitForBytesWritten(30000);
        if (atomicFlagDebug)
            logDebug("XSerialPort::sendQByteArray, $ bytes written", written);
    }
}

} // namespace qel
