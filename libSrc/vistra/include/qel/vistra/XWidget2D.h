#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XDropperFiles.h"
#include "qel/vistra/XEventPropagation.h"

#include <QPoint>
#include <QSizeF>
#include <QString>
#include <QWidget>

namespace qel {

// The framework's plain drawing widget: dropped files reach the drop lists,
// input reaches the propagation listeners (mouse tracking on), and every
// resize calls on_resize. The event dispatchers registered with it (the
// lightweight content panels it hosts) belong to it and are deleted with it.
//
// QWidget comes first among the bases because Qt's meta-object compiler takes
// the first base as the QObject base.
// The event mix-in comes first: the drop mix-in's constructor turns on drops,
// and that event may already reach event() and the mix-in.
class VISTRA_EXPORT XWidget2D : public QWidget, public XEventPropagation<XWidget2D>, public XDropperFiles<XWidget2D>
{
    Q_OBJECT

public:
    explicit XWidget2D(QWidget *parent = nullptr);
    ~XWidget2D() override;

    // A repaint request; any thread. Dropped when the widget is gone by then.
    virtual void updateWidget2D();
    virtual void on_resize(const QSizeF &size);

    // The cursor in widget coordinates.
    QPoint getCurrentMousePos() const;
    // The cursor relative to the widget's middle, y upwards (integer halves).
    QPoint current_mouse_pos_from_center() const;

    QString toString() const override;

protected:
    bool event(QEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;
};

} // namespace qel
