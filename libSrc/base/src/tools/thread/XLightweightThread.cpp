/*
 * A thread body that marks its state word around runCustom, which subclasses override. run clears
 * finished, sets running, does the work, then clears running and sets finished. prepareListener
 * hooks onStateChanged onto the state word's listener, so state changes post listenerStarted or
 * listenerFinished to the GUI thread, guarded by m_alive. reuse clears both marks so the object
 * can run again.
 */
#include "qel/XLightweightThread.h"

#include "qel/Kernel.h"
#include "qel/Logger.h"

namespace qel {

XLightweightThread::XLightweightThread()
{
    // set_flags_quiet replaces the word without firing anything, so construction reports nothing.
    state.set_flags_quiet(INITIALIZED);
}

XLightweightThread::XLightweightThread(XLightweightThread &&other) noexcept
{
    listenerStarted.exchangeEntries(other.listenerStarted);
    listenerFinished.exchangeEntries(other.listenerFinished);
}

XLightweightThread &XLightweightThread::operator=(XLightweightThread &&other) noexcept
{
    if (this != &other) {
        listenerStarted.exchangeEntries(other.listenerStarted);
        listenerFinished.exchangeEntries(other.listenerFinished);
    }
    return *this;
}

XLightweightThread::~XLightweightThread()
{
    // Reports still queued for the GUI thread refer to this object.
    m_alive.kill();
}

void XLightweightThread::run()
{
    setFinished(false);
    setRunning(true);
    runCustom();
    setRunning(false);
    setFinished(true);
}

void XLightweightThread::runCustom()
{
    logDebug("XLightweightThread::run_custom, override me");
}

void XLightweightThread::reuse()
{
    setFinished(false);
    setRunning(false);
}

void XLightweightThread::prepareListener(bool on)
{
    if (on) {
        // The returned id is kept so that prepareListener(false) can remove exactly this listener.
        listenerId = (state.listenerChanged = [this](const BitFlags<unsigned int> &, const BitFlags<unsigned int> &) {
            onStateChanged();
        });
        return;
    }
    if (state.listenerChanged.remove(listenerId))
        logDebug("XLightweightThread::prepareListener, listener removed");
}

void XLightweightThread::onStateChanged()
{
    // Looks at the word as it is now, not at the change that called it.
    if (isFinished())
        qt::run_in_Gui_Thread(m_alive.guard([this]() { listenerFinished.fire(); }), 0);
    // A change that leaves neither mark set posts nothing.
    if (isRunning())
        qt::run_in_Gui_Thread(m_alive.guard([this]() { listenerStarted.fire(); }), 0);
}

} // namespace qel
