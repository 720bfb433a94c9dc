#include "ConnectionWatch.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace qel {

// Handles are duplicated and shut down only under the mutex, and a duplicate
// is closed only when released, so a shutdown never reaches a handle number
// that the system has given to something else meanwhile.

ConnectionWatch::~ConnectionWatch()
{
    for (const auto &entry : duplicates)
        ::close(entry.second);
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
    connectionsStopped = false;
}

bool ConnectionWatch::listeningStopped() const
{
    std::unique_lock<std::mutex> lock(mutex);
    return listenerStopped;
}

bool ConnectionWatch::watch(const void *owner, int handle)
{
    std::unique_lock<std::mutex> lock(mutex);
    if (connectionsStopped)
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
    connectionsStopped = true;
    for (const auto &entry : duplicates)
        ::shutdown(entry.second, SHUT_RDWR);
}

} // namespace qel
