/*
 * Wraps Qt's date edit so date, date-time and time changes each fire their own listener list, and
 * one edit can fire several of them. setTimePattern sets the display format and whether a calendar
 * pops up.
 */
#include "qel/vistra/XDateEdit.h"

namespace qel {

XDateEdit::XDateEdit(QWidget *parent) : QDateEdit(parent)
{
    connect(this, &QDateEdit::dateChanged, this, [this](const QDate &d) { listenerDate.fire(d); });
    connect(this, &QDateEdit::dateTimeChanged, this, [this](const QDateTime &dt) { listenerDateTime.fire(dt); });
    connect(this, &QDateEdit::timeChanged, this, [this](const QTime &t) { listenerTime.fire(t); });
}

void XDateEdit::setTimePattern(const QString &format, bool popup)
{
    setDisplayFormat(format);
    setCalendarPopup(popup);
}

} // namespace qel
