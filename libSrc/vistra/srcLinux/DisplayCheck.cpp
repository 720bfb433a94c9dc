/*
 * Decides whether Qt can open a window before the GUI starts. A chosen platform or a named Wayland
 * display counts as yes. Otherwise the local X display from DISPLAY is probed by connecting to its
 * Unix socket.
 */
#include "DisplayCheck.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

namespace qel {

namespace {

// A local X server listens on /tmp/.X11-unix/X<n>; remote and other forms are
// left for Qt to try.
bool xServerAnswers(const QByteArray &display)
{
    if (display.isEmpty())
        return false;
    // Forms such as "host:0" are not probed and count as reachable.
    if (!display.startsWith(':'))
        return true;
    // For ":1.0" the number is "1", so the socket tried is "/tmp/.X11-unix/X1".
    const QByteArray number = display.mid(1).split('.').first();
    const QByteArray socketPath = "/tmp/.X11-unix/X" + number;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // If no socket can be created, the answer is yes and Qt is left to try for itself.
    if (fd < 0)
        return true;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, socketPath.constData(), sizeof(address.sun_path) - 1);
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    ::close(fd);
    return ok;
}

} // namespace

bool hasDisplay()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        return true;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return true;
    return xServerAnswers(qgetenv("DISPLAY"));
}

} // namespace qel
