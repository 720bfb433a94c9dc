#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XQelEvent.h"

#include <QTouchEvent>
#include <QWidget>

namespace qel {

// A touch begin, update or end as the router hands it to listeners.
class VISTRA_EXPORT XTouchEvent : public XQelEvent<QWidget, QTouchEvent>
{
public:
    XTouchEvent(QWidget *widget, QTouchEvent *event) : XQelEvent(widget, event) {}
};

} // namespace qel
