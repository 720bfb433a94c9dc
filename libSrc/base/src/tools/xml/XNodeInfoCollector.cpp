/*
 * Gives the node info collector base class its out-of-line defaulted destructor.
 */
#include "qel/XNodeInfoCollector.h"

namespace qel {

XNodeInfoCollector::~XNodeInfoCollector() = default;

} // namespace qel
