#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XQelEvent.h"

#include <QResizeEvent>
#include <QSize>
#include <QString>
#include <QWidget>

namespace qel {

// A resize as the router hands it to listeners.
class VISTRA_EXPORT XResizeEvent : public XQelEvent<QWidget, QResizeEvent>
{
public:
    XResizeEvent(QWidget *widget, QResizeEvent *event) : XQelEvent(widget, event) {}

    QSize getSize() const;
    // "RESIZE: <w>,<h>, "
    QString toString() const;
};

} // namespace qel
