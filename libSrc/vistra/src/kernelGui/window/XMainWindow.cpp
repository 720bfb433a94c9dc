/*
 * A QMainWindow whose events are passed on to listener lists. It creates its menu bar, status bar
 * and central panel on demand. A close goes through an optional veto callback and then
 * `cleanupBeforeFinalClose`. That fires the closed listeners, which save the window's state, marks
 * the window as going away, and then lets `checkKillToolWindows` hide the log and stats tool
 * windows when only one ordinary window is counted.
 */
#include "qel/vistra/XMainWindow.h"

#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/QtToString.h"
#include "qel/vistra/ActionEscapeClose.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XLogWindow.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XMenuBar.h"
#include "qel/vistra/XResizeEvent.h"
#include "qel/vistra/XStatsWindow.h"
#include "qel/vistra/XStatusBar.h"
#include "qel/vistra/XTools.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMoveEvent>
#include <QResizeEvent>

namespace qel {

XMainWindow::XMainWindow(QWidget *parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
    , XEventPropagation<XMainWindow>(this)
    , AbstractWindow(this)
{
    if (XTools::isDebug())
        logDebug("XMainWindow::XMainWindow");
    setObjectName(QStringLiteral("DefaultMain"));
    listenerMoved += [this] {
        if (XTools::isDebug())
            logDebug("XMainWindow::XMainWindow, MOVE, bounds:$", qt::toString(getBounds()));
    };
    listenerResized += [this] {
        if (XTools::isDebug())
            logDebug("XMainWindow::XMainWindow, RESIZE, bounds:$", qt::toString(getBounds()));
    };
    // Each close saves the window's state to XML, through `cleanupBeforeFinalClose`.
    listenerClosed += [this] { saveStateToXml(); };
}

XMainWindow::~XMainWindow()
{
    if (XTools::isDebug())
        logDebug("XMainWindow::~XMainWindow");
}

void XMainWindow::setCloseOnKeyEscape()
{
    addAction(new ActionEscapeClose(this));
}

XMenuBar *XMainWindow::getCreateMenuBar()
{
    // An existing XMenuBar is reused; otherwise a new XMenuBar is installed in place of whatever
    // bar `menuBar()` returned.
    if (auto *bar = dynamic_cast<XMenuBar *>(menuBar()))
        return bar;
    auto *bar = new XMenuBar();
    setMenuBar(bar);
    return bar;
}

XStatusBar *XMainWindow::get_status_bar()
{
    if (auto *bar = dynamic_cast<XStatusBar *>(statusBar()))
        return bar;
    auto *bar = new XStatusBar();
    setStatusBar(bar);
    return bar;
}

void XMainWindow::refreshAllWindows()
{
    logTest("XMainWindow::refreshAllWindows");
    // Only visible top-level widgets that are also AbstractWindows are refreshed.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        auto *window = dynamic_cast<AbstractWindow *>(widget);
        if (window && widget->isVisible())
            window->refreshGUI();
    }
}

XMainPanel *XMainWindow::create_main_panel(Qt::Orientation orientation)
{
    if (XTools::isDebug())
        logDebug("XMainWindow::create_main_panel");
    m_contentPanel = new XMainPanel(orientation == Qt::Vertical);
    setCentralWidget(m_contentPanel);
    return m_contentPanel;
}

void XMainWindow::refreshGUI()
{
    logTestIndented(4, "XMainWindow::refreshGUI");
    if (m_contentPanel)
        m_contentPanel->refreshGUI();
    else
        logTestIndented(8, "XMainWindow::refreshGUI , panContent == nullptr");
}

void XMainWindow::re_Layout()
{
    if (m_contentPanel) {
        m_contentPanel->updateGeometry();
        m_contentPanel->re_Layout(true);
    }
    updateGeometry();
    adjustSize();
}

void XMainWindow::checkKillToolWindows()
{
    if (XTools::isDebug())
        logDebug("XMainWindow::checkKillToolWindows");
    if (!dynamic_cast<KernelGUI *>(Kernel::kernel())) {
        logError("XMainWindow::checkKillToolWindows - no KernelGUI!");
        return;
    }
    int ordinary = 0;
    bool logOpen = false;
    bool statsOpen = false;
    // Tool windows are not counted as ordinary; the loop only notes whether a log window and a
    // stats window are among them.
    for (AbstractWindow *window : XTools::getAbstractWindows(true, false)) {
        if (!window->isToolWindow()) {
            ++ordinary;
            continue;
        }
        logOpen = logOpen || dynamic_cast<XLogWindow *>(window);
        statsOpen = statsOpen || dynamic_cast<XStatsWindow *>(window);
    }
    // Acts only during this window's final close, where `m_goingToBeDeleted` is set, with exactly
    // one ordinary window counted; with two ordinary windows counted, the tool windows stay.
    if (ordinary != 1 || !m_goingToBeDeleted)
        return;
    // The log window's open state is saved either way: true after hiding it, false when it was not
    // open.
    if (logOpen) {
        XLogWindow::showLog(false, false);
        XLogWindow::saveStateToXML(true);
    } else {
        XLogWindow::saveStateToXML(false);
    }
    if (statsOpen)
        XStatsWindow::hideWin();
    else
        XStatsWindow::setNodeVisibleFalse();
}

QString XMainWindow::toString() const
{
    return typeAndName();
}

QString XMainWindow::qelType() const
{
    return QStringLiteral("XMainWindow");
}

void XMainWindow::afterShownEvent()
{
    if (XTools::isDebug())
        logDebug("XMainWindow::afterShownEvent");
    afterShown();
}

void XMainWindow::cleanupBeforeFinalClose()
{
    listenerClosed.fire();
    // The flag must be set before `checkKillToolWindows`, which returns early without it.
    m_goingToBeDeleted = true;
    checkKillToolWindows();
}

// Falls back to QMainWindow's handler (not QWidget's), so status tips and the
// dock separators keep working.
bool XMainWindow::event(QEvent *e)
{
    if (propagateEvent(e))
        return true;
    return QMainWindow::event(e);
}

void XMainWindow::moveEvent(QMoveEvent *e)
{
    QMainWindow::moveEvent(e);
    if (XTools::isDebug())
        logDebug("XMainWindow::moveEvent, posMemory:$", QStringLiteral("%1,%2").arg(e->pos().x()).arg(e->pos().y()));
    listenerMoved.fire();
}

void XMainWindow::resizeEvent(QResizeEvent *e)
{
    if (XTools::isDebug()) {
        logDebug(
            "XMainWindow::resizeEvent, size:$", QStringLiteral("%1,%2").arg(e->size().width()).arg(e->size().height()));
    }
    listenerResized.fire();
    // A listener may consume the wrapped event; QMainWindow's own resize handling then does not
    // run.
    const XResizeEvent wrapped(this, e);
    listenerWindowResize.fire(wrapped);
    if (!wrapped.isConsumed())
        QMainWindow::resizeEvent(e);
}

void XMainWindow::showEvent(QShowEvent *e)
{
    QMainWindow::showEvent(e);
    afterShownEvent();
}

void XMainWindow::hideEvent(QHideEvent *e)
{
    QMainWindow::hideEvent(e);
    listenerHidden.fire();
}

void XMainWindow::closeEvent(QCloseEvent *e)
{
    // When a close callback is set and returns false, the close is ignored and no cleanup or state
    // saving happens.
    if (m_closeDialog && !m_closeDialog(this)) {
        e->ignore();
        return;
    }
    cleanupBeforeFinalClose();
    e->accept();
}

} // namespace qel
