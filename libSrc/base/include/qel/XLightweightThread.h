#pragma once

#include "qel/AbstractThread.h"
#include "qel/BaseExport.h"
#include "qel/XEventListener.h"
#include "qel/XLivenessToken.h"

#include <QRunnable>

#include <functional>

namespace qel {

// A pool task with a state word. With prepareListener(true) and
// enableListener(true), each run reports its start to `listenerStarted` and
// its end to `listenerFinished`, both on the GUI thread. Reports still queued
// when the object is destroyed are dropped.
class BASE_EXPORT XLightweightThread : public QRunnable, public AbstractThread
{
public:
    using Listener = XEventListener<std::function<void()>>;

    XLightweightThread();
    // Takes over the other's listener entries; the state word starts at 0.
    XLightweightThread(XLightweightThread &&other) noexcept;
    XLightweightThread &operator=(XLightweightThread &&other) noexcept;
    ~XLightweightThread() override;

    // Clears FINISHED, then RUNNING, so the object can be started again.
    virtual void reuse();
    // true: installs the state listener that posts the reports; false: removes it.
    void prepareListener(bool on);
    // The reports flow only while this is on.
    void enableListener(bool on) { state.setEmitChanges(on); }
    QString toString() const override { return AbstractThread::toString(); }

    Listener listenerStarted;
    Listener listenerFinished;

protected:
    // The work; derived classes override it.
    virtual void runCustom();

private:
    void run() override;
    void onStateChanged();

    int listenerId = 0;
    XLivenessToken m_alive;
};

} // namespace qel
