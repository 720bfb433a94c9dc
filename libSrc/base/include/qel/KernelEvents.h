#pragma once

#include "qel/BaseExport.h"
#include "qel/XAtomic.h"

#include <QEvent>

#include <functional>
#include <utility>

namespace qel {

// Base of the events the kernel posts to the application object; the
// application's notify hands them to Kernel::filterQelEvents, which calls
// runMethod on the GUI thread.
class BASE_EXPORT KernelEvents : public QEvent
{
public:
    static constexpr int EV_TYPE_GENERIC = 9000; // data hand-over
    static constexpr int EV_TYPE_LAMBDA = 9100;  // function

    explicit KernelEvents(int type);
    ~KernelEvents() override;

    virtual void runMethod() = 0;

    static bool isDebug() { return atomicFlagDebug; }
    static void setDebug(bool on) { atomicFlagDebug = on; }
    static bool is_event_Generic(const QEvent *event) { return event && event->type() == EV_TYPE_GENERIC; }
    static bool is_event_lambda(const QEvent *event) { return event && event->type() == EV_TYPE_LAMBDA; }
    static bool is_kernel_event(const QEvent *event) { return is_event_Generic(event) || is_event_lambda(event); }

    static XAtomic<bool> atomicFlagDebug;

protected:
    // Logging for the header templates below.
    static void logDebugLine(const char *text);
    static void logErrorLine(const char *text);
};

// A function to run on the GUI thread.
class BASE_EXPORT XLambda_GUI_Event : public KernelEvents
{
public:
    explicit XLambda_GUI_Event(std::function<void()> function);
    XLambda_GUI_Event(const XLambda_GUI_Event &other);
    ~XLambda_GUI_Event() override;

    void runMethod() override;

    std::function<void()> functionGUI;
};

// Data moved to the GUI thread together with the function that takes it.
template <typename T>
class QelKernelEvent : public KernelEvents
{
public:
    QelKernelEvent(T &&value, std::function<void(T &&)> function)
        : KernelEvents(EV_TYPE_GENERIC)
        , data(std::move(value))
        , fuData(std::move(function))
    {
    }
    ~QelKernelEvent() override
    {
        if (isDebug())
            logDebugLine("QelKernelEvent::~QelKernelEvent");
    }

    void runMethod() override
    {
        if (!fuData) {
            logErrorLine("QelKernelEvent::runMethod, fuData == nullptr");
            return;
        }
        fuData(std::move(data));
        if (isDebug())
            logDebugLine("QelKernelEvent::~runMethod");
    }

    T data;
    std::function<void(T &&)> fuData;
};

} // namespace qel
