#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XPanel.h"

namespace qel {

class AppenderGui;
class RendererModelLogMessages;
class XLogWindow;
class XScrollPane;

// The log window's list: the painted rows of the GUI appender's model in a
// scroll pane. Building it gives the appender its view, so from the next
// message on every message is copied into the model. The wheel scrolls one
// row per step. GUI thread only.
class VISTRA_EXPORT LoggerComponent : public XPanel
{
public:
    explicit LoggerComponent(XLogWindow *window);
    ~LoggerComponent() override;

    // Applies the window's row height and font to the list.
    void fromConfig();
    RendererModelLogMessages *getScrollLogger() const { return scrollLogger; }
    XScrollPane *getScrollPane() const { return scrollPane; }
    void repaintLoggerCompo();
    static void setReadyToApend();

private:
    XLogWindow *window = nullptr;
    RendererModelLogMessages *scrollLogger = nullptr;
    XScrollPane *scrollPane = nullptr;
    AppenderGui *appender = nullptr;
};

} // namespace qel
