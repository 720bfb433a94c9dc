/*
 * Defines only the dispatcher base destructor, which writes a debug log line.
 */
#include "qel/vistra/XEventDispatcher.h"

#include "qel/Logger.h"

namespace qel {

XEventDispatcher::~XEventDispatcher() { logDebug("XEventDispatcher::~XEventDispatcher"); }

} // namespace qel
