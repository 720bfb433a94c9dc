/*
 * Keeps one tray icon for the whole process, created on the first instance() call and freed by
 * delete_instance(). Its menu holds Quit, New Window and Reset Configuration, and WindowBase adds
 * one entry per window below them. The constructor builds the menu and icons, then starts a
 * half-second timer one second later on the GUI thread. Each tick asks the framework for its
 * windows and quits once when none are left. Reset asks first, then after a second resets the
 * configuration, flags a restart and leaves the event loop.
 */
#include "win/WinTray.h"

#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/XTimer.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XBox.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XTools.h"
#include "win/WinSorvik.h"
#include "win/WindowBase.h"

#include <QCoreApplication>
#include <QPointer>

namespace sorvik {

namespace {

// The single instance. It is null before the first instance() call and again after
// delete_instance(); exists() reports exactly this.
WinTray *theTray = nullptr;

// The timer period for check_last_window.
const int kCheckMs = 500;
// The timer starts this long after construction, so the first window check comes about 1000 + 500
// = 1500 ms after the tray is built.
const int kTrayStartDelayMs = 1000;
// The delay between a confirmed reset and the exit that restarts the program.
const int kTrayRestartDelayMs = 1000;

} // namespace

// The tray is built with no parent, so only delete_instance frees it.
WinTray *WinTray::instance()
{
    if (!theTray)
        theTray = new WinTray();
    return theTray;
}

void WinTray::delete_instance()
{
    delete theTray;
    theTray = nullptr;
}

bool WinTray::exists()
{
    return theTray != nullptr;
}

bool WinTray::has_system_tray()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

// The timer is a child of the tray and dies with it. The menu has no parent, so the destructor
// deletes it.
WinTray::WinTray()
    : qel::XTray(nullptr)
    , m_timer(new qel::XTimer(this))
    , m_menu(new qel::XMenu())
{
    setContextMenu(m_menu);
    set_icon(QStringLiteral(":/sk/icons/find3.svg"), QSize(22, 22));
    setToolTip(QStringLiteral("Sorvik"));
    m_iconShow = QIcon(WindowBase::icon_path(QStringLiteral("show.svg")));
    m_iconHide = QIcon(WindowBase::icon_path(QStringLiteral("hide.svg")));

    *m_menu->createAction(QIcon(WindowBase::icon_path(QStringLiteral("close.svg"))), qel::xt(QStringLiteral("Quit"))) +=
        []() { WinSorvik::quit_application(); };
    m_menu->addSeparator();
    *m_menu->createAction(QIcon(WindowBase::icon_path(QStringLiteral("find.svg"))), qel::xt(QStringLiteral("New Window"))) +=
        []() { WinSorvik::new_win(QString()); };
    m_menu->addSeparator();
    *m_menu->createAction(QIcon(WindowBase::icon_path(QStringLiteral("reset.svg"))), qel::xt(QStringLiteral("Reset Configuration"))) +=
        [this]() { reset_configuration(); };
    m_menu->addSeparator();

    // This is logged once for each construction of the tray. show_icon then never shows the icon.
    if (!has_system_tray())
        qel::logInfo("WinTray::WinTray, no system tray on this desktop: no tray icon, windows close instead of hiding");

    m_timer->setInterval(kCheckMs);
    m_timer->listenerTimeout += [this]() { check_last_window(); };
    // The start is deferred through a guarded pointer. If the tray, and so its child timer, is
    // deleted within the delay, the deferred call finds the pointer null and does nothing.
    QPointer<qel::XTimer> timer = m_timer;
    qel::XTools::run_in_gui_thread(
        [timer]() {
            if (timer)
                timer->start();
        },
        kTrayStartDelayMs);
}

WinTray::~WinTray()
{
    qel::logDebug("WinTray::~WinTray");
    m_timer->stop();
    // The menu is detached from the tray before it is deleted, so the tray keeps no pointer to the
    // freed menu.
    setContextMenu(nullptr);
    delete m_menu;
}

void WinTray::show_icon()
{
    // Every window's setupTray calls this. Only the first call on a desktop with a tray shows the
    // icon; later calls find it visible.
    if (has_system_tray() && !isVisible())
        show();
}

void WinTray::check_last_window()
{
    // m_quitting lets the quit run only once, even if another tick arrives before the application
    // has gone.
    if (m_quitting || !qel::XTools::getAbstractWindows(false, true).empty())
        return;
    m_quitting = true;
    m_timer->stop();
    WinSorvik::quit_the_app();
}

void WinTray::reset_configuration()
{
    // Any answer other than an explicit yes, including closing the box, leaves the configuration
    // untouched.
    if (qel::XBox::ask_yes_no_default_no(nullptr, qel::xt(QStringLiteral("Reset Config")),
            qel::xt(QStringLiteral("Reset Sorvik Configuration\nConfirm to bring Sorvik\nto initial state and restart program")))
        != qel::XBox::YES)
        return;
    // The reset, the restart flag and the exit with code 0 run together on the GUI thread, after
    // kTrayRestartDelayMs.
    qel::XTools::run_in_gui_thread(
        []() {
            qel::Qelvane::set_config_to_initial_state();
            qel::Kernel::setRebootProgram(true);
            QCoreApplication::exit(0);
        },
        kTrayRestartDelayMs);
}

} // namespace sorvik
