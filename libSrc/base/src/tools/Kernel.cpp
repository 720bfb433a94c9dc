/*
 * Kernel holds process-wide state in static members: the main thread ID, the current kernel, a
 * reboot flag, the company name and a mutex around posting. Constructing a Kernel processes the
 * command line, marks the constructing thread as the main thread, makes this object the current
 * kernel and sets Qt's organization name. runInGui brings a function to the GUI thread. It calls
 * the function directly or through a timer when already on that thread, and otherwise posts it as
 * an event to the application object. filterQelEvents then recognises such kernel events and runs
 * their method. qt::is_Gui_Thread compares the current thread with the application's thread.
 */
#include "qel/Kernel.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XMem.h"
#include "qel/XTree.h"
#include "qel/XThread.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include <climits>

namespace qel {

std::uint32_t Kernel::mainThreadID = 0;
Kernel *Kernel::_kernel = nullptr;
std::atomic<bool> Kernel::atomicFlagReboot{false};
// This is the default that every Kernel constructor passes to setOrganization until setCompanyName
// changes it.
QString Kernel::strCompanyName = QStringLiteral("qelvane");
// Serialises the posting of events from threads other than the GUI thread.
QMutex Kernel::mutexRunner;

Kernel::Kernel(int &argc, char **argv, char **envp, bool insertPlaceholder)
{
    initCommandLine(argc, argv, envp, insertPlaceholder);
    // The thread that constructs the kernel becomes the main thread. The most recently constructed
    // kernel becomes _kernel.
    mainThreadID = getCurrentThreadID();
    _kernel = this;
    setOrganization(strCompanyName);
}

Kernel::~Kernel()
{
    // Nobody may reach a kernel that is gone.
    if (_kernel == this) {
        // The main kernel stays reachable while it lives; the arguments of
        // this one are gone with it.
        _kernel = cmdMain != this ? dynamic_cast<Kernel *>(cmdMain) : nullptr;
        argc = 0;
        argv = nullptr;
    }
}

int Kernel::execute()
{
    return 0;
}

QString Kernel::getApplicationPath() const
{
    return QCoreApplication::applicationDirPath();
}

void Kernel::quit()
{
}

QString Kernel::companyName()
{
    return strCompanyName;
}

void Kernel::setCompanyName(const QString &name)
{
    strCompanyName = name;
}

QString Kernel::getOrganization()
{
    // strCompanyName is applied only when no organization name is set yet, so a name set earlier
    // stays.
    if (QCoreApplication::organizationName().isEmpty())
        QCoreApplication::setOrganizationName(strCompanyName);
    return QCoreApplication::organizationName();
}

void Kernel::setOrganization(const QString &name)
{
    QCoreApplication::setOrganizationName(name);
}

void Kernel::show(unsigned indentation) const
{
    logDebugIndented(indentation, "Kernel");
}

// On the GUI thread, a zero delay runs the function at once. Other delays go to a single-shot
// timer, capped at INT_MAX ms, and from 2000 ms on use the coarse timer, so 5000 ms runs coarsely
// after about five seconds. From other threads the delay is ignored, and the function runs when
// the event loop handles the posted event.
void Kernel::runInGui(std::function<void()> function, std::uint64_t delayMs)
{
    if (!function) {
        logError("Kernel::runInGui, function == null");
        return;
    }
    if (qt::is_Gui_Thread()) {
        if (delayMs == 0) {
            function();
            return;
        }
        const int ms = delayMs > static_cast<std::uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(delayMs);
        QTimer::singleShot(ms, ms > 1999 ? Qt::CoarseTimer : Qt::PreciseTimer, std::move(function));
        return;
    }
    QMutexLocker lock(&mutexRunner);
    postToApplication(new XLambda_GUI_Event(std::move(function)));
}

void Kernel::move_mem_to_main_thread(XMem &&block, std::function<void(XMem &&)> function)
{
    logDebug("Kernel::move_mem_to_main_thread**************+");
    logDebug("Kernel::move_mem_to_main_thread**************+*");
    logDebug("Kernel::move_mem_to_main_thread**************+**");
    move_to_main_thread<XMem>("move_mem_to_main_thread", block, std::move(function));
}

void Kernel::move_tree_to_main_thread(XTree &&tree, std::function<void(XTree &&)> function)
{
    move_to_main_thread<XTree>("move_tree_to_main_thread", tree, std::move(function));
}

// Returns true for every event. Only events that is_kernel_event accepts and that are KernelEvents
// run their method.
bool Kernel::filterQelEvents(QObject *receiver, QEvent *event)
{
    (void)receiver;
    if (!KernelEvents::is_kernel_event(event))
        return true;
    const bool debug = KernelEvents::isDebug();
    if (debug)
        logDebug("Kernel::filterQelEvents - XKernelEvent");
    if (auto *kernelEvent = dynamic_cast<KernelEvents *>(event)) {
        if (debug)
            logDebugIndented(4, "Kernel::filterQelEvents - XKernelEvent");
        kernelEvent->runMethod();
    }
    return true;
}

void Kernel::KernelEventsLog::emptyFunction(const char *name)
{
    logError("Kernel::$, function == null", name);
}

bool Kernel::isGuiThreadForHandOver(const char *name)
{
    const bool gui = qt::is_Gui_Thread();
    if (KernelEvents::isDebug()) {
        if (gui)
            logDebug("Kernel::$ - GUI thread", name);
        else
            logDebug("Kernel::$ - OTHER thread:$", name, getCurrentThreadID());
    }
    return gui;
}

void Kernel::postToApplication(KernelEvents *event)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        // The application object went away after the thread test; nobody
        // would run or delete the event.
        logError("Kernel::postToApplication, no application object, event dropped");
        delete event;
        return;
    }
    // Once posted, the event belongs to Qt, which deletes it after delivery. In both branches the
    // caller gives up ownership.
    QCoreApplication::postEvent(app, event, Qt::NormalEventPriority);
}

namespace qt {

// With no application object, every thread counts as the GUI thread, so runInGui then calls
// functions directly. A missing thread object goes to nullPointerHandling.
bool is_Gui_Thread()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return true;
    QThread *thMain = app->thread();
    if (!thMain)
        nullPointerHandling(__FILE__, __LINE__, "thMain == NULL");
    QThread *thCurrent = QThread::currentThread();
    if (!thCurrent)
        nullPointerHandling(__FILE__, __LINE__, "thCurrent == NULL");
    return thMain == thCurrent;
}

// The 32-bit delay is widened and forwarded unchanged to Kernel::runInGui.
void run_in_Gui_Thread(std::function<void()> function, std::uint32_t delayMs)
{
    Kernel::runInGui(std::move(function), delayMs);
}

} // namespace qt

} // namespace qel
