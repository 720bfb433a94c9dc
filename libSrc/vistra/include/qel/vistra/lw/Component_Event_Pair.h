#pragma once

#include "qel/vistra/lw/LWMouseEvent.h"

#include <deque>
#include <stack>

namespace qel {
namespace LW {

class Component;

// One step of a hit path: a component and the event in its coordinates.
struct Component_Event_Pair
{
    Component *component = nullptr;
    LWMouseEvent event;
};

// The hit path of one mouse event; the top names the target.
using ComponentEventStack = std::stack<Component_Event_Pair, std::deque<Component_Event_Pair>>;

} // namespace LW
} // namespace qel
