#include "kit/gui/HeldInput.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

namespace kit {

namespace {

// The events go to the application object: its filters see them as they see
// a user's (the kernel's modifier state among them), and no widget of a test
// takes them as a click.
void sendSpontaneous(QEvent *event)
{
    QSpontaneKeyEvent::setSpontaneous(event);
    QCoreApplication *app = QCoreApplication::instance();
    app->notify(app, event);
}

void releaseButtons()
{
    Qt::MouseButtons held = QGuiApplication::mouseButtons();
    for (unsigned bit = 1; held != Qt::NoButton && bit <= Qt::MaxMouseButton; bit <<= 1) {
        const auto button = static_cast<Qt::MouseButton>(bit);
        if (!held.testFlag(button))
            continue;
        held &= ~button;
        const QPointF at(QCursor::pos());
        QMouseEvent up(QEvent::MouseButtonRelease, at, at, at, button, held, QGuiApplication::keyboardModifiers());
        sendSpontaneous(&up);
    }
    QTestPrivate::qtestMouseButtons = Qt::NoButton;
}

void releaseModifiers()
{
    // One key that is no modifier, with none held: the event of a modifier
    // key reports its own modifier toggled (QKeyEvent::modifiers(), which the
    // kernel's record takes), while Qt's state takes the modifiers as given.
    // Also when Qt holds none: the kernel's record follows events sent
    // straight to an object too, which Qt's state does not see.
    QKeyEvent up(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier);
    sendSpontaneous(&up);
}

} // namespace

void HeldInput::release()
{
    // A popup grabs the pointer and the keyboard; it closes first, so that
    // what it opened on gets back what it held. Closing one may open none
    // other, but a menu's close may hand over to its parent menu: bounded.
    for (int i = 0; i < 16; ++i) {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            break;
        popup->close();
    }
    if (QWidget *w = QWidget::mouseGrabber())
        w->releaseMouse();
    if (QWidget *w = QWidget::keyboardGrabber())
        w->releaseKeyboard();
    // The buttons first, with the modifiers still held, as a hand lets go.
    releaseButtons();
    releaseModifiers();
}

void HeldInput::OnTestEnd(const ::testing::TestInfo &)
{
    if (QApplication::instance())
        release();
}

} // namespace kit
