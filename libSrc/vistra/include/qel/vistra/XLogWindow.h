#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XMainWindow.h"

#include <QString>

namespace qel {

class Appender;
class XNode;

// The process-wide log window: a developer tool window, so window lists and
// the last-window check leave it out. This build shows an empty window; the
// message view arrives with the log window itself.
class VISTRA_EXPORT XLogWindow : public XMainWindow
{
public:
    bool isToolWindow() const override { return true; }
    QString qelType() const override { return QStringLiteral("XLogWindow"); }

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
};

// Default settings of the log window.
class VISTRA_EXPORT Config_XLogWindow
{
public:
    static void toXNode(XNode *node);
};

// The GUI log appender that feeds the log window; kept in memory while there is no window.
VISTRA_EXPORT Appender *createAppenderGui();

} // namespace qel
