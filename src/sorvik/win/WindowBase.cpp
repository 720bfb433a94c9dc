/*
 * Base for the program's top-level windows, which are deleted on close. Each window is tied to one
 * action in the tray menu. setupTray creates that action, which toggles the window between shown
 * and hidden. It also hooks the window's shown and hidden listeners so the entry's text and icon
 * follow the window's state. closeEvent removes and frees the entry once a close is accepted, and
 * the destructor frees it when the window is deleted without a close. Icon and help paths depend
 * on the current style and language.
 */
#include "win/WindowBase.h"

#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/xformat.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XBrowserWindow.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XTools.h"
#include "win/WholeScrollArea.h"
#include "win/WinTray.h"

#include <QCloseEvent>
#include <QScrollArea>

namespace sorvik {

namespace {

// The title for both the about and help browser windows. It is translated at each call.
const QString kAboutTitle = QStringLiteral("About Sorvik");

} // namespace

WindowBase::WindowBase(QWidget *parent)
    : qel::XMainWindow(parent, Qt::WindowFlags())
{
    // Because the window is deleted on close, closeEvent normally clears the tray entry. The
    // destructor covers deletion without a close event.
    setDeleteOnClose(true);
}

WindowBase::~WindowBase()
{
    qel::logDebug("WindowBase::~WindowBase");
    // The entry of a window deleted without a close event must not outlive it.
    if (actionShow)
        delete actionShow.data();
}

QFileInfo WindowBase::current_file() const
{
    return QFileInfo();
}

QString WindowBase::icon_path(const QString &name)
{
    // Under the dark style "show.svg" becomes ":/sk/icons/dark/show.svg", otherwise
    // ":/sk/icons/show.svg". The style is read at each call, so icons made earlier keep their old
    // path.
    return QStringLiteral(":/sk/icons/") + (qel::XTools::isQelStyleDark() ? QStringLiteral("dark/") : QString()) + name;
}

QString WindowBase::help_page()
{
    // With a language of "en" this gives ":/sk/html/index.en.html".
    return qel::xformat(":/sk/html/index.$.html", qel::XTools::lang);
}

void WindowBase::aboutProgram()
{
    const QString page = help_page();
    qel::XBrowserWindow::showHelp(this, page, page, qel::xt(kAboutTitle), qel::XBrowserWindow::BUTTONS_NONE, true);
}

void WindowBase::helpProgram()
{
    qel::XBrowserWindow::showHelp(this, help_page(), QString(), qel::xt(kAboutTitle),
        static_cast<qel::XBrowserWindow::BUTTONS_CONFIG>(1), true);
}

void WindowBase::set_tray_entry(bool shown)
{
    if (!actionShow || !WinTray::exists())
        return;
    // The entry text is the window name, a space, then the absolute path of the file the window
    // shows.
    const QString text = qel::xformat("$ $", win_name(), current_file().absoluteFilePath());
    QPointer<qel::XAction> action = actionShow;
    // A shown window's entry carries the hide icon and a hidden window's the show icon, matching
    // what a click on the entry would do.
    const QIcon icon = shown ? WinTray::instance()->iconHide() : WinTray::instance()->iconShow();
    // The update runs on the GUI thread through a guarded pointer. If the entry is deleted before
    // it runs, nothing changes.
    qel::qt::run_in_Gui_Thread([action, text, icon]() {
        if (!action)
            return;
        action->setText(text);
        action->setIcon(icon);
    });
}

void WindowBase::setupTray()
{
    qel::logDebug("WindowBase::setupTray");
    // A second call would add a second menu entry and a second pair of listeners, so it is
    // refused.
    if (actionShow) {
        qel::logError("WindowBase::setupTray, actionShow already exists");
        return;
    }
    WinTray *tray = WinTray::instance();
    // The entry has no text until the first shown or hidden notice fills it in through
    // set_tray_entry.
    actionShow = tray->menu()->createAction(tray->iconShow(), QString());
    *actionShow += [this]() {
        if (isHidden())
            show();
        else
            hide_window();
    };
    listenerShown += [this]() { set_tray_entry(true); };
    listenerHidden += [this]() { set_tray_entry(false); };
    // The tray is shared, so each window's setupTray adds one more listener that only logs.
    tray->listenerTrigger += []() { qel::logDebug("WindowBase::setupTray, trigger"); };
    tray->show_icon();
}

void WindowBase::hide_window()
{
    // Hiding without a tray would leave the window with no way back, so it is closed instead.
    if (WinTray::has_system_tray())
        hide();
    else
        closeAbstractWindow();
}

void WindowBase::scroll_content()
{
    QWidget *content = centralWidget();
    // A second call, or a window with no content, leaves the window unchanged.
    if (!content || qobject_cast<QScrollArea *>(content))
        return;
    // Taking the widget out first stops setCentralWidget from deleting it when the scroll area
    // replaces it. The scroll area then holds the content.
    takeCentralWidget();
    auto *scroll = new WholeScrollArea(content);
    scroll->setObjectName(QStringLiteral("scrollContent"));
    setCentralWidget(scroll);
}

void WindowBase::closeEvent(QCloseEvent *e)
{
    // The base handler decides whether the close goes ahead, so the entry is cleaned up only after
    // it has run.
    qel::XMainWindow::closeEvent(e);
    // A close refused by the window's close question keeps its entry.
    if (!e->isAccepted() || !actionShow)
        return;
    // The tray may already be gone after delete_instance, so its menu is touched only while it
    // exists. The action is freed later and the pointer cleared, so the destructor sees nothing
    // left to delete.
    if (WinTray::exists())
        WinTray::instance()->menu()->removeAction(actionShow);
    actionShow->deleteLater();
    actionShow = nullptr;
}

} // namespace sorvik
