#pragma once

#include "qel/XAtomic.h"
#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QSerialPort>
#include <QString>

#include <functional>

namespace qel {

// A serial port opened with fixed line settings (8N1, no flow control), with
// blocking reads and writes and listener lists for its two signals.
//
// Every operation blocks the thread that owns the port and must run on it;
// the listeners are called on that thread too.
class VISTRA_EXPORT XSerialPort : public QSerialPort
{
public:
    // Called once per byte read; setting the flag ends the read after it.
    using ReadCallBack = std::function<void(XAtomic<bool> &)>;

    explicit XSerialPort(QObject *parent = nullptr);
    ~XSerialPort() override;

    // Opens `name` (a system name or a device path) for reading and writing at
    // `baud` in both directions, 8 data bits, no parity, one stop bit. On
    // failure the port's error() tells why.
    bool openSerial(const QString &name, unsigned int baud);

    // Waits up to `first` ms for data, then reads until no byte comes within
    // `next` ms or the callback sets its flag. Empty when nothing came. The
    // wait that ends the read is no error: error() stays as it was and
    // listenerError hears of no time-out.
    QByteArray readAllTheBytes(int first, int next, const ReadCallBack &callBack);

    // Hands the bytes to the port. With `wait`, blocks until every queued
    // byte is written or sendTimeoutMs() has passed; false, with a WARN line
    // giving the count still queued, when bytes are left. Without `wait`,
    // true once the port took the bytes; the event loop writes them. An empty
    // array or a closed port sends nothing and gives false.
    bool sendQByteArray(const QByteArray &bytes, bool wait);
    // The text as Latin-1; characters outside it are sent as "?".
    bool sendStringAsAscii(const QString &text, bool wait);

    // The limit of a send with `wait`, 30000 ms unless set.
    int sendTimeoutMs() const { return m_sendTimeoutMs; }
    void setSendTimeoutMs(int ms) { m_sendTimeoutMs = ms; }

    // Writes the queued bytes until none is left, the device is gone or
    // fails (ending the write-out at once) or ms has passed; the count still
    // queued.
    qint64 writeOut(int ms);
    // Why a write-out left bytes: empty when its time ran out on a port that
    // is still fine, else the cause ("the device is gone", "the port is
    // closed" or the port's error text).
    QString writeStopCause() const;

    // Queued bytes that were not written are dropped with a WARN line giving
    // their count.
    void close() override;

    XEventListener<std::function<void()>> listenerReadyRead;
    XEventListener<std::function<void(QSerialPort::SerialPortError)>> listenerError;

    static XAtomic<bool> atomicFlagDebug;

private:
    bool writeBytes(const QByteArray &bytes, bool wait);
    QByteArray readBurst(int first, int next, const ReadCallBack &callBack);
    // Waits until the device takes bytes; false at once when it hangs up or
    // fails, and once the deadline has passed.
    bool waitForRoom(const QDeadlineTimer &deadline) const;

    // Set while readAllTheBytes runs: its waits end in a time-out when the
    // burst is over, which is no error of the port.
    bool timeoutEndsRead = false;
    int m_sendTimeoutMs = 30000;
};

} // namespace qel
