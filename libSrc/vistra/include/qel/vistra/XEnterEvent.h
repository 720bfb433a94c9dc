/*
 * Wraps a Qt enter or leave event with its widget; one flag, set by the caller, tells which of the
 * two it was, and every query reads that flag.
 */
#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XQelEvent.h"

#include <QEvent>
#include <QString>
#include <QWidget>

namespace qel {

// The pointer entering (or leaving) a widget.
class VISTRA_EXPORT XEnterEvent : public XQelEvent<QWidget, QEvent>
{
public:
    // The direction comes only from `entered`; the Qt event's own type is never consulted.
    XEnterEvent(QWidget *widget, QEvent *event, bool entered) : XQelEvent(widget, event), m_entered(entered) {}

    bool isEnteredComponent() const { return m_entered; }
    bool isExitedComponent() const { return !m_entered; }
    QString toString() const { return m_entered ? QStringLiteral("ENTER") : QStringLiteral("LEAVE"); }

private:
    bool m_entered = false;
};

} // namespace qel
