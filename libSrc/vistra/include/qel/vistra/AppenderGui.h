#pragma once

#include "qel/Appender.h"
#include "qel/XAtomic.h"
#include "qel/XLivenessToken.h"
#include "qel/vistra/ModelLogMessageGui.h"
#include "qel/vistra/VistraExport.h"

#include <atomic>
#include <vector>

namespace qel {

class RendererModelLogMessages;

// The logger's output into the log window. Until the window's painted list
// exists it keeps copies of the first 100 messages; from the first message
// after that on it copies every message into its model. Once the window is
// ready, a shown message has the list scroll to its end on the GUI thread
// (at most one such request waits at a time). `append` runs on the logger
// thread only; the appender never touches a widget there.
class VISTRA_EXPORT AppenderGui : public Appender
{
public:
    static constexpr int MAX_PENDING = 100;

    AppenderGui();
    ~AppenderGui() override;

    void append(LogMessage *logMsg) override;
    bool isAppenderGUI() const override { return true; }

    ModelLogMessageGui &getModel() { return model; }
    // Set by the painted list when it is built (GUI thread); a list that goes
    // away takes itself out again.
    void setView(RendererModelLogMessages *view);
    void clearView(RendererModelLogMessages *view);
    RendererModelLogMessages *getView() const { return view.load(); }
    int pendingCount() const { return static_cast<int>(pendingMessages.size()); }

    // Set the first time the log window has been shown; never reset.
    static XAtomic<bool> atomicFlagReady;

private:
    void scrollViewToEnd();

    ModelLogMessageGui model;
    std::atomic<RendererModelLogMessages *> view{nullptr};
    // Stays true once a view was set: from then on every message is copied.
    std::atomic<bool> viewSeen{false};
    std::atomic<bool> scrollPosted{false};
    // Logger thread only.
    std::vector<LogMessage *> pendingMessages;
    XLivenessToken alive;
};

// The process-wide GUI appender, made on the first call and never destroyed.
VISTRA_EXPORT Appender *createAppenderGui();

} // namespace qel
