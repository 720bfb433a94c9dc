/*
 * Makes the program's QApplication also its Kernel. It routes every event through one EventFilter
 * and a key filter that keeps the current keyboard modifiers. Key presses and releases on widgets
 * are queued to the two LWThread_Key_Press watchers, which fire the listener lists back in the GUI
 * thread while m_alive still allows it. The rest finds or creates configuration nodes under nApp
 * (Testing, then the test name, then XTools). It also sets the debug, layout and style switches
 * from the environment, then kernel keys, then nApp attributes.
 */
#include "qel/vistra/KernelGUI.h"

#include "qel/Environment.h"
#include "qel/Logger.h"
#include "qel/StringTools.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/QelTime.h"
#include "qel/vistra/EventFilter.h"
#include "qel/vistra/LWThread_Key_Press.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/XLogWindow.h"
#include "qel/vistra/XNestedLoop.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XStatsWindow.h"
#include "qel/vistra/XTools.h"

#include <QFile>
#include <QInputEvent>
#include <QKeyEvent>
#include <QStyleFactory>
#include <QWidget>

#include <cstdlib>

namespace qel {

namespace {

// Names looked up in the environment, kernel keys and nApp attributes, and the types of the
// configuration child nodes.
const QString kQelStyle = QStringLiteral("QELSTYLE");
const QString kDebugEvent = QStringLiteral("QELDEBUG_EVENT");
const QString kDrawLayout = QStringLiteral("QELDEBUG_DRAW_LAYOUT");
const QString kTesting = QStringLiteral("Testing");
const QString kXTools = QStringLiteral("XTools");

// The first child of the given type, or null.
XNode *childOfType(const XNode *parent, const QString &type)
{
    for (XNode *child : parent->children()) {
        if (child->isType(type))
            return child;
    }
    return nullptr;
}

// Repeated calls reuse the first child of that type, so they never add a second one.
XNode *getCreateChild(XNode *parent, const QString &type)
{
    XNode *child = childOfType(parent, type);
    return child ? child : parent->createNode(type);
}

// Pointer events whose QInputEvent carries modifier state, used by keyFilter to keep key_modifiers
// current.
bool isInputWithModifiers(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

} // namespace

KernelGUI::KernelGUI(int &argc, char **argv, char **envp, bool insertPlaceholder)
    : QApplication(argc, argv)
    , Kernel(argc, argv, envp, insertPlaceholder)
{
    // One look on every desktop and under Xvfb.
    if (QStyle *fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);

    // Installed on the application object, so the filter sees events meant for every object in the
    // program.
    m_filter = new EventFilter(this);
    m_filter->setObjectName(QStringLiteral("KernelGUI"));
    installEventFilter(m_filter);
    // Every menu, dialog and drag of the program is under the close guard from
    // here on, whoever runs it.
    XNestedLoop::install();

    // The watchers post from pool threads; the token's shared state must
    // exist before two of them can ask for it at once.
    m_alive.guard(std::function<void()>());
    // The watchers fire these listener lists later, from the GUI thread, after a short delay.
    LWThread_Key_Press::pressed().attach(this, &listenerKeyPressed);
    LWThread_Key_Press::released().attach(this, &listenerKeyReleased);

    // keyFilter always returns false, so this filter only observes and never consumes an event.
    m_filter->add_general_filter(QStringLiteral("KernelGUI"),
        [this](QObject *receiver, QEvent *event) { return keyFilter(receiver, event); });

    // Each Qt signal is forwarded to the matching listener list, so listeners need no Qt
    // connection of their own.
    QObject::connect(this, &QCoreApplication::aboutToQuit, this, [this]() { on_quit(); });
    QObject::connect(this, &QGuiApplication::applicationStateChanged, this,
        [this](Qt::ApplicationState) { listenerApplicationState.fire(); });
    QObject::connect(this, &QApplication::focusChanged, this,
        [this](QWidget *, QWidget *) { listenerFocusChanged.fire(); });
    QObject::connect(this, &QGuiApplication::lastWindowClosed, this, [this]() { listenerLastWindowClosed.fire(); });
}

KernelGUI::~KernelGUI()
{
    // The watchers are process-wide and may outlive this object (a help box's
    // application object, the end of the run): they let go of our lists first,
    // then deliveries they already posted are dropped.
    LWThread_Key_Press::pressed().detach();
    LWThread_Key_Press::released().detach();
    // Stops deliveries already queued by the watchers; detaching first ensures no new ones are
    // queued after this point.
    m_alive.kill();
    removeEventFilter(m_filter);
}

// filterQelEvents sees every event before normal delivery; its result does not change whether the
// event is delivered.
bool KernelGUI::notify(QObject *receiver, QEvent *event)
{
    filterQelEvents(receiver, event);
    return QApplication::notify(receiver, event);
}

QString KernelGUI::toString() const
{
    return QStringLiteral("KernelGUI");
}

int KernelGUI::execute()
{
    // A close held under a dialog run before this loop is made in it.
    XNestedLoop::install();
    return QApplication::exec();
}

// Never returns null: without a GUI kernel, the process logs, flushes the logger, waits 5 s and
// ends with std::_Exit(1), skipping destructors and atexit handlers.
KernelGUI *KernelGUI::kernelGui()
{
    if (KernelGUI *gui = dynamic_cast<KernelGUI *>(Kernel::kernel()))
        return gui;
    logError("KernelGUI::kernelGui, NO GUI KERNEL FOUND - exit Application within 5 sec");
    loggerQuit();
    xSleep(5000);
    std::_Exit(1);
}

unsigned KernelGUI::modifier()
{
    return key_modifiers;
}

void KernelGUI::set_mofifier(unsigned modifiers)
{
    key_modifiers = modifiers;
}

// On a press, the new modifiers are stored and then pushed. On a release, the value held before
// the release is pushed first and then updated. Only widget receivers push to the watchers.
bool KernelGUI::keyFilter(QObject *receiver, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::KeyPress) {
        key_modifiers = static_cast<unsigned>(static_cast<QKeyEvent *>(event)->modifiers());
        if (receiver->isWidgetType())
            LWThread_Key_Press::pressed().push(key_modifiers);
    } else if (type == QEvent::KeyRelease) {
        if (receiver->isWidgetType())
            LWThread_Key_Press::released().push(key_modifiers);
        key_modifiers = static_cast<unsigned>(static_cast<QKeyEvent *>(event)->modifiers());
    } else if (isInputWithModifiers(type)) {
        // Ctrl+click and Ctrl+wheel need the modifiers of pointer events too.
        key_modifiers = static_cast<unsigned>(static_cast<QInputEvent *>(event)->modifiers());
    }
    return false;
}

// ---- configuration nodes -----------------------------------------------------

XNode *KernelGUI::nodeAppChecked() const
{
    // Shared by the node getters below so each reports a missing nApp through nullPointerHandling.
    if (!nApp)
        nullPointerHandling(__FILE__, __LINE__, "nApp == NULL");
    return nApp;
}

XNode *KernelGUI::getNodeRoot() const
{
    Qelvane *qv = dynamic_cast<Qelvane *>(nodeAppChecked()->root());
    if (!qv)
        nullPointerHandling(__FILE__, __LINE__, "qv == NULL");
    return qv;
}

XNode *KernelGUI::getNodeLogger() const
{
    XNode *nLogger = childOfType(nodeAppChecked(), QStringLiteral("Logger"));
    if (!nLogger)
        nullPointerHandling(__FILE__, __LINE__, "nLogger == NULL");
    return nLogger;
}

XNode *KernelGUI::getCreateNodeApplication()
{
    return getCreateChild(nodeAppChecked(), QStringLiteral("Application"));
}

// Dots become dashes and a non-empty suffix is joined with a dash; for example, test name "a.b"
// with suffix "x" gives "a-b-x".
QString KernelGUI::testNodeName(const QString &suffix) const
{
    QString name = testName();
    name.replace(QLatin1Char('.'), QLatin1Char('-'));
    if (!suffix.isEmpty())
        name += QLatin1Char('-') + suffix;
    return name;
}

// Creates the Testing node and the test's node when missing, so the result exists after the call.
XNode *KernelGUI::getCreateNodeTest(const QString &suffix)
{
    XNode *nTesting = getCreateChild(nodeAppChecked(), kTesting);
    return getCreateChild(nTesting, testNodeName(suffix));
}

// Never creates anything: it logs a warning and returns null when either level is absent.
XNode *KernelGUI::getNodeTest(const QString &suffix) const
{
    XNode *nTesting = childOfType(nodeAppChecked(), kTesting);
    if (!nTesting) {
        logWarn("KernelGUI::getNodeTest, nTesting == nullptr");
        return nullptr;
    }
    const QString name = testNodeName(suffix);
    XNode *n = childOfType(nTesting, name);
    if (!n)
        logWarn("KernelGUI::getNodeTest, n == nullptr, <Testing> <$> not found", name);
    return n;
}

XNode *KernelGUI::getCreateNodeXTools(const QString &suffix)
{
    return getCreateChild(getCreateNodeTest(suffix), kXTools);
}

XNode *KernelGUI::getNodeXTools(const QString &suffix) const
{
    XNode *nTest = getNodeTest(suffix);
    return nTest ? childOfType(nTest, kXTools) : nullptr;
}

bool KernelGUI::hasNodeTools(const QString &suffix) const
{
    return getNodeXTools(suffix) != nullptr;
}

// Removes XTools children that have an enabled flag set to off or a visible flag set to off, and
// then the XTools node itself if nothing remains. The loop walks a copy of the list because
// removeNode changes the node's children.
void KernelGUI::checkRemoveEmptyToolsNode()
{
    XNode *nTools = getNodeXTools();
    if (!nTools)
        return;
    const XNode::NodeList children = nTools->children();
    for (XNode *child : children) {
        const bool disabled = child->hasEnabledFlag() && !child->isEnabled(true);
        const bool hidden = child->hasVisibleFlag() && !child->isVisible(true);
        if (disabled || hidden)
            nTools->removeNode(child, true);
    }
    if (!nTools->hasChildren())
        nTools->parent()->removeNode(nTools, true);
}

// ---- switches ------------------------------------------------------------------

void KernelGUI::setupXToolsDebugFlag()
{
    // Precedence: the environment gives the start value, a kernel key overrides it, and an nApp
    // attribute is consulted only when no kernel key exists; for example, the env variable set
    // with the key "false" ends off.
    bool on = isEnv(kDebugEvent);
    if (hasKey(kDebugEvent))
        on = isBool(kDebugEvent, false);
    else if (nApp && nApp->hasAttribute(kDebugEvent))
        on = nApp->isBool(kDebugEvent, false);
    XTools::setDebug(on);
}

void KernelGUI::setupDrawLayout()
{
    bool on = isEnv(kDrawLayout);
    if (hasKey(kDrawLayout))
        on = isBool(kDrawLayout, false);
    else if (nApp && nApp->hasAttribute(kDrawLayout))
        on = nApp->isBool(kDrawLayout, false);
    // The colour follows strQelStyle as it stands now, so it matches the chosen style only if
    // setupQelStyle has already run.
    if (on)
        XPanel::colFrameDebug = isQelStyleDark() ? QColor(Qt::white) : QColor(Qt::black);
    XPanel::atomicFlagDrawDebugRect = on;
}

// The environment gives the start value. A valid kernel key wins. An invalid kernel key clears the
// style and lets a valid nApp attribute decide. An empty string counts as valid, so an empty key
// settles on no style.
void KernelGUI::setupQelStyle()
{
    strQelStyle = getEnv(kQelStyle);
    bool decided = false;
    if (hasKey(kQelStyle)) {
        const QString value = getString(kQelStyle);
        if (isValidQelStyle(value)) {
            strQelStyle = value;
            decided = true;
        } else {
            strQelStyle.clear();
        }
    }
    if (!decided && nApp && nApp->hasAttribute(kQelStyle)) {
        const QString value = nApp->getString(kQelStyle);
        if (isValidQelStyle(value))
            strQelStyle = value;
    }
    if (isQelStyleDark()) {
        // Only the dark style loads a sheet, read from strDarkStyleSheet; a file that cannot be
        // opened is logged and no sheet is set.
        QFile sheet(strDarkStyleSheet);
        if (sheet.open(QIODevice::ReadOnly | QIODevice::Text))
            setStyleSheet(QString::fromUtf8(sheet.readAll()));
        else
            logError("KernelGUI::setupQelStyle, '$' 404 ?", strDarkStyleSheet);
    }
    // The pending style starts equal to the applied one; the setQelStyleNew methods change only
    // the pending value.
    strQelStyleNew = strQelStyle;
    if (XTools::isDebug())
        logDebug("KernelGUI::setupQelStyle to '$'", isQelStyleDark() ? "dark" : "standard");
}

QString KernelGUI::qelStyle() { return strQelStyle; }
QString KernelGUI::qelStyleNew() { return strQelStyleNew; }
void KernelGUI::setQelStyleNew(const QString &style) { strQelStyleNew = style; }
void KernelGUI::setQelStyleNewDark() { strQelStyleNew = QStringLiteral("dark"); }
void KernelGUI::setQelStyleNewStandard() { strQelStyleNew = QStringLiteral("standard"); }
bool KernelGUI::isQelStyleDark() { return strQelStyle == QLatin1String("dark"); }

bool KernelGUI::isValidQelStyle(const QString &style)
{
    return style.isEmpty() || style == QLatin1String("dark") || style == QLatin1String("standard");
}

void KernelGUI::set_generate_config_always()
{
    // Sets the QEL_NEW_CONFIG environment variable to "true".
    setEnv(QStringLiteral("QEL_NEW_CONFIG"), QStringLiteral("true"));
}

void KernelGUI::startTools()
{
    XNode *nTools = getNodeXTools();
    if (!nTools)
        return;
    // Each XStatsWindow child whose visible attribute is true calls toggle_show_stats once.
    for (XNode *child : nTools->children_by_Type(QStringLiteral("XStatsWindow"))) {
        if (child->isBool(QStringLiteral("visible"), false))
            XStatsWindow::toggle_show_stats();
    }
}

// ---- application state -------------------------------------------------------

bool KernelGUI::isAppStateActive() { return QGuiApplication::applicationState() == Qt::ApplicationActive; }
bool KernelGUI::isAppStateHidden() { return QGuiApplication::applicationState() == Qt::ApplicationHidden; }
bool KernelGUI::isAppStateInActive() { return QGuiApplication::applicationState() == Qt::ApplicationInactive; }
bool KernelGUI::isAppStateSuspended() { return QGuiApplication::applicationState() == Qt::ApplicationSuspended; }

// Appends "NAME | " for each of the hidden, active and inactive flags set in the state and hands
// the text to format_toString_arguments.
QString KernelGUI::app_state_as_toString(Qt::ApplicationStates state)
{
    QString text;
    if (state & Qt::ApplicationHidden)
        text += QStringLiteral("HIDDEN | ");
    if (state & Qt::ApplicationActive)
        text += QStringLiteral("ACTIVE | ");
    if (state & Qt::ApplicationInactive)
        text += QStringLiteral("INACTIVE | ");
    return format_toString_arguments(text);
}

// Listeners run first, while the log window still exists; a hidden log window is then deleted, a
// visible one is left.
void KernelGUI::on_quit()
{
    listenerAboutToQuit.fire();
    XLogWindow *logWindow = XLogWindow::get_LogWindow();
    if (logWindow && !logWindow->isVisible())
        delete logWindow;
}

} // namespace qel
