/*
 * Queues byte arrays for one Qt socket and hands them over in slices, so the socket holds at most
 * SLICE unwritten bytes after a feed. The constructor notes whether the socket is a TLS one.
 * append adds non-empty arrays to the deque and to total. feed, unless paused, writes from the
 * first array on and tracks in frontTaken how much of it went. clear resets all three.
 */
#include "WriteQueue.h"

#include <QSslSocket>

#include <algorithm>

namespace qel {

WriteQueue::WriteQueue(QTcpSocket *socket)
    : socket(socket)
    , tls(qobject_cast<QSslSocket *>(socket))
{
}

void WriteQueue::append(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    chunks.push_back(bytes);
    total += bytes.size();
}

void WriteQueue::clear()
{
    chunks.clear();
    frontTaken = 0;
    total = 0;
}

bool WriteQueue::feed()
{
    if (paused)
        return true;
    // A plain socket refuses bytes once its connection has ended, and would
    // put its own error text in place of the end's cause.
    if (tls == nullptr && total > 0 && socket->state() != QAbstractSocket::ConnectedState)
        return false;
    while (total > 0) {
        // Example: a TLS socket holding 100 KiB clear and 100 KiB encrypted leaves 56 KiB of room,
        // so at most 56 KiB of the first chunk goes in this pass.
        const qint64 held = socket->bytesToWrite() + (tls != nullptr ? tls->encryptedBytesToWrite() : 0);
        const qint64 room = SLICE - held;
        if (room <= 0)
            return true;
        const QByteArray &front = chunks.front();
        const qint64 count = std::min<qint64>(room, front.size() - frontTaken);
        const qint64 written = socket->write(front.constData() + frontTaken, count);
        // A refused or empty write returns before frontTaken or total change, so those bytes stay
        // queued for a later feed.
        if (written <= 0)
            return false;
        frontTaken += int(written);
        total -= written;
        if (frontTaken == front.size()) {
            chunks.pop_front();
            frontTaken = 0;
        }
    }
    return true;
}

} // namespace qel
