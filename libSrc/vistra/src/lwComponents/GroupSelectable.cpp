/*
 * Keeps a group of components where a click on one deselects all the others and fires
 * listenerSelected with the clicked one.
 */
#include "qel/vistra/lw/GroupSelectable.h"

#include "qel/XError.h"
#include "qel/vistra/lw/Component.h"

namespace qel {
namespace LW {

// m_alive points to this group, and each listener keeps only a weak reference. After the group is
// destroyed the lock fails, so a click does nothing.
GroupSelectable::GroupSelectable() : m_alive(std::make_shared<GroupSelectable *>(this)) {}

GroupSelectable::~GroupSelectable() = default;

Component *GroupSelectable::add(Component *c)
{
    QEL_CHECK_NULL(c);
    m_members.push_back(c);
    const std::weak_ptr<GroupSelectable *> alive = m_alive;
    c->listenerClicked += [alive, c]() {
        if (const auto group = alive.lock())
            (*group)->onClicked(c);
    };
    return c;
}

void GroupSelectable::onClicked(Component *c)
{
    for (Component *m : m_members) {
        if (m != c)
            m->set_selected(false);
    }
    listenerSelected.fire(c);
}

} // namespace LW
} // namespace qel
