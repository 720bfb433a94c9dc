#pragma once

#include <QString>

namespace qel {
namespace detail {

// Set once at start-up by set_application_name; defined in the load-time unit.
extern QString applicationName;

} // namespace detail
} // namespace qel
