/*
 * Supplies the out-of-line destructor and the error log used when a listener slot holds an empty
 * function.
 */
#include "qel/AbstractXEventListener.h"

#include "qel/Logger.h"

namespace qel {

AbstractXEventListener::~AbstractXEventListener() = default;

void AbstractXEventListener::reportEmptyFunction(int id)
{
    logError("XEventListener::fire, empty function under id $ skipped", id);
}

} // namespace qel
