/*
 * Refers to an object either by a path text or by a pointer. URL_to_pointer resolves the path
 * through pointerFromPath on the given tree, and pointer_to_URL stores the target's path. Either
 * call returns false and leaves the link unchanged when it cannot convert.
 */
#include "qel/XLink.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XTree.h"

#include <utility>

namespace qel {

XLink::XLink() = default;

XLink::XLink(const QString &url)
    : m_url(url)
{
}

XLink::XLink(XObject *target)
    : m_target(target)
{
}

XLink::XLink(XLink &&other) noexcept
{
    // Members start from their defaults and are swapped, so the moved-from link is left in the
    // default state.
    _swapObject(other);
    std::swap(m_target, other.m_target);
    std::swap(m_url, other.m_url);
}

XLink &XLink::operator=(XLink &&other) noexcept
{
    if (this != &other) {
        _swapObject(other);
        std::swap(m_target, other.m_target);
        std::swap(m_url, other.m_url);
    }
    return *this;
}

XLink::~XLink() = default;

bool XLink::URL_to_pointer(XTree *pTreeSomeOwner)
{
    QEL_CHECK_NULL(pTreeSomeOwner);
    if (m_url.isEmpty()) {
        logWarn("XLink::URL_to_pointer, url == \"\" ");
        return false;
    }
    XTree *target = pTreeSomeOwner->pointerFromPath(m_url);
    if (!target) {
        logWarn("XLink::URL_to_pointer, url '$' not found", m_url);
        return false;
    }
    m_target = target;
    return true;
}

bool XLink::pointer_to_URL()
{
    if (!m_target) {
        logDebug("XLink::pointer_to_URL, pObject == nullptr");
        return false;
    }
    m_url = m_target->path();
    return true;
}

} // namespace qel
