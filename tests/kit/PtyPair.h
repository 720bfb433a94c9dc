#pragma once

#include "kit/HangGuard.h"

#include <QByteArray>
#include <QString>

namespace kit {

// A raw pseudo-terminal pair standing in for a serial line: the port under
// test opens slavePath(), the test writes and reads exact bytes at the master.
// The helper keeps a slave descriptor open so that master reads see no hang-up
// before the port opens; closeMaster() makes the device vanish for the port.
// Both ends are close-on-exec from their opening: a child started meanwhile by
// another thread would keep the master, and with it the device, alive.
class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair &) = delete;
    PtyPair &operator=(const PtyPair &) = delete;

    bool isValid() const { return m_master >= 0; }
    QString slavePath() const { return m_slavePath; }

    // Writes all bytes; false when the master refused them.
    bool write(const QByteArray &bytes);
    // Reads until `count` bytes came or `timeoutMs` passed without a byte.
    QByteArray read(int count, int timeoutMs = kit::kHangGuardMs);
    // Whatever arrives within `timeoutMs` (0: only what is there now).
    QByteArray readAvailable(int timeoutMs = 0);

    // The bytes the port wrote that wait at the master, unread; -1 once the
    // master is closed.
    int pending() const;

    // `count` bytes of every value, in an order that shows a lost or moved block.
    static QByteArray pattern(int count);
    // The line speed the port set on the terminal, in baud (0: unknown).
    int slaveSpeed() const;
    void closeMaster();
    void closeSlave();

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
};

} // namespace kit
