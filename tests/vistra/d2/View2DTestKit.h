#pragma once

#include "kit/HangGuard.h"
#include "qel/vistra/XPainter.h"
#include "qel/vistra/XView2D.h"

#include <QApplication>
#include <QColor>
#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <functional>

// A view whose contents are whatever the test asks for (nothing by default);
// the transform is open to the test.
class TestView : public qel::XView2D
{
public:
    std::function<void(qel::XPainter &)> contents;
    int contentsCalls = 0;

    void draw_contents(qel::XPainter &painter) override
    {
        ++contentsCalls;
        if (contents)
            contents(painter);
    }
    qel::XMatrix &matrix() { return m_matrix; }
};

// Shows the view at the size and waits until it has its size.
inline bool showAt(QWidget &w, int width, int height)
{
    w.resize(width, height);
    w.show();
    return QTest::qWaitForWindowExposed(&w, kit::kHangGuardMs) && w.width() == width && w.height() == height;
}

inline void moveCursorTo(QWidget &w, const QPoint &local)
{
    QCursor::setPos(w.mapToGlobal(local));
    QCoreApplication::processEvents();
}

inline void sendWheel(QWidget &w, const QPoint &local, int delta)
{
    QWheelEvent e(QPointF(local), QPointF(w.mapToGlobal(local)), QPoint(), QPoint(0, delta), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&w, &e);
}

inline void sendMouse(QWidget &w, QEvent::Type type, const QPoint &local, Qt::MouseButton button,
    Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(local), QPointF(w.mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

// A left-button drag from `from` to `to` in one move.
inline void drag(QWidget &w, const QPoint &from, const QPoint &to)
{
    QTest::mousePress(&w, Qt::LeftButton, Qt::NoModifier, from);
    sendMouse(w, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    QTest::mouseRelease(&w, Qt::LeftButton, Qt::NoModifier, to);
}

inline QImage grabImage(QWidget &w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }
