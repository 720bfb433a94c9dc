/*
 * A Scheme describes one type entry. fromNode remembers the describing node and sorts its direct
 * children into Child and Attr lists by dynamic type, skipping all others. The lists point into
 * that node's tree and own nothing, so a Scheme is usable only while that tree lives. isValid
 * needs an owner and at least one entry. defaultiesToNode writes each Attr's default into another
 * node under the Attr's name, and show logs the whole description.
 */
#include "qel/Scheme.h"

#include "qel/Attr.h"
#include "qel/Child.h"
#include "qel/Logger.h"
#include "qel/XNode.h"

#include <utility>

namespace qel {

Scheme::Scheme(Scheme &&other) noexcept
    : nOwner(other.nOwner), listChild(std::move(other.listChild)), listAttr(std::move(other.listAttr))
{
    // Cleared explicitly, so the source ends with empty lists whatever state the move leaves them
    // in; its nOwner is kept.
    other.listChild.clear();
    other.listAttr.clear();
}

Scheme &Scheme::operator=(Scheme &&other) noexcept
{
    if (this != &other) {
        nOwner = other.nOwner;
        listChild = std::move(other.listChild);
        listAttr = std::move(other.listAttr);
        other.listChild.clear();
        other.listAttr.clear();
    }
    return *this;
}

bool Scheme::fromNode(const XNode *node)
{
    // The owner is set even when it is null, so a failed call leaves no owner.
    nOwner = node;
    if (!node) {
        logWarn("Scheme::from_node, n == nullptr");
        return false;
    }
    // Entries are appended to whatever the lists already hold, so a second call adds to the first
    // call's entries.
    for (XNode *child : node->children()) {
        // Child is tested first, so a node that is both goes only into listChild.
        if (Child *c = dynamic_cast<Child *>(child))
            listChild.append(c);
        else if (Attr *a = dynamic_cast<Attr *>(child))
            listAttr.append(a);
    }
    return true;
}

bool Scheme::isValid() const
{
    if (!nOwner) {
        logWarn("Scheme::isValid, nOwner == nullptre");
        return false;
    }
    if (listChild.isEmpty() && listAttr.isEmpty()) {
        logWarn("Scheme::isValid,  no <Child> and no <Attr> ?");
        return false;
    }
    return true;
}

QString Scheme::pathIconSmall() const
{
    if (!nOwner) {
        logWarn("Scheme::pathIconSmall, <<Scheme:nullptr>>");
        return QString();
    }
    // Only this icon getter logs a missing owner; pathIconBig quietly returns an empty string.
    return nOwner->getString(QStringLiteral("icon"));
}

QString Scheme::pathIconBig() const
{
    return nOwner ? nOwner->getString(QStringLiteral("iconBig")) : QString();
}

void Scheme::defaultiesToNode(XNode *node) const
{
    if (!nOwner) {
        logWarn("<<Scheme:nullptr>>");
        return;
    }
    if (!node) {
        logWarn("<<Scheme:$, n == nullptr>>", nOwner->getType());
        return;
    }
    // Overwrites any value the target already has under the same key.
    for (const Attr *attr : listAttr)
        node->setString(attr->getName(), attr->getDefault());
}

void Scheme::show(unsigned indentation) const
{
    if (!nOwner) {
        logDebugIndented(indentation, "<<Scheme:nullptr>>");
        return;
    }
    logDebugIndented(indentation, "<<Scheme:$>>", nOwner->getType());
    logDebugIndented(indentation + 4, "icon   :'$'", pathIconSmall());
    logDebugIndented(indentation + 4, "iconBig:'$'", pathIconBig());
    logDebugIndented(indentation + 4, "<Child> objects:$", listChild.size());
    for (const Child *child : listChild)
        logDebugIndented(indentation + 8, "child:$", child->toStringForQTreeView());
    logDebugIndented(indentation + 4, "<Attr> objects:$", listAttr.size());
    for (const Attr *attr : listAttr)
        logDebugIndented(indentation + 8, "attr:$", attr->toStringForQTreeView());
}

} // namespace qel
