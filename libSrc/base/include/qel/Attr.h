#pragma once

#include "qel/BaseExport.h"
#include "qel/XNode.h"

#include <QString>

namespace qel {

// One described attribute of a described type: its key ("name"), value type
// ("type"), default, choice list, range, label, tool tip and flags.
class BASE_EXPORT Attr : public XNode
{
public:
    Attr() = default;
    ~Attr() override;

    QString getName() const override;

    QString getDefault() const;
    void setDefault(const QString &value);
    bool hasDefault() const;
    QString getCombo() const;
    void setCombo(const QString &value);
    bool hasCombo() const;
    QString getMin() const;
    void setMin(const QString &value);
    bool hasMin() const;
    QString getMax() const;
    void setMax(const QString &value);
    bool hasMax() const;
    QString toolTip() const;
    void setToolTip(const QString &value);
    void setLabel(const QString &value);
    bool isReadOnly() const;
    void setReadOnly(bool on);
    using XNode::isEnabled;
    // True when absent.
    bool isEnabled() const;
    bool isUserDefined() const;
    // The element type of the described type that holds this entry.
    QString getParentType() const;
};

} // namespace qel
