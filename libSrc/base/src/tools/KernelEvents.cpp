/*
 * Qt events that the kernel posts. KernelEvents maps an int onto a QEvent type and adds logging
 * helpers. XLambda_GUI_Event carries a std::function, which runMethod calls; it logs debug lines
 * only while isDebug() returns true.
 */
#include "qel/KernelEvents.h"

#include "qel/Logger.h"

namespace qel {

XAtomic<bool> KernelEvents::atomicFlagDebug{false};

KernelEvents::KernelEvents(int type)
    : QEvent(static_cast<QEvent::Type>(type))
{
}

KernelEvents::~KernelEvents() = default;

void KernelEvents::logDebugLine(const char *text)
{
    logDebug("$", text);
}

void KernelEvents::logErrorLine(const char *text)
{
    logError("$", text);
}

XLambda_GUI_Event::XLambda_GUI_Event(std::function<void()> function)
    : KernelEvents(EV_TYPE_LAMBDA)
    , functionGUI(std::move(function))
{
    if (isDebug())
        logDebug("XLamdaGUIEvent::XLambda_GUI_Event, msWait:$", 0);
}

// The copy takes only the function; its event base is built again as EV_TYPE_LAMBDA.
XLambda_GUI_Event::XLambda_GUI_Event(const XLambda_GUI_Event &other)
    : KernelEvents(EV_TYPE_LAMBDA)
    , functionGUI(other.functionGUI)
{
}

XLambda_GUI_Event::~XLambda_GUI_Event() = default;

void XLambda_GUI_Event::runMethod()
{
    // An empty std::function would throw std::bad_function_call if called, so the empty case logs
    // and returns.
    if (!functionGUI) {
        logError("XLamdaGUIEvent::runMethod functionGUI == null");
        return;
    }
    if (isDebug())
        logDebug("XLamdaGUIEvent::runMethod, msWait:$", 0);
    functionGUI();
    if (isDebug())
        logDebug("XLamdaGUIEvent::~runMethod");
}

} // namespace qel
