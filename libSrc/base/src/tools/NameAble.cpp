#include "qel/NameAble.h"

namespace qel {

// Out of line so the class has one home for its virtual table.
NameAble::~NameAble() = default;

} // namespace qel
