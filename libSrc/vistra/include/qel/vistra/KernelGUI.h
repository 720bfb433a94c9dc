#pragma once

#include "qel/Kernel.h"
#include "qel/XEventListener.h"
#include "qel/XLivenessToken.h"
#include "qel/vistra/VistraExport.h"

#include <QApplication>
#include <QString>

#include <functional>

namespace qel {

class EventFilter;
class Qelvane;
class XNode;

// The one application object of a GUI program: the Qt application and the
// framework kernel (and so the parsed command line) in one. It owns the
// application event filter, the application listener lists, the access to the
// program's configuration nodes and the three process switches (style, event
// debug output, layout debug frames). Every part of the library reaches it
// through kernelGui(). GUI thread only, except where a member says otherwise.
class VISTRA_EXPORT KernelGUI : public QApplication, public Kernel
{
public:
    using Listener = XEventListener<std::function<void()>>;

    KernelGUI(int &argc, char **argv, char **envp = nullptr, bool insertPlaceholder = false);
    ~KernelGUI() override;
    KernelGUI(const KernelGUI &) = delete;
    KernelGUI &operator=(const KernelGUI &) = delete;

    // Runs the kernel's posted work first, then Qt's handling.
    bool notify(QObject *receiver, QEvent *event) override;

    QString toString() const override;
    // Runs the Qt event loop; its exit code.
    int execute() override;

    // The running application object. Without one the process cannot go on:
    // an ERROR line, five seconds, exit code 1.
    static KernelGUI *kernelGui();

    EventFilter *event_filter() const { return m_filter; }

    // The keyboard modifiers (Qt's bits) of the last input event the filter saw.
    static unsigned modifier();
    static void set_mofifier(unsigned modifiers);

    // Configuration nodes below the program node. A query that needs the
    // program node before it is set ends the process (null-pointer handler).
    XNode *getNodeRoot() const;
    XNode *getNodeLogger() const;
    XNode *getCreateNodeApplication();
    // The node "Testing"/<running context, dots as dashes>[-suffix].
    XNode *getCreateNodeTest(const QString &suffix = QString());
    XNode *getNodeTest(const QString &suffix = QString()) const;
    XNode *getCreateNodeXTools(const QString &suffix = QString());
    XNode *getNodeXTools(const QString &suffix = QString()) const;
    bool hasNodeTools(const QString &suffix = QString()) const;
    // Drops disabled and hidden tool entries, and the tool node when left empty.
    void checkRemoveEmptyToolsNode();
    // The name of the running context's test node.
    QString testNodeName(const QString &suffix) const;

    // Switches: command-line key, else program-node attribute, else environment.
    void setupXToolsDebugFlag();
    void setupQelStyle();
    void setupDrawLayout();

    static QString qelStyle();
    static QString qelStyleNew();
    static void setQelStyleNew(const QString &style);
    static void setQelStyleNewDark();
    static void setQelStyleNewStandard();
    static bool isQelStyleDark();
    static bool isValidQelStyle(const QString &style);
    static void set_generate_config_always();

    // Reopens the tool windows the test node marks visible.
    void startTools();

    static bool isAppStateActive();
    static bool isAppStateHidden();
    static bool isAppStateInActive();
    static bool isAppStateSuspended();
    static QString app_state_as_toString(Qt::ApplicationStates state);

    Listener listenerAboutToQuit;
    Listener listenerLastWindowClosed;
    Listener listenerApplicationState;
    Listener listenerFocusChanged;
    Listener listenerKeyPressed;
    Listener listenerKeyReleased;

    static const QString strDarkStyleSheet;

protected:
    XNode *getNodeApp() const { return nApp; }
    void setNodeApp(XNode *node) { nApp = node; }
    void on_quit();

private:
    friend class AbstractWindow;
    friend class XBrowserWindow;
    friend class LWThread_Key_Press;
    friend class VistraTesting;
    friend class XLogWindow;
    friend class XStatsWindow;
    friend class XTools;
    bool keyFilter(QObject *receiver, QEvent *event);
    XNode *nodeAppChecked() const;

    EventFilter *m_filter = nullptr;
    XNode *nApp = nullptr;
    // Deliveries of the key watchers posted before the object died are dropped.
    XLivenessToken m_alive;

    static unsigned key_modifiers;
    static QString strQelStyle;
    static QString strQelStyleNew;
};

} // namespace qel
