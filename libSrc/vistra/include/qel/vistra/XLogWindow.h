#pragma once

#include "qel/vistra/Config_XLogWindow.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XToolWindow.h"

#include <QString>

namespace qel {

class LoggerComponent;
class XNode;

// The process-wide log window: a developer tool window showing the GUI
// appender's messages in its painted list with the look of `config`. The
// filter, copy and detail controls arrive with the log window itself.
class VISTRA_EXPORT XLogWindow : public XToolWindow
{
public:
    XLogWindow();
    ~XLogWindow() override;

    QString qelType() const override { return QStringLiteral("XLogWindow"); }
    LoggerComponent *getLoggerComponent() const { return loggerComponent; }

    // The log window, or null while there is none.
    static XLogWindow *get_LogWindow();
    // Creates the window from the "AppenderGUI" node's "LogWindow" settings.
    static XLogWindow *fromNode(XNode *nAppenderGui);
    // Makes the window on first use and shows or hides it; with save its
    // visible state goes into the configuration.
    static XLogWindow *showLog(bool visible, bool save);
    static void saveStateToXML(bool visible);
    static void setLogWinTitle(const QString &title);
    static QString logWinTitle();

    Config_XLogWindow config;

protected:
    void afterShownEvent() override;

private:
    LoggerComponent *loggerComponent = nullptr;
};

} // namespace qel
