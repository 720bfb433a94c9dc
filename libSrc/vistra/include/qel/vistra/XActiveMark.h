#pragma once

#include "qel/vistra/VistraExport.h"

#include <cstdint>

namespace qel {
namespace viewText {

// The active search hit of a text view: the id of its layer and its index in
// that layer; -1 for none. A plain value.
class VISTRA_EXPORT XActiveMark
{
public:
    XActiveMark() = default;
    XActiveMark(std::int32_t layer, std::int32_t index) : idLayer(layer), indexMark(index) {}

    bool isValid() const { return idLayer >= 0 && indexMark >= 0; }

    std::int32_t idLayer = -1;
    std::int32_t indexMark = -1;
};

} // namespace viewText
} // namespace qel
