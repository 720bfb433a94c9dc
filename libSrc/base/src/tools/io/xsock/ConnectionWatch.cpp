#include "ConnectionWatch.h"

#include <cstdint>

#include <fcntl.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qel {

// Handles are duplicated and shut down only under the mutex, and a duplicate
// is closed only when released, so a shutdown never reaches a handle number
// that the system has given to something else meanwhile.

ConnectionWatch::ConnectionWatch()
    : stopEvent(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
}

ConnectionWatch::~ConnectionWatch()
{
    for (const auto &entry : duplicates)
        ::close(entry.second);
    if (stopEvent >= 0)
        ::close(stopEvent);
}

bool ConnectionWatch::enterWait(int listening)
{
    std::unique_lock<std::mutex> lock(mutex);
    if (listenerStopped)
        return false;
    waiting = listening;
    return true;
}

void ConnectionWatch::leaveWait()
{
    std::unique_lock<std::mutex> lock(mutex);
    waiting = -1;
    waitLeft.notify_all();
}

void ConnectionWatch::stopListening(int listening)
{
    std::unique_lock<std::mutex> lock(mutex);
    listenerStopped = true;
    if (waiting < 0) {
        // With no poll to wake the listener would still take connections
        // into its queue, where they wait for a poll that never comes.
        if (listening >= 0)
            ::shutdown(listening, SHUT_RDWR);
        return;
    }
    // A listening socket shut down wakes its poll (and its accept) at once.
    ::shutdown(waiting, SHUT_RDWR);
    waitLeft.wait(lock, [this] { return waiting < 0; });
}

void ConnectionWatch::reopen()
{
    std::unique_lock<std::mutex> lock(mutex);
    listenerStopped = false;
    connectionsStop = false;
    std::uint64_t told = 0;
    if (stopEvent >= 0)
        (void)!::read(stopEvent, &told, sizeof told);
}

bool ConnectionWatch::listeningStopped() const
{
    std::unique_lock<std::mutex> lock(mutex);
    return listenerStopped;
}

bool ConnectionWatch::connectionsStopped() const
{
    std::unique_lock<std::mutex> lock(mutex);
    return connectionsStop;
}

bool ConnectionWatch::watch(const void *owner, int handle)
{
    std::unique_lock<std::mutex> lock(mutex);
    if (connectionsStop)
        return false;
    const int duplicate = ::fcntl(handle, F_DUPFD_CLOEXEC, 0);
    if (duplicate < 0)
        return false;
    const auto it = duplicates.find(owner);
    if (it != duplicates.end())
        ::close(it->second);
    duplicates[owner] = duplicate;
    return true;
}

void ConnectionWatch::release(const void *owner)
{
    std::unique_lock<std::mutex> lock(mutex);
    const auto it = duplicates.find(owner);
    if (it == duplicates.end())
        return;
    ::close(it->second);
    duplicates.erase(it);
}

void ConnectionWatch::stopConnections()
{
    std::unique_lock<std::mutex> lock(mutex);
    connectionsStop = true;
    for (const auto &entry : duplicates)
        ::shutdown(entry.second, SHUT_RDWR);
}

void ConnectionWatch::stopConnectionsInOrder()
{
    std::unique_lock<std::mutex> lock(mutex);
    // Set before the wake-ups, so a wait that wakes finds it.
    connectionsStop = true;
    const std::uint64_t one = 1;
    if (stopEvent >= 0)
        (void)!::write(stopEvent, &one, sizeof one);
    // The sending side stays open for the connection's own end.
    for (const auto &entry : duplicates)
        ::shutdown(entry.second, SHUT_RD);
}

} // namespace qel
