/*
 * Stores an enum's value as the int attribute "value" of the child node named by getNodeType. A
 * value read back is clamped into getMinValue..getMaxValue before setValue, and iterateStrings
 * passes the text of each value in that range to a callback, in ascending order.
 */
#include "qel/vistra/BaseEnum.h"

#include "qel/XError.h"
#include "qel/XNode.h"

namespace qel {

void BaseEnum::fromXNode(XNode *nParent)
{
    if (!nParent)
        nullPointerHandling(__FILE__, __LINE__, "nParent == NULL");
    XNode *child = nParent->getCreateNode(getNodeType());
    // A missing child reads as 0, which the clamp may then raise. Example: in a range of 1..5, a
    // stored 0 becomes 1 and a stored 9 becomes 5.
    int v = child ? child->getInt(QStringLiteral("value"), 0) : 0;
    if (v < getMinValue())
        v = getMinValue();
    else if (v > getMaxValue())
        v = getMaxValue();
    setValue(v);
}

void BaseEnum::toXNode(XNode *nParent) const
{
    if (!nParent)
        nullPointerHandling(__FILE__, __LINE__, "nParent == NULL");
    if (XNode *child = nParent->getCreateNode(getNodeType()))
        child->setInt(QStringLiteral("value"), getValue());
}

void BaseEnum::iterateStrings(const std::function<void(const QString &)> &f) const
{
    if (!f)
        nullPointerHandling(__FILE__, __LINE__, "f == NULL");
    // 64 bits, so a maximum of INT_MAX ends.
    for (qint64 i = getMinValue(); i <= getMaxValue(); ++i)
        f(getValueText(static_cast<int>(i)));
}

} // namespace qel
