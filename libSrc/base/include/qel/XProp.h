#pragma once

// A value with a listener list: an assignment that changes the value calls
// the listeners with the new value; assigning the current value calls nobody.

#include "qel/Logger.h"
#include "qel/XEventListener.h"

#include <functional>
#include <utility>

namespace qel {

template <typename T>
class XProp
{
public:
    XProp() = default;
    explicit XProp(const T &value) : m_value(value) {}
    XProp(const XProp &) = delete;
    XProp &operator=(const XProp &) = delete;

    XProp &operator=(const T &value)
    {
        logDebug("XProp_inline::operator='$'", value);
        if (!(value == m_value)) {
            m_value = value;
            logDebug("XProp_inline::operator, FIRE EVENT");
            listener.fire(m_value);
        }
        return *this;
    }

    const T &get() const { return m_value; }
    operator const T &() const { return m_value; }

    // Calls the listeners with the present value.
    void fire() { listener.fire(m_value); }

    XEventListener<std::function<void(const T &)>> listener;

protected:
    T m_value{};
};

} // namespace qel
