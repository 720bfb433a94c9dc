#pragma once

#include "qel/vistra/VistraExport.h"

#include <QString>

#include <functional>

namespace qel {

class XNode;

// An enumeration whose value lives in the attribute "value" of a child node
// (of type getNodeType) and whose values have display texts.
struct VISTRA_EXPORT BaseEnum
{
    virtual QString getNodeType() const = 0;
    virtual int getValue() const = 0;
    virtual int getMinValue() const = 0;
    virtual int getMaxValue() const = 0;
    // Not used by the operations below.
    virtual int getDefaultValue() const = 0;
    virtual void setValue(int value) = 0;
    virtual QString getValueText(int value) const = 0;

    // The stored value clamped into [min, max]; a missing child is created (value 0).
    void fromXNode(XNode *nParent);
    void toXNode(XNode *nParent) const;
    // Every value from min to max (max asked again after each call).
    void iterateStrings(const std::function<void(const QString &)> &f) const;

protected:
    ~BaseEnum() = default;
};

} // namespace qel
