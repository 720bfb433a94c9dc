/*
 * Gives a top-level widget its window services: name and title, content panel, bounds and full
 * screen kept in a config node, icon, help and about pages, and lookup and rebinding of the
 * XActions on the widget. Most members reach the widget through checkedWidget, which reports a
 * null widget. Persistence needs getCreateNodeConfigWin to run first. After that, setBounds
 * prefers the bounds stored in the node, and saveStateToXml writes them back. setBounds clamps the
 * window to the screen, frame included. When the frame cannot be measured yet, it leaves a flag
 * that afterShown uses to fit the window again.
 */
#include "qel/vistra/AbstractWindow.h"

#include "kernelGui/window/WindowFrameFit.h"
#include "qel/Logger.h"
#include "qel/QelTime.h"
#include "qel/QtToString.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/vistra/ActionAbout.h"
#include "qel/vistra/ActionAppenderConsole.h"
#include "qel/vistra/ActionFullScreen.h"
#include "qel/vistra/ActionHardQuitApplication.h"
#include "qel/vistra/ActionHelp.h"
#include "qel/vistra/ActionLineDebug.h"
#include "qel/vistra/ActionLineInfo.h"
#include "qel/vistra/ActionLog.h"
#include "qel/vistra/ActionLogClearMessages.h"
#include "qel/vistra/ActionMenuQelControl.h"
#include "qel/vistra/ActionPauseLogGuiAppender.h"
#include "qel/vistra/ActionQelEnv.h"
#include "qel/vistra/ActionQuitApplication.h"
#include "qel/vistra/ActionShowPanelDebugLines.h"
#include "qel/vistra/ActionShowStats.h"
#include "qel/vistra/ActionWindowClose.h"
#include "qel/vistra/ActionWindowDebug.h"
#include "qel/vistra/DiaAbout.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XBrowserWindow.h"
#include "qel/vistra/XDialog.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XMainWindow.h"
#include "qel/vistra/XTools.h"

#include <QIcon>
#include <QKeySequence>
#include <QWidget>

#include <map>

