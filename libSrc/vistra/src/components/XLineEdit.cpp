/*
 * Wraps Qt's line edit so Return, text changes and finished editing each fire a listener list. It
 * also accepts dropped files and can flash its background to mark bad input. The flash colour is
 * fixed at construction from the dark or light style. While m_shortcutsDisabled is set, shortcut
 * overrides go unanswered.
 */
#include "qel/vistra/XLineEdit.h"

#include "qel/vistra/XTools.h"

namespace qel {

XLineEdit::XLineEdit(const QString &text, const QString &tooltip)
    : QLineEdit(text)
    , XDropperFiles<XLineEdit>(this)
    , XEventPropagation<XLineEdit>(this)
{
    stringWidget = this;
    if (!tooltip.isEmpty())
        setToolTip(tooltip);
    // The return listener receives the current text; the editing-finished listener receives the
    // edit itself.
    connect(this, &QLineEdit::returnPressed, this, [this]() { listenerReturnPressed.fire(this->text()); });
    connect(this, &QLineEdit::textChanged, this, [this](const QString &t) { listenerTextChanged.fire(t); });
    connect(this, &QLineEdit::editingFinished, this, [this]() { listenerEditingFinished.fire(this); });
    setAcceptDrops(true);
    m_colFlash = XTools::isQelStyleDark() ? QColor(Qt::darkRed) : QColor(Qt::red);
}

XLineEdit *XLineEdit::set_args(const QString &text, const QString &tooltip)
{
    setText(text);
    setToolTip(tooltip);
    return this;
}

void XLineEdit::flash_error_input(unsigned ms)
{
    // The base colour is chosen by the style at each call, while the error colour was fixed at
    // construction.
    XTools::flash_widget(this, m_colFlash, XTools::isQelStyleDark() ? XTools::colBaseDark : QColor(Qt::white), ms);
}

bool XLineEdit::event(QEvent *e)
{
    // Unanswered, the override lets the window's shortcut take the key.
    if (m_shortcutsDisabled && e->type() == QEvent::ShortcutOverride)
        return false;
    // A true result from propagateEvent ends handling before QLineEdit sees the event.
    if (propagateEvent(e))
        return true;
    return QLineEdit::event(e);
}

} // namespace qel
