#pragma once

#include "qel/Platform.h"
#include "qel/XError.h"
#include "qel/vistra/BaseEventPropagation.h"

#include <QColor>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <typeinfo>
#include <utility>

namespace qel {

// The event mix-in of a framework widget T. T derives from its Qt class and
// from XEventPropagation<T>, passes `this` to the constructor, and answers
// Qt's `event` with true when propagateEvent(e) is true, else with its Qt base
// class's handler.
template <typename T>
class XEventPropagation : public BaseEventPropagation
{
public:
    // Turns on mouse tracking, so moves arrive without a button held.
    explicit XEventPropagation(T *widget) : m_widget(widget)
    {
        if (m_widget)
            qwidget()->setAttribute(Qt::WA_MouseTracking, true);
    }
    XEventPropagation(XEventPropagation &&) = delete;
    XEventPropagation &operator=(XEventPropagation &&other) noexcept
    {
        BaseEventPropagation::operator=(std::move(other));
        m_widget = other.m_widget;
        return *this;
    }

    bool propagateEvent(QEvent *e) { return _propagateEvent(qwidget(), e); }

    void enableTouchEvents(bool on) { qwidget()->setAttribute(Qt::WA_AcceptTouchEvents, on); }

    // The text argument takes no part.
    void setBorder(const QColor &background, const QColor &border, unsigned width, const QString & = QString())
    {
        qwidget()->setStyleSheet(QStringLiteral("background-color:%1; border-color:%2; border-width:%3; border-style:solid;")
                                     .arg(background.name(), border.name())
                                     .arg(width));
    }

    void setXStyle(const char *pFormat)
    {
        QEL_CHECK_NULL(pFormat);
        qwidget()->setStyleSheet(QString::fromLatin1(pFormat));
    }

    // Focus after the delay; nothing happens when the widget is gone by then.
    void setFocusMS(std::uint64_t ms)
    {
        QWidget *w = qwidget();
        QTimer::singleShot(static_cast<int>(ms), w, [w]() { w->setFocus(Qt::OtherFocusReason); });
    }

    // "XEventPropagation<XButton>"
    virtual QString toString() const
    {
        return QStringLiteral("XEventPropagation<") + deMangle(typeid(T).name()) + QLatin1Char('>');
    }

protected:
    QWidget *qwidget() const { return static_cast<QWidget *>(m_widget); }

    T *m_widget = nullptr;
};

} // namespace qel
