#pragma once

#include "qel/vistra/VistraExport.h"

#include <QString>
#include <QWidget>

namespace qel {

class Appender;
class XNode;

// The process-wide log window. This build has no window: the operations keep
// their contracts (null window, settings in the configuration node).
class VISTRA_EXPORT XLogWindow : public QWidget
{
public:
    // The log window, or null while there is none.
    static XLogWindow *get_LogWindow();
    // Creates the window from the "AppenderGUI" node's "LogWindow" settings.
    static XLogWindow *fromNode(XNode *nAppenderGui);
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
