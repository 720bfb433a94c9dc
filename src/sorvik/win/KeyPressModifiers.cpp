/*
 * Records the modifiers of every key press the application's event filter sees, for last() to
 * read.
 */
#include "win/KeyPressModifiers.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace sorvik {

unsigned KeyPressModifiers::s_modifiers = 0;

void KeyPressModifiers::install()
{
    static KeyPressModifiers *recorder = nullptr;
    QCoreApplication *app = QCoreApplication::instance();
    // At most one recorder exists; with no application object yet, nothing happens and a later
    // call can still install it.
    if (recorder || !app)
        return;
    recorder = new KeyPressModifiers();
    recorder->setParent(app);
    app->installEventFilter(recorder);
}

unsigned KeyPressModifiers::last()
{
    return s_modifiers;
}

bool KeyPressModifiers::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress)
        s_modifiers = static_cast<unsigned>(static_cast<QKeyEvent *>(event)->modifiers());
    // Returns the base result so the key press is not swallowed.
    return QObject::eventFilter(watched, event);
}

} // namespace sorvik
