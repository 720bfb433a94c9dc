#include "qel/vistra/Qelvane.h"

namespace qel {

Qelvane::Qelvane()
{
    setType(QStringLiteral("Qelvane"));
}

} // namespace qel
