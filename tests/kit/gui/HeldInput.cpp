#include "kit/gui/HeldInput.h"

#include "qel/vistra/KernelGUI.h"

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
    static const struct
    {
        Qt::KeyboardModifier modifier;
        Qt::Key key;
    } keys[] = {{Qt::MetaModifier, Qt::Key_Meta}, {Qt::AltModifier, Qt::Key_Alt},
        {Qt::ControlModifier, Qt::Key_Control}, {Qt::ShiftModifier, Qt::Key_Shift}};
    Qt::KeyboardModifiers held = QGuiApplication::keyboardModifiers();
    for (const auto &k : keys) {
        if (!held.testFlag(k.modifier))
            continue;
        held &= ~k.modifier;
        QKeyEvent up(QEvent::KeyRelease, k.key, held);
        sendSpontaneous(&up);
    }
    // A modifier without a key of its own (the keypad's) goes with the last.
    if (QGuiApplication::keyboardModifiers() != Qt::NoModifier) {
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier);
        sendSpontaneous(&up);
    }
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
    releaseButtons();
    releaseModifiers();
    // The kernel's own record follows events sent straight to an object too,
    // which Qt's state does not see.
    qel::KernelGUI::set_mofifier(0);
}

void HeldInput::OnTestEnd(const ::testing::TestInfo &)
{
    if (QApplication::instance())
        release();
}

} // namespace kit
