/*
 * Wraps a Qt check box so user clicks fire a plain listener and a checked-state listener, and
 * every state change fires a state listener with Qt's int state. Both constructors wire the same
 * signals through connectSignals.
 */
#include "qel/vistra/XCheckBox.h"

namespace qel {

XCheckBox::XCheckBox() : XEventPropagation<XCheckBox>(this)
{
    stringWidget = this;
    connectSignals();
}

XCheckBox::XCheckBox(const QString &text, const QString &tooltip)
    : QCheckBox(text)
    , XEventPropagation<XCheckBox>(this)
{
    stringWidget = this;
    if (!tooltip.isEmpty())
        setToolTip(tooltip);
    connectSignals();
}

void XCheckBox::connectSignals()
{
    // Qt emits clicked only for user clicks or click(), not for setChecked, so set_args reaches
    // only listenerState.
    connect(this, &QCheckBox::clicked, this, [this]() {
        listenerClicked.fire();
        listenerChecked.fire(isChecked());
    });
    // stateChanged also fires for changes made in code, with Qt's Unchecked, PartiallyChecked or
    // Checked as the int.
    connect(this, &QCheckBox::stateChanged, this, [this](int state) { listenerState.fire(state); });
}

XCheckBox &XCheckBox::operator=(std::function<void(bool)> f)
{
    listenerChecked = std::move(f);
    return *this;
}

XCheckBox &XCheckBox::operator+=(std::function<void(bool)> f)
{
    listenerChecked += std::move(f);
    return *this;
}

XCheckBox *XCheckBox::set_args(const QString &text, bool checked, const QString &tooltip)
{
    setText(text);
    setChecked(checked);
    setToolTip(tooltip);
    return this;
}

bool XCheckBox::event(QEvent *e)
{
    if (propagateEvent(e))
        return true;
    return QCheckBox::event(e);
}

} // namespace qel
