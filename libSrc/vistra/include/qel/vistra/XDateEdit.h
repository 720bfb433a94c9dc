#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"

#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QTime>

#include <functional>

namespace qel {

// A date edit whose date, date-time and time changes reach listener lists.
class VISTRA_EXPORT XDateEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit XDateEdit(QWidget *parent = nullptr);

    // The display format and whether a calendar pops up.
    void setTimePattern(const QString &format, bool popup);

    XEventListener<std::function<void(const QDate &)>> listenerDate;
    XEventListener<std::function<void(const QDateTime &)>> listenerDateTime;
    XEventListener<std::function<void(const QTime &)>> listenerTime;
};

} // namespace qel
