/*
 * Holds a std::function and calls it from run; an empty function is logged as an error and not
 * called.
 */
#include "qel/XFunctionRunner.h"

#include "qel/Logger.h"

namespace qel {

XFunctionRunner::XFunctionRunner(std::function<void()> f)
    : function(std::move(f))
{
}

XFunctionRunner::~XFunctionRunner() = default;

void XFunctionRunner::run()
{
    if (!function) {
        logError("XFunctionRunner::run, function == null");
        return;
    }
    function();
}

} // namespace qel
