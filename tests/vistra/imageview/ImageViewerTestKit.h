#pragma once

#include "kit/HangGuard.h"
#include "qel/vistra/XImageViewer.h"
#include "qel/vistra/lw/Button.h"
#include "qel/vistra/lw/ContentPanel.h"
#include "qel/vistra/lw/Panel.h"

#include <QCoreApplication>
#include <QCursor>
#include <QImage>
#include <QMouseEvent>
#include <QTest>

// Each pixel tells its own coordinates: red x, green y (both below 256).
inline QImage coordinatePicture(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x, y, 0));
    return img;
}

inline bool showAt(QWidget &w, int width, int height)
{
    w.resize(width, height);
    w.show();
    return QTest::qWaitForWindowExposed(&w, kit::kHangGuardMs) && w.width() == width && w.height() == height;
}

inline QImage grabImage(QWidget &w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The component's rectangle in the host widget's coordinates.
inline QRect hostRect(const qel::LW::Component *c, const qel::LW::ContentPanel *root)
{
    QPoint at = root->panelPos();
    for (const qel::LW::Component *p = c; p && p != root; p = p->parent())
        at += p->bounds().topLeft();
    return QRect(at, c->size());
}

// The first button below the panel with that text.
inline qel::LW::Button *findButton(qel::LW::Panel *panel, const QString &text)
{
    for (qel::LW::Component *c : panel->children()) {
        if (auto *b = dynamic_cast<qel::LW::Button *>(c); b && b->text() == text)
            return b;
        if (c->isPanel())
            if (auto *b = findButton(static_cast<qel::LW::Panel *>(c), text))
                return b;
    }
    return nullptr;
}

inline void moveMouseTo(QWidget &w, const QPoint &local)
{
    QCursor::setPos(w.mapToGlobal(local));
    QMouseEvent e(QEvent::MouseMove, QPointF(local), QPointF(w.mapToGlobal(local)), Qt::NoButton, Qt::NoButton,
        Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

// A press and a release in the middle of the control button, as a user
// clicks; then the mouse leaves the controls, so no button stays hovered.
inline bool clickControl(qel::XImageViewer &viewer, const QString &text)
{
    qel::LW::Button *b = findButton(viewer.controlPanel(), text);
    if (!b)
        return false;
    const QPoint at = hostRect(b, viewer.controlPanel()).center();
    QTest::mousePress(&viewer, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(&viewer, Qt::LeftButton, Qt::NoModifier, at);
    moveMouseTo(viewer, QPoint(0, 0));
    return true;
}
