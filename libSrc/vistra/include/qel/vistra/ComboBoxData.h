#pragma once

#include <QString>

namespace qel {

// One combo-box item given as texts; the data reaches the item as a QVariant
// holding the data text.
struct ComboBoxData
{
    QString text;
    QString data;
    QString tooltip;
};

} // namespace qel
