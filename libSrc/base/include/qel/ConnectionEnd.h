#pragma once

// The end of a blocking connection as its socket sees both sides: whether
// the peer still sends, whether our side still can, and the bytes the end
// cost. BasicSocket keeps one record per connection; every wait reads it
// and changes it only through advance(), so the life of a connection's end
// is the table below and nothing else.
//
// The peer's side:
//   Sending  what it sends may still come.
//   Ended    it sends nothing more: its FIN, or a TLS close_notify with or
//            without the FIN. It may still read (a TCP half-close, or TLS
//            1.3 after its close_notify), so our bytes keep going out.
//   Gone     an error ended the connection (a failed handshake, a TLS
//            error, a reset that Qt did not name): it takes nothing more.
// Our side:
//   Sending  bytes are queued, or held by Qt or the TLS layer.
//   Written  nothing is left in the queue, in Qt or in the TLS layer (the
//            system may still hold some for the peer).
//   Ended    ended in order: the system sent what it held, then
//            close_notify (TLS, unless the peer sent its own: Qt then sends
//            none), then the FIN.
//   Cut      ended with bytes unwritten: a reset, or Qt ended it.
//
// event           | peer  | ours      | the waits                       | the peer sees        | counted
// ----------------+-------+-----------+---------------------------------+----------------------+-----------------
// Queued          |       | Sending   | write it out                    | the bytes            |
// WrittenOut      |       | Written   | canWrite, flushWrite true       |                      |
// PeerFin         | Ended |           | reads: what came before the end | every byte; a close  |
// PeerCloseNotify | Ended |           | at once, then false once the    | then ends in order   |
//                 |       |           | queue is out; writes go on      |                      |
// PeerGone(n)     | Gone  | Cut       | every wait false at once        | nothing more         | n: the queue and
//                 |       |           |                                 |                      | what Qt held
// QtEnded(n)      | Ended | Ended,    | every wait false at once        | Qt's FIN (after a    | n
//                 |       | Cut if n  |                                 | reset: nothing)      |
// Stopped         |       | Closed or | every wait false at once        | close_notify and FIN | a Cut's n
//                 |       | Cut next  |                                 | or a reset           |
// Closed          |       | Ended     | every wait false at once        | close_notify and FIN |
// Cut(n)          |       | Cut       | every wait false at once        | a reset              | n: unwritten and
//                 |       |           |                                 |                      | held by the system
// a wait's limit  |       |           | reads false; flushWrite false   |                      | at a close's Cut
//                 |       |           | with the count; a close cuts    |                      |
//
// Each count is said once, by the call that meets it (flushWrite, close,
// the destructor), with the bytes the peer did not get: never bytes that
// went out. Qt's TLS layer sends no close_notify once it has read the
// peer's, so after PeerCloseNotify our end is the FIN alone.
//
// Where the events come from: Queued from a send; WrittenOut from a wait
// that emptied the queue; PeerFin from the end of the peer's stream found in
// the system behind what it sent; PeerCloseNotify and QtEnded from what Qt
// reports (its error, its state), read in one place of the socket: Qt takes
// the peer's end, and a reset, for the end of the whole connection when it
// reads one itself (an event loop, a failed write, its own waits);
// PeerGone from Qt's other errors and from a broken connection Qt did not
// name; Stopped from the server that accepted the socket; Closed and Cut
// from close(), the destructors and a stop. A gone peer or an ended side is
// final: later events change neither.

#include "qel/BaseExport.h"

#include <QtGlobal>

#include <cstdint>

namespace qel {

class BASE_EXPORT ConnectionEnd
{
public:
    enum class Peer : std::uint8_t { Sending, Ended, Gone };
    enum class Ours : std::uint8_t { Sending, Written, Ended, Cut };
    enum class Event : std::uint8_t {
        Queued,
        WrittenOut,
        PeerFin,
        PeerCloseNotify,
        PeerGone,
        QtEnded,
        Stopped,
        Closed,
        Cut,
    };

    // `dropped`: the unwritten bytes the event drops (PeerGone, QtEnded, Cut).
    void advance(Event event, qint64 dropped = 0);

    Peer peer() const { return peerSide; }
    Ours ours() const { return ourSide; }
    // Our side has ended, in order or cut: nothing moves any more.
    bool over() const { return ourSide == Ours::Ended || ourSide == Ours::Cut; }
    // Bytes may still go out: our side has not ended and no stop came.
    bool carries() const { return !over() && !stop; }
    // The peer sent close_notify: Qt's TLS layer sends none of ours after it.
    bool peerSentCloseNotify() const { return closeNotify; }
    // The server that accepted the connection stopped.
    bool stopped() const { return stop; }

    // The bytes the end dropped, and those of them no call has said yet.
    qint64 lost() const { return dropped; }
    qint64 untold() const { return dropped - toldBytes; }
    // Marks the loss as said.
    void told() { toldBytes = dropped; }

private:
    Peer peerSide = Peer::Sending;
    Ours ourSide = Ours::Sending;
    bool closeNotify = false;
    bool stop = false;
    qint64 dropped = 0;
    qint64 toldBytes = 0;
};

} // namespace qel
