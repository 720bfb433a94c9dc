#include "qel/Appender.h"

namespace qel {

Appender::~Appender() = default;

} // namespace qel