namespace qel {

namespace {

// Attribute names in the window's config node, shared by setBounds, saveStateToXml and showWindow.
const QString kBounds = QStringLiteral("bounds");
const QString kFullScreen = QStringLiteral("fullScreen");

// Four integers and a size above 0, else nothing usable: a window of no size
// would be invisible, and one from unreadable text would land at 0,0 with no size.
bool parseBounds(const QString &text, QRect &out)
{
    // Any run of commas or whitespace separates the parts, so "10, 20  800 600" gives four parts.
    // Empty parts are dropped, so a leading separator adds no fifth part.
    const QStringList parts = text.split(QRegExp(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return false;
    int values[4] = {0, 0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // Read as 64-bit so an out-of-range number is refused instead of wrapped. For example,
        // 3000000000 parses but is above INT_MAX, so the whole text is rejected.
        const qint64 value = parts[i].toLongLong(&ok);
        if (!ok || value < INT_MIN || value > INT_MAX)
            return false;
        values[i] = static_cast<int>(value);
    }
    // x and y may be negative, as on a screen left of the primary one. Only the size must be
    // positive.
    if (values[2] <= 0 || values[3] <= 0)
        return false;
    out = QRect(values[0], values[1], values[2], values[3]);
    return true;
}

// The action is parented to the widget and added to its action list. This is how actionByName,
// listActionNames and showActions find it, when it is an XAction with an object name.
template <typename A> void addAction(QWidget *widget)
{
    widget->addAction(new A(widget));
}

} // namespace

AbstractWindow::AbstractWindow(QWidget *mainWidget)
    : m_mainWidget(mainWidget)
    , m_created(getMicroseconds())
{
    // Standard actions come first. The icon is set next, and set_icon itself skips a null widget.
    // The remaining actions are added only when there is a widget.
    setStandardActions();
    set_icon(QStringLiteral(":/res/icons/qv_64x64.png"), QSize(64, 64));
    if (!m_mainWidget)
        return;
    addAction<ActionLog>(m_mainWidget);
    addAction<ActionLogClearMessages>(m_mainWidget);
    addAction<ActionAbout>(m_mainWidget);
    addAction<ActionQelEnv>(m_mainWidget);
    addAction<ActionHelp>(m_mainWidget);
    addAction<ActionMenuQelControl>(m_mainWidget);
    addAction<ActionWindowDebug>(m_mainWidget);
}

AbstractWindow::~AbstractWindow() = default;

QString AbstractWindow::toString() const
{
    return NameAble::toString();
}

QString AbstractWindow::typeAndName() const
{
    // For example "AbstractWindow@main", or just the type when the widget's object name is empty.
    return hasName() ? qelType() + QLatin1Char('@') + getName() : qelType();
}

QString AbstractWindow::qelType() const
{
    return QStringLiteral("AbstractWindow");
}

void AbstractWindow::setStandardActions()
{
    if (!m_mainWidget)
        return;
    addAction<ActionLineDebug>(m_mainWidget);
    addAction<ActionLineInfo>(m_mainWidget);
    addAction<ActionShowStats>(m_mainWidget);
    addAction<ActionShowPanelDebugLines>(m_mainWidget);
    addAction<ActionAppenderConsole>(m_mainWidget);
    addAction<ActionPauseLogGuiAppender>(m_mainWidget);
    addAction<ActionQuitApplication>(m_mainWidget);
    addAction<ActionWindowClose>(m_mainWidget);
    addAction<ActionHardQuitApplication>(m_mainWidget);
    // Full screen is the only standard action given a key here, Ctrl+Shift+F.
    m_mainWidget->addAction(new ActionFullScreen(m_mainWidget, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F)));
}

// The expression text goes into the report, so it tells which caller found no widget. The pointer
// is returned after the check either way.
QWidget *AbstractWindow::checkedWidget(const char *expression) const
{
    if (!m_mainWidget)
        nullPointerHandling(__FILE__, __LINE__, expression);
    return m_mainWidget;
}

// ---- names, title, identity ---------------------------------------------------

QString AbstractWindow::getName() const
{
    return checkedWidget("mainWidget() == NULL")->objectName();
}

void AbstractWindow::setName(const QString &name)
{
    checkedWidget("mainWidget() == NULL")->setObjectName(name);
}

bool AbstractWindow::hasName() const
{
    return !getName().isEmpty();
}

bool AbstractWindow::isName(const QString &name) const
{
    return getName() == name;
}

void AbstractWindow::setTitle(const QString &text)
{
    checkedWidget("mainWidget() == NULL")->setWindowTitle(text);
}

void AbstractWindow::setTitleStd(const QString &text)
{
    setTitle(text);
}

QString AbstractWindow::title() const
{
    return checkedWidget("mainWidget() == NULL")->windowTitle();
}

bool AbstractWindow::isAbstractWin(QWidget *w) const
{
    // A null pointer never matches, even when there is no main widget.
    return w && w == m_mainWidget;
}

bool AbstractWindow::isDialog() const
{
    // Decided by the dynamic type of this object, not by the widget's window flags.
    return dynamic_cast<const XDialog *>(this) != nullptr;
}

bool AbstractWindow::isWindow() const
{
    return dynamic_cast<const XMainWindow *>(this) != nullptr;
}

// ---- content panel --------------------------------------------------------------

XMainPanel *AbstractWindow::createContentPanel(bool vertical)
{
    return create_main_panel(vertical ? Qt::Vertical : Qt::Horizontal);
}

XMainPanel &AbstractWindow::create_main_panelRef(Qt::Orientation orientation)
{
    return *create_main_panel(orientation);
}

XMainPanel &AbstractWindow::main_panel()
{
    // Precondition: a content panel exists; otherwise the null is reported before it is
    // dereferenced.
    if (!m_contentPanel)
        nullPointerHandling(__FILE__, __LINE__, "panMain == NULL");
    return *m_contentPanel;
}

XNode *AbstractWindow::getCreateNodeConfigWin(XNode *parent, const QString &type, const QString &name)
{
    if (!parent)
        nullPointerHandling(__FILE__, __LINE__, "nParent == NULL");
    // Keeping the node is what makes setBounds, showWindow, saveStateToXml and restoreStateFromXml
    // persist. It must happen before setBounds, or the stored bounds are ignored.
    m_nodeWin = parent->getCreateNode(type, name);
    return m_nodeWin;
}

// ---- bounds, full screen ----------------------------------------------------------

QRect AbstractWindow::getBounds() const
{
    const QWidget *widget = checkedWidget("widgetWindow == NULL");
    return QRect(widget->x(), widget->y(), widget->width(), widget->height());
}

void AbstractWindow::setBounds(int x, int y, int width, int height)
{
    setBounds(QRect(x, y, width, height));
}

void AbstractWindow::setBounds(const QRect &rect)
{
    // A zero width or height is refused with a warning and changes nothing, not even the stored
    // bounds.
    if (rect.width() == 0 || rect.height() == 0) {
        logWarn("AbstractWindow::setBounds, :$", qt::toString(rect));
        return;
    }
    QRect target = rect;
    // Bounds stored in the node win over the ones passed. For example, setBounds(0,0,800,600) on a
    // window whose node holds readable bounds of 100,100,1024,768 uses the stored ones. With no
    // readable stored value, the passed rect is used and written to the node.
    if (m_nodeWin) {
        QRect stored;
        if (m_nodeWin->hasAttribute(kBounds) && parseBounds(m_nodeWin->getString(kBounds), stored))
            target = stored;
        else
            m_nodeWin->setString(kBounds, qt::toString(rect));
    }
    // The window is clamped to the screen first, then fitted again with its frame included.
    target = XTools::adapt_to_screen_limits(target);
    QWidget *widget = checkedWidget("widgetWindow == NULL");
    // The screen's limits hold for the whole window, title bar and borders too.
    bool ownFrame = false;
    // ownFrame is false when the margins were borrowed from another window or assumed zero.
    // afterShown then fits the window once more, after it has been shown.
    const QMargins frame = WindowFrameFit::frameMargins(widget, ownFrame);
    target = WindowFrameFit::fitWindow(widget, target, frame);
    m_fitFrameWhenShown = !ownFrame;
    widget->move(target.topLeft());
    widget->resize(target.size());
    // State is restored after the geometry is set, so it works on the final size.
    restore_state(m_nodeWin);
}

void AbstractWindow::setMinimumGivingWay(QWidget *child, const QSize &minimum)
{
    if (!child) {
        logWarn("AbstractWindow::setMinimumGivingWay, child == NULL");
        return;
    }
    WindowFrameFit::setMinimumGivingWay(child, minimum);
    QWidget *widget = checkedWidget("widgetWindow == NULL");
    // A visible window is fitted now. A hidden one is fitted at its next afterShown.
    if (widget->isVisible())
        WindowFrameFit::fitWhenShown(widget);
    else
        m_fitFrameWhenShown = true;
}

void AbstractWindow::saveStateToXml()
{
    logDebug("AbstractWindow::saveStateToXml");
    if (XTools::isDebug())
        logDebug("AbstractWindow::saveStateToXml");
    if (!m_nodeWin)
        return;
    // In full screen, only the flag is written, so the stored bounds keep the window's normal
    // geometry for the next run.
    if (is_full_screen()) {
        m_nodeWin->setBool(kFullScreen, true);
    } else {
        m_nodeWin->setBool(kFullScreen, false);
        m_nodeWin->setString(kBounds, qt::toString(getBounds()));
    }
    // listenerSaveState fires after save_state has written the node.
    save_state(m_nodeWin);
    listenerSaveState.fire();
}

void AbstractWindow::restoreStateFromXml()
{
    if (XTools::isDebug())
        logDebug("AbstractWindow::restoreStateFromXml");
    if (m_nodeWin)
        restore_state(m_nodeWin);
}

void AbstractWindow::showWindow(bool fullScreen)
{
    // With a node, the stored flag decides, and the argument is only passed along as the default.
    if (m_nodeWin)
        fullScreen = m_nodeWin->isBool(kFullScreen, fullScreen);
    QWidget *widget = checkedWidget("widget == NULL");
    if (fullScreen)
        widget->showFullScreen();
    else
        widget->show();
}

bool AbstractWindow::is_full_screen() const
{
    return checkedWidget("widget == NULL")->isFullScreen();
}

void AbstractWindow::show_full_screen()
{
    checkedWidget("widget == NULL")->showFullScreen();
}

// Returns the new state and fires listenerFullScreen with that same value.
bool AbstractWindow::toggle_full_screen()
{
    QWidget *widget = checkedWidget("widget == NULL");
    if (widget->isFullScreen()) {
        widget->showNormal();
        listenerFullScreen.fire(false);
        return false;
    }
    widget->showFullScreen();
    listenerFullScreen.fire(true);
    return true;
}

// ---- other window operations --------------------------------------------------------

void AbstractWindow::setDeleteOnClose(bool on)
{
    checkedWidget("mainWidget() == NULL")->setAttribute(Qt::WA_DeleteOnClose, on);
}

bool AbstractWindow::isDeleteOnClose() const
{
    return checkedWidget("mainWidget() == NULL")->testAttribute(Qt::WA_DeleteOnClose);
}

bool AbstractWindow::set_icon(const QString &path, const QSize &)
{
    const QIcon icon(path);
    if (icon.isNull()) {
        logWarn("AbstractWindow::set_icon, icon.isNull(), path '$'", path);
        return false;
    }
    // A missing file can still give a QIcon that is not null but has no pixmap; actualSize then
    // returns an invalid size whose width is -1.
    if (icon.actualSize(QSize(64, 64), QIcon::Normal, QIcon::Off).width() == -1) {
        logWarn("AbstractWindow::set_icon, icon not valid, '$'", path);
        return false;
    }
    if (m_mainWidget)
        m_mainWidget->setWindowIcon(icon);
    return true;
}

void AbstractWindow::closeAbstractWindow()
{
    checkedWidget("mainWidget() == NULL")->close();
}

void AbstractWindow::update()
{
    checkedWidget("mainWidget() == NULL")->update();
}

void AbstractWindow::updateAll()
{
    for (AbstractWindow *window : XTools::getAbstractWindows(true, false))
        window->update();
}

// The listener runs on the calling thread; the result is always true.
bool AbstractWindow::updateInGuiThread()
{
    listenerUpdate.fire();
    return true;
}

// The deferred frame fit runs at most once per request. listenerFirstShown fires only on the first
// showing, with the microseconds since construction. Focus is set last, after any resize.
void AbstractWindow::afterShown()
{
    if (m_fitFrameWhenShown) {
        m_fitFrameWhenShown = false;
        WindowFrameFit::fitWhenShown(m_mainWidget);
    }
    listenerShown.fire();
    if (!m_shownOnce) {
        m_shownOnce = true;
        listenerFirstShown.fire(getMicroseconds() - m_created);
    }
    if (m_firstFocus)
        m_firstFocus->setFocus(Qt::OtherFocusReason);
}

void AbstractWindow::setHtmlHelpPage(const QString &page, const QString &home)
{
    m_helpPage = page;
    // An empty home falls back to the page itself.
    m_helpHome = home.isEmpty() ? page : home;
    if (XTools::isDebug()) {
        logTest("AbstractWindow::setHtmlHelpPage, str_html_help:$", m_helpPage);
        logTest("AbstractWindow::setHtmlHelpPage, str_html_help_home:$", m_helpHome);
    }
}

void AbstractWindow::helpProgram()
{
    if (XTools::isDebug())
        logDebug("AbstractWindow::helpProgram, '$'", m_helpPage);
    // Without a help page, the request does nothing, not even open an empty browser.
    if (m_helpPage.isEmpty())
        return;
    XBrowserWindow::setClickOnAboutArea(true);
    XBrowserWindow::showHelp(
        m_mainWidget, m_helpPage, m_helpHome, QString(), static_cast<XBrowserWindow::BUTTONS_CONFIG>(3), true);
}

void AbstractWindow::aboutProgram()
{
    DiaAbout::show(m_mainWidget, QStringLiteral(":res/html/about.html"), QStringLiteral("About"), QString());
}

// ---- actions ---------------------------------------------------------------------

XAction *AbstractWindow::actionByName(const QString &id) const
{
    // An empty id never matches. When two actions share a name, the first in the widget's list
    // wins.
    if (id.isEmpty() || !m_mainWidget)
        return nullptr;
    for (QAction *action : m_mainWidget->actions()) {
        auto *xaction = dynamic_cast<XAction *>(action);
        if (xaction && xaction->objectName() == id)
            return xaction;
    }
    return nullptr;
}

QList<QString> AbstractWindow::listActionNames() const
{
    QList<QString> names;
    if (!m_mainWidget)
        return names;
    for (QAction *action : m_mainWidget->actions()) {
        // Only XActions with a non-empty object name are listed, the same ones actionByName can
        // find.
        if (dynamic_cast<XAction *>(action) && !action->objectName().isEmpty())
            names.append(action->objectName());
    }
    return names;
}

bool AbstractWindow::replaceActionKey(const QString &id, const QString &keys)
{
    XAction *action = actionByName(id);
    // False means no XAction on the widget has this name, and no key changed.
    if (!action)
        return false;
    action->setHotKey(keys);
    return true;
}

bool AbstractWindow::replaceActionKey(const QString &id, int key)
{
    XAction *action = actionByName(id);
    if (!action)
        return false;
    action->setHotKey(key);
    return true;
}

// Each child of the app node's ActionsGlobal names an action by its node name and gives its
// keySequence. Children naming no action here are skipped. A child without the attribute sets an
// empty key.
void AbstractWindow::remapActionKeys()
{
    if (XTools::isDebug())
        logDebug("AbstractWindow::remapActionKeys");
    XNode *nApp = KernelGUI::kernelGui()->getNodeApp();
    if (!nApp) {
        logWarn("AbstractWindow::remapActionKeys, nApp == nullptr");
        return;
    }
    XNode *nActions = nApp->query(QStringLiteral("ActionsGlobal"));
    if (!nActions) {
        logWarn("AbstractWindow::remapActionKeys, nActions == nullptr");
        return;
    }
    for (XNode *child : nActions->children()) {
        if (XAction *action = actionByName(child->getName()))
            action->setHotKey(child->getString(QStringLiteral("keySequence"), QString()));
    }
}

XAction *AbstractWindow::addHotKeyMethod(int key, std::function<void()> fn)
{
    return XTools::addHotKey(m_mainWidget, key, std::move(fn));
}

void AbstractWindow::showActions(unsigned indent) const
{
    // The map sorts the output by name. A repeated name keeps only the last action with it.
    std::map<QString, const XAction *> byName;
    if (m_mainWidget) {
        for (QAction *action : m_mainWidget->actions()) {
            const auto *xaction = dynamic_cast<const XAction *>(action);
            if (xaction && !xaction->objectName().isEmpty())
                byName[xaction->objectName()] = xaction;
        }
    }
    logDebugIndented(indent, "AbstractWindow, XActions-total:$", byName.size());
    for (const auto &entry : byName)
        logDebugIndented(indent + 4, "$", entry.second->toString(true));
}

} // namespace qel
