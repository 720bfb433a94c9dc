/*
 * Opens a pseudo-terminal master and its slave in raw mode, keeps both descriptors, and moves
 * bytes through the master with looping writes and poll-bounded reads. On any failure the
 * constructor leaves both descriptors at -1, and every method checks m_master before use. After
 * closeMaster, writes fail, reads return empty and pending gives -1. The destructor closes both
 * ends.
 */
#include "kit/PtyPair.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace kit {

PtyPair::PtyPair()
{
    // O_NOCTTY keeps the terminal from becoming this process's controlling terminal.
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0)
        return;
    char name[256] = {};
    // grantpt and unlockpt must succeed before the slave can be opened, and ptsname_r supplies its
    // path; any failure gives -1, and the master is then closed.
    const int slave = grantpt(master) == 0 && unlockpt(master) == 0 && ptsname_r(master, name, sizeof name) == 0
        ? ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC)
        : -1;
    if (slave < 0) {
        ::close(master);
        return;
    }
    // cfmakeraw turns off echo, line editing and character translation so bytes pass unchanged; if
    // tcgetattr fails, the slave keeps its default settings.
    struct termios raw = {};
    if (tcgetattr(slave, &raw) == 0) {
        cfmakeraw(&raw);
        tcsetattr(slave, TCSANOW, &raw);
    }
    // The members are set only once both ends are open, so a failure partway leaves the object
    // invalid.
    m_master = master;
    m_slave = slave;
    m_slavePath = QFile::decodeName(name);
}

PtyPair::~PtyPair()
{
    closeMaster();
    closeSlave();
}

bool PtyPair::write(const QByteArray &bytes)
{
    qint64 done = 0;
    while (m_master >= 0 && done < bytes.size()) {
        // Short writes loop until every byte is written, and EINTR is retried; a zero or failed
        // write returns false, with the earlier part already sent.
        const ssize_t n = ::write(m_master, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return m_master >= 0;
}

QByteArray PtyPair::read(int count, int timeoutMs)
{
    QByteArray out;
    while (m_master >= 0 && out.size() < count) {
        struct pollfd p = {m_master, POLLIN, 0};
        // The timeout restarts with each poll, so it bounds the gap between bytes rather than the
        // whole read: with a 100 ms limit, bytes arriving every 50 ms are all read.
        const int r = poll(&p, 1, timeoutMs);
        if (r < 0 && errno == EINTR)
            continue;
        // A timeout, or a hang-up without data, ends the loop and returns what came so far.
        if (r <= 0 || !(p.revents & POLLIN))
            break;
        char buffer[65536];
        // Asks for no more than is still missing, at most 64 KiB per read, so the result never
        // exceeds count.
        const size_t want = static_cast<size_t>(qMin<qint64>(count - out.size(), sizeof buffer));
        const ssize_t n = ::read(m_master, buffer, want);
        if (n <= 0)
            break;
        out.append(buffer, static_cast<int>(n));
    }
    return out;
}

QByteArray PtyPair::readAvailable(int timeoutMs)
{
    QByteArray out;
    int wait = timeoutMs;
    while (m_master >= 0) {
        struct pollfd p = {m_master, POLLIN, 0};
        // The first poll waits timeoutMs; after any data, wait drops to 0, so only bytes already
        // queued are drained. Unlike read(), an interrupted poll ends the call.
        const int r = poll(&p, 1, wait);
        if (r <= 0 || !(p.revents & POLLIN))
            break;
        char buffer[65536];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            break;
        out.append(buffer, static_cast<int>(n));
        wait = 0;
    }
    return out;
}

int PtyPair::pending() const
{
    int count = 0;
    // FIONREAD gives the number of bytes queued for reading on the master.
    return m_master >= 0 && ::ioctl(m_master, FIONREAD, &count) == 0 ? count : -1;
}

int PtyPair::slaveSpeed() const
{
    struct termios t = {};
    if (m_slave < 0 || tcgetattr(m_slave, &t) != 0)
        return 0;
    // Only these standard rates map to a number; any other rate gives 0.
    switch (cfgetospeed(&t)) {
    case B1200: return 1200;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    default: return 0;
    }
}

void PtyPair::closeMaster()
{
    if (m_master >= 0)
        ::close(m_master);
    // Reset even when the descriptor was already closed, so a second call, such as the
    // destructor's, closes nothing.
    m_master = -1;
}

void PtyPair::closeSlave()
{
    if (m_slave >= 0)
        ::close(m_slave);
    m_slave = -1;
}

QByteArray PtyPair::pattern(int count)
{
    QByteArray bytes(count, '\0');
    // Since 7 is odd, i*7 mod 256 runs through all 256 values in every 256 bytes. The i/4093 term
    // shifts that sequence by one every 4093 bytes, so a block moved by a multiple of 256 still
    // differs. Example: byte 4093 is 236, not 235.
    for (int i = 0; i < count; ++i)
        bytes[i] = static_cast<char>((i * 7 + i / 4093) % 256);
    return bytes;
}

} // namespace kit
