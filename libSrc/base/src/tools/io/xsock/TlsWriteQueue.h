#pragma once

// The bytes a blocking TLS socket was given but has not handed to its TLS
// layer yet. That layer encrypts all the clear text it holds in one go the
// next time it writes, however long that takes; fed one slice at a time,
// each wait encrypts at most a slice and can keep its time limit.
// Used only by the thread that drives the socket.

#include <QByteArray>

#include <deque>

class QSslSocket;

namespace qel {

class TlsWriteQueue
{
public:
    // Clear and encrypted bytes the socket holds at most after a feed.
    static constexpr qint64 SLICE = 256 * 1024;

    void append(const QByteArray &bytes);
    qint64 size() const { return total; }
    void clear();
    // Hands the socket queued bytes until it holds a slice; false when it
    // refused them.
    bool feed(QSslSocket *socket);

private:
    std::deque<QByteArray> chunks;
    int frontTaken = 0; // bytes of the first chunk already handed over
    qint64 total = 0;
};

} // namespace qel
