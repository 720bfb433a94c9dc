/*
 * Runs the library's one-time setup, registering error 200. The atomic exchange makes every later
 * call, from any thread, return early.
 */
#include "qel/vistra/XLibVistra.h"

#include "qel/XErrorMap.h"

#include <atomic>

namespace qel {

namespace {
std::atomic<bool> flagInitialized{false};
} // namespace

void XLibVistra::iniLibrary(int, char **, char **)
{
    if (flagInitialized.exchange(true))
        return;
    XErrorMap::addError(200, QStringLiteral("KernelGUI not running"));
}

bool XLibVistra::isInitialized()
{
    return flagInitialized.load();
}

} // namespace qel
