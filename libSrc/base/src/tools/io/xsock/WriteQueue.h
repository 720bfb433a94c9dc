#pragma once

// The bytes a blocking socket was given but has not handed to its Qt socket
// yet. A TLS layer encrypts all the clear text it holds in one go the next
// time it writes, however long that takes; fed one slice at a time, each
// wait encrypts at most a slice and can keep its time limit. A plain socket
// would copy all it is given into a buffer of its own first; fed in slices,
// it copies each slice only when the last one has gone.
// Used only by the thread that drives the socket.

#include <QByteArray>

#include <deque>

class QSslSocket;
class QTcpSocket;

namespace qel {

class WriteQueue
{
public:
    // Bytes the socket holds unwritten at most after a feed (clear and
    // encrypted ones for TLS).
    static constexpr qint64 SLICE = 256 * 1024;

    explicit WriteQueue(QTcpSocket *socket);

    void append(const QByteArray &bytes);
    qint64 size() const { return total; }
    void clear();
    // Hands the socket queued bytes until it holds a slice; false when it
    // refused them. While paused it hands over nothing.
    bool feed();
    // For a write that takes one slice at a time: Qt's plain flush writes
    // until its buffer is empty, and a feed from its own signal would refill
    // the buffer as it goes, so the one flush would write the whole queue.
    void pause(bool on) { paused = on; }

private:
    QTcpSocket *socket;
    QSslSocket *tls; // the same socket when it is a TLS one, else null
    std::deque<QByteArray> chunks;
    int frontTaken = 0; // bytes of the first chunk already handed over
    qint64 total = 0;
    bool paused = false;
};

} // namespace qel
