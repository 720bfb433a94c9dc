#pragma once

#include "qel/XLivenessToken.h"
#include "qel/XTimer.h"
#include "qel/vistra/Config_XLogWindow.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XToolWindow.h"

#include <QRect>
#include <QString>
#include <QStringList>

#include <vector>

namespace qel {

class AppenderGui;
class ContentLogPanel;
class LogFilterList;
class LogMessage;
class LoggerComponent;
class RendererModelLogMessages;
class XButton;
class XMouseEvent;
class XNode;
class XPanel;

// The process-wide log window: a developer tool window showing the GUI
// appender's messages in the painted list, with a level filter, pause, clear,
// copy to the clipboard, a row selection that measures the time between
// messages, a window per message and its state in the configuration. At most
// one exists per process; once made it lives until the process ends. Every
// operation runs on the GUI thread.
class VISTRA_EXPORT XLogWindow : public XToolWindow
{
public:
    XLogWindow();
    ~XLogWindow() override;

    QString qelType() const override { return QStringLiteral("XLogWindow"); }
    LoggerComponent *getLoggerComponent() const { return loggerComponent; }
    ContentLogPanel *getContent() const { return content; }
    XPanel *getOptionsPanel() const { return optionsPanel; }

    // ---- process-wide ------------------------------------------------------
    // The log window, or null while there is none.
    static XLogWindow *get_LogWindow();
    // Makes the window on first use and shows or hides it; with save its
    // state goes into the configuration. Null without a GUI appender.
    static XLogWindow *showLog(bool show, bool save);
    // Creates the window from the "AppenderGUI" node and its "LogWindow"
    // child. A second call ends the process (exit code 130) after 5 s.
    static XLogWindow *fromNode(XNode *nAppenderGui);
    static bool isLogShown();
    static bool isPause();
    static void setPause(bool pause);
    static void clearMessages();
    static void setLogWinTitle(const QString &title);
    // Writes the window's state for the next run: the window's own record
    // when it exists, defaults when it does not.
    static void saveStateToXML(bool visible);
    static void removeAppenderGuiNode();

    // The window's name, "log_window".
    static const QString nameLogWindow;

    // ---- the window ----------------------------------------------------------
    void setAppenderGUI(AppenderGui *appender);
    void setLogFilter(unsigned mask);
    void updateToRealLogfilter();
    unsigned logLevelFromGui() const;
    // The window adds no message filter beyond the level mask: always null.
    LogFilterList *filterListFromGui() const;
    Config_XLogWindow &getTheConfig() { return config; }
    const Config_XLogWindow &getConfig() const { return config; }

    // The whole line of a message as the clipboard gets it: row prefix with
    // the window's time format, one blank, the text.
    QString wholeLine(const LogMessage *msg) const;
    // The texts the context menu's entries copy, for the selected messages.
    QString textSelected(bool whole) const;
    // What "All" (false) and "Sel" (true) copy.
    QString textCopyMain(bool selected) const;

    // Opens a message window for the message (or hands the message to the
    // runtime's message visualisation); answers the window, null when none opened.
    QWidget *show_log_message(const LogMessage *msg);

    XNode *getNodeLogWindow() const { return nodeLogWindow; }
    XNode *getNodeAppenderGui() const { return nodeAppenderGui; }
    bool isAutoScrolling() const { return autoScrollTimer.isActive(); }
    bool isAutoScrollDown() const { return autoScrollDown; }
    int getPressRow() const { return pressRow; }
    int getCurrentRow() const { return currentRow; }

    // The time formats of the options panel, in order.
    static QStringList timeFormats();
    // The bits of the twelve level boxes, in the order of the boxes.
    static const std::vector<unsigned> &levelBits();

    Config_XLogWindow config;

protected:
    void afterShownEvent() override;

    void logLevelChanged();
    void logLevelFromXNode(XNode *nAppGui);
    void setConfig(XNode *nAppGui);
    void saveStateIntoXNode();
    void setupLoggerComponent();
    void setupPanelOptions();
    void setupTimeInfo(XPanel *bar);
    void setupBottomBar();
    void onApply();
    void onClearMessages();
    void onCopyToClipboardMain(bool selected);
    void onLeftMouseButtonPress(const XMouseEvent &e);
    void onDragMouse(const XMouseEvent &e);
    void onRelease();
    void onDoubleClick(const XMouseEvent &e);
    // The selected messages' menu at `global`.
    void onContextMenu(const QPoint &global);
    // The Menu key's: just below the first selected message when it is on
    // screen, else below the top row.
    void onContextMenuKey();
    void onContextMenuOneMessage(const LogMessage *msg, const QPoint &global);
    void onContextMenuOneMessage(const std::vector<LogMessage *> &list, const QPoint &global);
    void setDeltaTexts(const QString &one, const QString &all);

private:
    LoggerComponent *loggerComponent = nullptr;
    RendererModelLogMessages *scrollLogger = nullptr;
    XPanel *optionsPanel = nullptr;
    XButton *m_buttonOptions = nullptr;
    ContentLogPanel *content = nullptr;
    int pressRow = -1;
    int currentRow = -1;
    bool autoScrollDown = false;
    AppenderGui *appender = nullptr;
    XNode *nodeLogWindow = nullptr;
    XNode *nodeAppenderGui = nullptr;
    XTimer autoScrollTimer;
    // Posted texts of the delta fields carry it; they are dropped once the window is gone.
    XLivenessToken alive;

    // The tools node of the running program; null while there is no configuration.
    static XNode *toolsNode();

    static XLogWindow *logWin;
    static bool shownOnce;
    static QRect lastBounds;
};

} // namespace qel
