#pragma once

#include "kit/HangGuard.h"
#include "qel/vistra/XPainter.h"
#include "qel/vistra/XView2D.h"
#include "qel/vistra/lw/Button.h"
#include "qel/vistra/lw/ContentPanel.h"
#include "qel/vistra/lw/Label.h"
#include "qel/vistra/lw/Panel.h"
#include "qel/vistra/lw/Spacer.h"

#include <QCoreApplication>
#include <QFont>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

// The font every measured text uses: DejaVu Sans at 14 pixels (the test
// font set holds DejaVu only).
inline QFont pinnedFont()
{
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(14);
    return f;
}

// A component of a fixed preferred size that counts its deletion.
class Box : public qel::LW::Component
{
public:
    explicit Box(QSize pref, int *deleted = nullptr) : m_pref(pref), m_deleted(deleted) {}
    ~Box() override
    {
        if (m_deleted)
            ++*m_deleted;
    }
    QSize prefSize() const override { return m_pref; }
    QString type() const override { return QStringLiteral("Box"); }
    void draw(qel::XPainter &painter) override { painter.fillRect(m_bounds, m_colBackground); }

private:
    QSize m_pref;
    int *m_deleted;
};

// A box that is a click target and eats the mouse events over it.
class EatingBox : public Box
{
public:
    using Box::Box;
    bool eatsMouseEvents() const override { return true; }
    void lw_mouse_action(qel::LW::ComponentEventStack &stack, const qel::LW::LWMouseEvent &event) override
    {
        stack.push(qel::LW::Component_Event_Pair{this, event});
    }
};

// A plain view hosting content panels.
class HostView : public qel::XView2D
{
public:
    void draw_contents(qel::XPainter &) override {}
    qel::XMatrix &matrix() { return m_matrix; }
    int presses = 0;
    HostView()
    {
        listenerMousePress += [this](const qel::XMouseEvent &) { ++presses; };
    }
};

inline bool showAt(QWidget &w, int width, int height)
{
    w.resize(width, height);
    w.show();
    return QTest::qWaitForWindowExposed(&w, kit::kHangGuardMs) && w.width() == width && w.height() == height;
}

inline void sendMouse(QWidget &w, QEvent::Type type, const QPoint &local, Qt::MouseButton button = Qt::LeftButton,
    Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent e(type, QPointF(local), QPointF(w.mapToGlobal(local)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

inline void click(QWidget &w, const QPoint &local)
{
    sendMouse(w, QEvent::MouseButtonPress, local);
    sendMouse(w, QEvent::MouseButtonRelease, local, Qt::LeftButton, Qt::NoButton);
}

inline void moveTo(QWidget &w, const QPoint &local)
{
    sendMouse(w, QEvent::MouseMove, local, Qt::NoButton, Qt::NoButton);
}

// The centre of a component in host coordinates.
inline QPoint centreInHost(const qel::LW::ContentPanel &cp, const qel::LW::Component *c)
{
    QPoint p = c->bounds().center();
    for (const qel::LW::Component *up = c->parent(); up && up != &cp; up = up->parent())
        p += up->bounds().topLeft();
    return p + cp.panelPos();
}

inline QImage grabImage(QWidget &w) { return w.grab().toImage().convertToFormat(QImage::Format_ARGB32); }
