#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"

#include <functional>
#include <memory>
#include <vector>

namespace qel {
namespace LW {

class Component;

// Components of which one at a time is selected: a click on a member
// deselects every other member, then listenerSelected fires with it.
// Members are not owned; the group must not outlive them. A member clicked
// after the group is gone does nothing more.
class VISTRA_EXPORT GroupSelectable
{
public:
    GroupSelectable();
    GroupSelectable(const GroupSelectable &) = delete;
    GroupSelectable &operator=(const GroupSelectable &) = delete;
    ~GroupSelectable();

    Component *add(Component *c);
    const std::vector<Component *> &members() const { return m_members; }

    XEventListener<std::function<void(Component *)>> listenerSelected;
    // For the owner's use; the group never fires it.
    XEventListener<std::function<void()>> listenerChanged;

private:
    void onClicked(Component *c);

    std::vector<Component *> m_members;
    std::shared_ptr<GroupSelectable *> m_alive;
};

} // namespace LW
} // namespace qel
