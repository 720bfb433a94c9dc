#pragma once

#include "qel/AtomicBits.h"
#include "qel/XAtomic.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XSerialMachineState.h"
#include "qel/vistra/XSerialPort.h"
#include "qel/vistra/XStateMachine.h"

#include <QByteArray>
#include <QMutex>
#include <QPointer>
#include <QSerialPortInfo>
#include <QString>

#include <cstdint>

namespace qel {

class XThreadWorker;

// Drives one serial port from a worker thread through its state word: the
// owner sets SER_WANT_OPEN, SER_WANT_SEND, SER_WANT_CLOSE or SER_WANT_0, and
// each `work` step opens or closes the port, appends what arrived to the
// receive buffer, writes the send buffer and answers with status bits. A
// send request turns into SER_SEND, which goes once every byte is written and
// stays when the send failed (an empty buffer included). Each answer moves
// the word in one step: a request's bit goes as its answer's comes, and
// SER_OPEN comes with SER_WANT_READ, so an owner never sees an open port that
// is not read (unless it cleared SER_WANT_READ itself), nor a request that is
// neither pending nor answered. A failed open leaves the port closed and the
// request kept beside SER_ERROR.
//
// Use: moveToThread(worker), worker.setWorker(&machine),
// worker.startThreadInitial(), then set the port and the request bits.
// Port, baud rate and buffers are exchanged under the machine's mutex; the
// port itself is used only by `work`, on the worker's thread. Destroying the
// machine while that worker runs closes the port there and stops the worker.
class VISTRA_EXPORT XSerialMachine : public XStateMachine<XSerialMachineState::SER_STATE>
{
public:
    XSerialMachine();
    ~XSerialMachine() override;
    XSerialMachine(const XSerialMachine &) = delete;
    XSerialMachine &operator=(const XSerialMachine &) = delete;

    QString realTypeAsString() const override { return QStringLiteral("XSerialMachine"); }

    QSerialPortInfo portInfo() const;
    void setPortInfo(const QSerialPortInfo &info);
    // The port by name or device path, used while the port info is null
    // (pseudo-terminals have no port info).
    QString portName() const;
    void setPortName(const QString &name);
    unsigned int baud() const;
    void setBaud(unsigned int baud);

    QByteArray arraySend() const;
    void setArraySend(const QByteArray &bytes);
    bool hasBytesToSend() const;
    void clearBytesToSend();

    QByteArray arReceive() const;
    void setArReceive(const QByteArray &bytes);
    // Everything received so far; the buffer is left empty.
    QByteArray takeReceive();

    // Moves the port into the worker's thread; call before the worker starts.
    void moveToThread(XThreadWorker *worker);

    int work() override;

    static QString stateToString(unsigned int state);

    // When set, a received chunk whose first byte is not 0 is dropped.
    XAtomic<bool> flagCheckLeadingZero{false};

    // How long one send step waits for its bytes to be written, 500 ms
    // unless set; may be set from any thread.
    int sendTimeoutMs() const { return m_sendTimeoutMs; }
    void setSendTimeoutMs(int ms) { m_sendTimeoutMs = ms; }

protected:
    bool _openConnection(AtomicBits &state);
    bool _closeConnection(AtomicBits &state);
    bool _readMessage();
    bool _sendMessage();

    mutable QMutex mutex;
    // Used by `work` only, on the worker's thread; subclasses may add to its
    // listener lists from anywhere.
    XSerialPort port;

private:
    void stopWorker();

    QSerialPortInfo m_portInfo;
    QString m_portName;
    unsigned int m_baud = 19200;
    QByteArray m_send;
    QByteArray m_receive;
    QPointer<XThreadWorker> m_worker;
    XAtomic<int> m_sendTimeoutMs{500};
};

// Logs "(old) => (new)" at STATE with the texts of both words when they
// differ; fits AtomicBits' info callback.
VISTRA_EXPORT void showPingPongStateInfo(std::uint32_t oldState, std::uint32_t newState);

} // namespace qel
