#pragma once

#include "qel/vistra/XEventPropagation.h"

#include <QPushButton>

// A push button carrying the event mix-in the way framework widgets do.
class RouterButton : public QPushButton, public qel::XEventPropagation<RouterButton>
{
public:
    RouterButton() : XEventPropagation<RouterButton>(this) {}
    using BaseEventPropagation::_propagateEvent;

protected:
    bool event(QEvent *e) override
    {
        if (propagateEvent(e))
            return true;
        return QPushButton::event(e);
    }
};
