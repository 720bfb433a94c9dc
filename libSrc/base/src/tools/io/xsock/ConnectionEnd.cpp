/*
 * Moves a connection's end record on by one event at a time. An event may move our side or the
 * peer's, set the stop or close_notify flag, or add dropped bytes, which only PeerGone, QtEnded
 * and Cut count.
 */
#include "qel/ConnectionEnd.h"

namespace qel {

void ConnectionEnd::advance(Event event, qint64 droppedNow)
{
    switch (event) {
    case Event::Queued:
        // Only a side that had written everything goes back to sending; an ended or cut side stays
        // as it is.
        if (ourSide == Ours::Written)
            ourSide = Ours::Sending;
        return;
    case Event::WrittenOut:
        if (ourSide == Ours::Sending)
            ourSide = Ours::Written;
        return;
    case Event::PeerFin:
        if (peerSide == Peer::Sending)
            peerSide = Peer::Ended;
        return;
    case Event::PeerCloseNotify:
        closeNotify = true;
        if (peerSide == Peer::Sending)
            peerSide = Peer::Ended;
        return;
    case Event::PeerGone:
        if (peerSide != Peer::Gone && !over()) {
            peerSide = Peer::Gone;
            ourSide = Ours::Cut;
            dropped += droppedNow;
        }
        return;
    case Event::QtEnded:
        if (!over()) {
            if (peerSide == Peer::Sending)
                peerSide = Peer::Ended;
            // Qt's end counts as a cut only when bytes were lost, e.g. 0 dropped gives Ended and 5
            // gives Cut.
            ourSide = droppedNow > 0 ? Ours::Cut : Ours::Ended;
            dropped += droppedNow;
        }
        return;
    case Event::Stopped:
        stop = true;
        return;
    case Event::Closed:
        if (!over())
            ourSide = Ours::Ended;
        return;
    case Event::Cut:
        if (!over()) {
            ourSide = Ours::Cut;
            dropped += droppedNow;
        }
        return;
    }
}

} // namespace qel
