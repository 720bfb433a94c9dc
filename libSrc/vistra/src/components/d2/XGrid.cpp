#include "qel/vistra/XGrid.h"

namespace qel {

XGrid::~XGrid() = default;

} // namespace qel
