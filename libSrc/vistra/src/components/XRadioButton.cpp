/*
 * Wraps Qt's radio button so user clicks fire listenerClicked, with events passing through
 * propagateEvent first.
 */
#include "qel/vistra/XRadioButton.h"

namespace qel {

// This constructor connects no clicked signal, so listenerClicked never fires for buttons made
// this way.
XRadioButton::XRadioButton() : XEventPropagation<XRadioButton>(this) { stringWidget = this; }

XRadioButton::XRadioButton(const QString &text, const QString &tooltip)
    : QRadioButton(text)
    , XEventPropagation<XRadioButton>(this)
{
    stringWidget = this;
    if (!tooltip.isEmpty())
        setToolTip(tooltip);
    connect(this, &QRadioButton::clicked, this, [this]() { listenerClicked.fire(); });
}

XRadioButton *XRadioButton::set_args(const QString &text, bool checked, const QString &tooltip)
{
    setText(text);
    setChecked(checked);
    setToolTip(tooltip);
    return this;
}

bool XRadioButton::event(QEvent *e)
{
    if (propagateEvent(e))
        return true;
    return QRadioButton::event(e);
}

} // namespace qel
