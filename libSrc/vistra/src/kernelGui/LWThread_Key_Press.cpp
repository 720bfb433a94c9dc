#include "qel/vistra/LWThread_Key_Press.h"

#include "qel/Kernel.h"
#include "qel/QelTime.h"
#include "qel/XThreadPool.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XTools.h"

#include <QElapsedTimer>
#include <QMutexLocker>

namespace qel {

LWThread_Key_Press::~LWThread_Key_Press()
{
    detach();
}

void LWThread_Key_Press::attach(KernelGUI *kernel, Listener *listener)
{
    QMutexLocker lock(&m_mutex);
    m_kernel = kernel;
    m_listener = listener;
}

void LWThread_Key_Press::detach()
{
    attach(nullptr, nullptr);
    // A run that has started ends within its 10 ms wait; bounded all the same.
    QElapsedTimer timer;
    timer.start();
    while (m_started.load() && timer.elapsed() < 2000)
        xSleep(1);
}

int LWThread_Key_Press::pending() const
{
    QMutexLocker lock(&m_mutex);
    return m_modifiers.size();
}

void LWThread_Key_Press::push(unsigned modifiers)
{
    // Under the mutex, so a run that is just ending cannot miss this value.
    QMutexLocker lock(&m_mutex);
    m_modifiers.append(modifiers);
    if (!m_started.load()) {
        reuse();
        m_started.store(true);
        XThreadPool::start_global(this, false);
    }
}

void LWThread_Key_Press::runCustom()
{
    xSleep(10);
    QMutexLocker lock(&m_mutex);
    if (!m_modifiers.isEmpty() && m_kernel && m_listener) {
        Listener *listener = m_listener;
        XTools::run_in_gui_thread(m_kernel->m_alive.guard([listener]() { listener->fire(); }), 0);
    }
    m_modifiers.clear();
    m_started.store(false);
}

} // namespace qel
