#pragma once

// The stop path of a server: wakes a thread that waits on the listening
// handle and shuts down every connection the server handed out that is still
// open, so a thread blocked reading one of them wakes and fails at once.
// Shared by the server and its connections (a connection may outlive its
// server); every operation may run on any thread.

#include <condition_variable>
#include <map>
#include <mutex>

namespace qel {

class ConnectionWatch
{
public:
    ConnectionWatch();
    ~ConnectionWatch();
    ConnectionWatch(const ConnectionWatch &) = delete;
    ConnectionWatch &operator=(const ConnectionWatch &) = delete;

    // A wait on the listening handle begins; false when the listener is
    // stopped (the caller then does not wait).
    bool enterWait(int listening);
    void leaveWait();
    // Shuts the listening handle down, so the system refuses newcomers and
    // ends those it queued, wakes a wait on it, refuses later ones and
    // returns once no thread waits on the handle any more, so the caller may
    // close it. `listening` is the listener's handle (-1: none), alive
    // until the caller closes it.
    void stopListening(int listening);
    // A new listening handle: waits and connections are taken again.
    void reopen();
    bool listeningStopped() const;

    // Keeps a duplicate of the connection's handle for `owner` until
    // release; false (nothing kept) when the server has stopped.
    bool watch(const void *owner, int handle);
    void release(const void *owner);
    // Shuts every watched connection down and refuses later ones.
    void stopConnections();
    // Refuses later connections and tells the watched ones to end: their
    // waits, which watch stopHandle(), wake, and a wait of Qt's on one of
    // them wakes as well, since it can read no more. Each connection then
    // ends itself, so that a TLS one can still say close_notify.
    void stopConnectionsInOrder();
    bool connectionsStopped() const;
    // Readable once the connections are told to stop.
    int stopHandle() const { return stopEvent; }

private:
    // Standard locks rather than Qt's: the thread sanitizer sees them.
    mutable std::mutex mutex;
    std::condition_variable waitLeft;
    int waiting = -1; // the listening handle a thread waits on, or -1
    bool listenerStopped = false;
    bool connectionsStop = false;
    std::map<const void *, int> duplicates;
    int stopEvent = -1;
};

} // namespace qel
