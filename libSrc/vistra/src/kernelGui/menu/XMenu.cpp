#include "qel/vistra/XMenu.h"

#include "qel/XError.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XNestedLoop.h"

#include <QCursor>
#include <QIcon>

namespace qel {

XMenu::XMenu()
    : QMenu(nullptr)
{
}

XMenu::XMenu(QWidget *parent)
    : QMenu(parent)
{
}

XMenu::XMenu(const QString &title, QWidget *parent)
    : QMenu(title, parent)
{
}

XMenu::XMenu(QMenuPrivate &dd, QWidget *parent)
    : QMenu(dd, parent)
{
}

XAction *XMenu::createAction(
    const QIcon &icon, const QString &text, bool checkable, bool check, bool enabled, std::uint64_t delayMs)
{
    return createAction(this, icon, text, checkable, check, enabled, delayMs);
}

XAction *XMenu::createAction(const QString &text, bool checkable, bool check, bool enabled, std::uint64_t delayMs)
{
    return createAction(this, QIcon(), text, checkable, check, enabled, delayMs);
}

XAction *XMenu::createAction(
    QMenu *menu, const QString &text, bool checkable, bool check, bool enabled, std::uint64_t delayMs)
{
    return createAction(menu, QIcon(), text, checkable, check, enabled, delayMs);
}

XAction *XMenu::createAction(QMenu *menu, const QIcon &icon, const QString &text, bool checkable, bool check,
    bool enabled, std::uint64_t delayMs)
{
    if (!menu)
        nullPointerHandling(__FILE__, __LINE__, "menu == NULL");
    // A menu without parent widget keeps the action itself, so it is not lost.
    QObject *owner = menu->parentWidget() ? static_cast<QObject *>(menu->parentWidget()) : menu;
    auto *action = new XAction(owner, text, std::function<void()>());
    if (!icon.isNull())
        action->setIcon(icon);
    if (checkable) {
        action->setCheckable(true);
        action->setChecked(check);
    }
    action->setWaitAsync_Milliseconds(delayMs);
    menu->addAction(action);
    action->setEnabled(enabled);
    // Context menus are built anew for every opening: an action left to its
    // widget would pile up there with everything its callbacks hold. Deleted later,
    // not at once, so the code right after the menu closed may still use the
    // chosen action.
    if (owner != menu)
        QObject::connect(menu, &QObject::destroyed, action, &QObject::deleteLater);
    return action;
}

XMenu *XMenu::createSubMenu(const QString &title)
{
    return createSubMenu(this, title);
}

XMenu *XMenu::createSubMenu(const QIcon &icon, const QString &title)
{
    return createSubMenu(this, icon, title);
}

XMenu *XMenu::createSubMenu(QMenu *menu, const QIcon &icon, const QString &title)
{
    XMenu *sub = createSubMenu(menu, title);
    sub->setIcon(icon);
    return sub;
}

XMenu *XMenu::createSubMenu(QMenu *menu, const QString &title)
{
    if (!menu)
        nullPointerHandling(__FILE__, __LINE__, "menu == NULL");
    auto *sub = new XMenu(title, menu);
    menu->addMenu(sub);
    return sub;
}

XAction *XMenu::exec_at_mouse_Pos()
{
    return dynamic_cast<XAction *>(XNestedLoop::exec(*this, QCursor::pos()));
}

} // namespace qel
