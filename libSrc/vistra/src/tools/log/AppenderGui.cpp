/*
 * Feeds log messages into a shared message model as copies. Until a list view has been registered
 * once, it holds the copies back, then replays them in order. Trimming and scrolling are posted to
 * the GUI thread through a liveness guard, and a flag keeps at most one scroll request queued.
 */
#include "qel/vistra/AppenderGui.h"

#include "qel/Kernel.h"
#include "qel/LogMessage.h"
#include "qel/XError.h"
#include "qel/vistra/RendererModelLogMessages.h"

namespace qel {

AppenderGui::AppenderGui() { setName(QStringLiteral("gui")); }

AppenderGui::~AppenderGui()
{
    alive.kill();
    for (LogMessage *msg : pendingMessages)
        delete msg;
}

void AppenderGui::setView(RendererModelLogMessages *newView)
{
    view.store(newView);
    if (newView)
        viewSeen.store(true);
}

void AppenderGui::clearView(RendererModelLogMessages *oldView)
{
    view.compare_exchange_strong(oldView, nullptr);
}

void AppenderGui::scrollViewToEnd()
{
    // Cleared first: a message that arrives while the list scrolls asks again.
    scrollPosted.store(false);
    if (RendererModelLogMessages *v = view.load())
        v->scrollToEnd();
}

void AppenderGui::append(LogMessage *logMsg)
{
    if (!logMsg)
        nullPointerHandling(__FILE__, __LINE__, "logMsg == NULL");
    // Copies, not the logger's pointers: nothing rests on when the logger
    // frees its messages.
    if (!viewSeen.load()) {
        // Until a view is seen, at most MAX_PENDING copies wait; later messages are dropped.
        if (pendingMessages.size() < static_cast<std::size_t>(MAX_PENDING))
            pendingMessages.push_back(logMsg->createCopy());
        return;
    }
    bool trim = false;
    for (LogMessage *msg : pendingMessages)
        trim = model.append(msg) || trim;
    pendingMessages.clear();

    const int before = model.visibleCount();
    trim = model.append(logMsg->createCopy()) || trim;
    if (trim)
        qt::run_in_Gui_Thread(alive.guard([this] { model.trim(); }));
    if (!atomicFlagReady.load() || model.isPaused())
        return;
    // A message that is filtered out adds no visible row, so no scroll is asked for.
    if (model.visibleCount() == before)
        return;
    if (!scrollPosted.exchange(true))
        qt::run_in_Gui_Thread(alive.guard([this] { scrollViewToEnd(); }));
}

Appender *createAppenderGui()
{
    // Created on the first call and never deleted, so every caller shares one appender.
    static AppenderGui *const appender = new AppenderGui();
    return appender;
}

} // namespace qel
