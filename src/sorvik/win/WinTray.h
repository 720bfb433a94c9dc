#pragma once

#include "qel/vistra/XTray.h"

#include <QIcon>

namespace qel {
class XMenu;
class XTimer;
}

namespace sorvik {

// The program's one tray icon. Its menu offers "Quit", "New Window" and
// "Reset Configuration" and lists the program's windows below them; its
// timer ends the program about half a second after the last framework main
// window (other than the log window) is gone. Where the desktop has no tray
// the icon is never shown (said once in the log) and the menu has no way to
// appear, so windows close instead of hiding. GUI thread only.
class WinTray : public qel::XTray
{
public:
    static WinTray *instance();
    static void delete_instance();
    static bool exists();
    // Whether the desktop shows tray icons.
    static bool has_system_tray();

    ~WinTray() override;

    qel::XMenu *menu() const { return m_menu; }
    const QIcon &iconShow() const { return m_iconShow; }
    const QIcon &iconHide() const { return m_iconHide; }
    // Shows the icon where there is a tray.
    void show_icon();

    // The timer's check: quits when no framework main window exists.
    void check_last_window();
    // "Reset Configuration": asks, and on yes restarts with a default configuration.
    void reset_configuration();

private:
    WinTray();

    qel::XTimer *m_timer = nullptr;
    qel::XMenu *m_menu = nullptr;
    QIcon m_iconShow;
    QIcon m_iconHide;
    bool m_quitting = false;
};

} // namespace sorvik
