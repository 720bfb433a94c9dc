#pragma once

// A truth value with a listener list (see XProp), text forms "true"/"false".

#include "qel/XProp.h"

#include <QString>

namespace qel {

class XPropBool : public XProp<bool>
{
public:
    XPropBool() = default;
    explicit XPropBool(bool value) : XProp<bool>(value) {}

    XPropBool &operator=(bool value)
    {
        XProp<bool>::operator=(value);
        return *this;
    }

    // Inverts the value; the listeners get the new one.
    void toggle() { *this = !m_value; }

    QString toString() const { return m_value ? QStringLiteral("true") : QStringLiteral("false"); }
};

} // namespace qel
