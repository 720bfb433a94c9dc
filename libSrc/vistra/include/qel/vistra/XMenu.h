#pragma once

#include "qel/vistra/VistraExport.h"

#include <QMenu>
#include <QString>

#include <cstdint>

class QIcon;

namespace qel {

class XAction;

// Qt's menu with factories for framework actions and sub-menus. An action made
// here has the menu's parent widget as Qt parent, so its owner is the widget the
// menu was opened for; it lives as long as the menu (deleted on the event-loop
// pass after the menu is gone), so a menu built for every opening leaves nothing
// behind. The last argument of createAction delays the action's run by that
// many milliseconds.
class VISTRA_EXPORT XMenu : public QMenu
{
public:
    XMenu();
    explicit XMenu(QWidget *parent);
    XMenu(const QString &title, QWidget *parent);

    XAction *createAction(const QIcon &icon, const QString &text, bool checkable = false, bool check = false,
        bool enabled = true, std::uint64_t delayMs = 0);
    XAction *createAction(const QString &text, bool checkable = false, bool check = false, bool enabled = true,
        std::uint64_t delayMs = 0);
    static XAction *createAction(QMenu *menu, const QString &text, bool checkable = false, bool check = false,
        bool enabled = true, std::uint64_t delayMs = 0);
    static XAction *createAction(QMenu *menu, const QIcon &icon, const QString &text, bool checkable = false,
        bool check = false, bool enabled = true, std::uint64_t delayMs = 0);

    XMenu *createSubMenu(const QString &title);
    XMenu *createSubMenu(const QIcon &icon, const QString &title);
    static XMenu *createSubMenu(QMenu *menu, const QIcon &icon, const QString &title);
    static XMenu *createSubMenu(QMenu *menu, const QString &title);

    // Runs the menu at the pointer; the chosen framework action, or null when
    // the menu was dismissed or a plain QAction was chosen. A close of a window
    // while the menu runs waits for the menu (XNestedLoop), parented or not.
    XAction *exec_at_mouse_Pos();

protected:
    XMenu(QMenuPrivate &dd, QWidget *parent);
};

} // namespace qel
