#pragma once

namespace qel {

// The common base of the event wrappers: the receiving widget, the Qt event and
// a consumed flag that listeners set through a const reference. Wrappers live
// on the router's stack for one firing; listeners must not keep them.
template <typename W, typename E>
class XQelEvent
{
public:
    XQelEvent(W *widget, E *event) : m_widget(widget), m_event(event) {}

    W *widget() const { return m_widget; }
    E *event() const { return m_event; }
    bool isConsumed() const { return m_consumed; }
    void setConsumed(bool consumed) const { m_consumed = consumed; }

protected:
    W *m_widget = nullptr;
    E *m_event = nullptr;
    mutable bool m_consumed = false;
};

} // namespace qel
