#pragma once

#include <QString>

namespace qel {

// A typed value with the text it is shown under.
template <typename T>
struct XGenericItem
{
    T value;
    QString text;
};

} // namespace qel
