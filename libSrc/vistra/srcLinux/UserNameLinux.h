#pragma once

#include <QString>

namespace qel {

// The login name of the effective user; the number when the system has no name for it.
QString effectiveUserName();

} // namespace qel
