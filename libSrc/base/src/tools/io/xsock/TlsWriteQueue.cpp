/*
 * Keeps byte arrays queued in order and hands them to a TLS socket in slices. append adds
 * non-empty arrays and counts them in total, feed writes from the first array onward until the
 * socket's clear and encrypted backlog reaches SLICE, and clear drops everything.
 */
#include "TlsWriteQueue.h"

#include <QSslSocket>

#include <algorithm>

namespace qel {

void TlsWriteQueue::append(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    chunks.push_back(bytes);
    total += bytes.size();
}

void TlsWriteQueue::clear()
{
    chunks.clear();
    frontTaken = 0;
    total = 0;
}

bool TlsWriteQueue::feed(QSslSocket *socket)
{
    while (total > 0) {
        // Room counts both backlogs, so bytes already encrypted but not yet sent also hold back
        // the next write.
        const qint64 room = SLICE - socket->bytesToWrite() - socket->encryptedBytesToWrite();
        if (room <= 0)
            return true;
        const QByteArray &front = chunks.front();
        const qint64 count = std::min<qint64>(room, front.size() - frontTaken);
        const qint64 written = socket->write(front.constData() + frontTaken, count);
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
