#pragma once

#include "qel/XLightweightThread.h"
#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"

#include <QMutex>
#include <QVector>

#include <atomic>
#include <functional>

namespace qel {

class KernelGUI;

// Tells the GUI thread about keyboard activity without a signal per key: the
// application's key filter appends the modifiers of each key event and starts
// the watcher on the pool; the watcher waits 10 ms and then fires its
// application listener list once, on the GUI thread, for the whole burst.
class VISTRA_EXPORT LWThread_Key_Press : public XLightweightThread
{
public:
    using Listener = XEventListener<std::function<void()>>;

    LWThread_Key_Press() = default;
    ~LWThread_Key_Press() override;

    // GUI thread: notes one key event and starts the watcher unless it waits already.
    void push(unsigned modifiers);
    // Points the watcher at a kernel's list, or (null) detaches it; detaching
    // waits until a pending run has ended.
    void attach(KernelGUI *kernel, Listener *listener);
    void detach();
    bool isStarted() const { return m_started.load(); }
    int pending() const;

    // The two process-wide watchers.
    static LWThread_Key_Press &pressed();
    static LWThread_Key_Press &released();

protected:
    void runCustom() override;

private:
    mutable QMutex m_mutex;
    QVector<unsigned> m_modifiers;
    KernelGUI *m_kernel = nullptr;
    Listener *m_listener = nullptr;
    std::atomic<bool> m_started{false};
};

} // namespace qel
