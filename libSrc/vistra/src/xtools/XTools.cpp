/*
 * Static helpers for widgets and program state. They add hot-key actions to widgets, read and set
 * the modifier state kept by KernelGUI, and store the show-state mode in the environment variable
 * qelShowState. A debug flag is also held in an atomic.
 */
#include "qel/vistra/XTools.h"

#include "qel/Environment.h"
#include "qel/Logger.h"
#include "qel/StringTools.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XAction.h"

#include <QKeySequence>
#include <QWidget>

namespace qel {

namespace {

const QString kShowState = QStringLiteral("qelShowState");

} // namespace

XAction *XTools::addHotKey(QWidget *widget, int key, std::function<void()> fn)
{
    if (!widget)
        nullPointerHandling(__FILE__, __LINE__, "widget == NULL");
    // The int key holds the key code together with any modifier bits.
    const QKeySequence sequence(key);
    // Only the first action with the same shortcut is removed; a later duplicate stays.
    for (QAction *old : widget->actions()) {
        if (old->shortcut() == sequence) {
            widget->removeAction(old);
            logWarn("XTools::addHotKey, old action '$' bound to hotkey '$' removed", old->objectName(),
                sequence.toString(QKeySequence::PortableText));
            break;
        }
    }
    // Owned by the widget unless the caller re-parents it, so no hot key leaks;
    // a replaced action stays a child of the widget.
    auto *action = new XAction(key, std::move(fn));
    action->setParent(widget);
    action->setObjectName(QStringLiteral("qel.hotkey"));
    widget->addAction(action);
    return action;
}

bool XTools::isValidKeySequence(const QKeySequence &sequence)
{
    // A sequence counts as valid when it has a portable text form, so an empty sequence is not
    // valid.
    return !sequence.toString(QKeySequence::PortableText).isEmpty();
}

unsigned XTools::modifier()
{
    return KernelGUI::modifier();
}

void XTools::set_modifier(unsigned modifiers)
{
    KernelGUI::set_mofifier(modifiers);
}

bool XTools::is_modifier(unsigned modifiers)
{
    // Exact match: shift alone is false when control is also held.
    return modifier() == modifiers;
}

bool XTools::is_modifier_shift() { return (modifier() & Qt::ShiftModifier) != 0; }
bool XTools::is_modifier_control() { return (modifier() & Qt::ControlModifier) != 0; }
bool XTools::is_modifier_alt() { return (modifier() & Qt::AltModifier) != 0; }
bool XTools::is_modifier_meta() { return (modifier() & Qt::MetaModifier) != 0; }

// Shift with alt builds "SHIFT | ALT | " before format_toString_arguments is applied.
QString XTools::modifiers_as_string()
{
    QString text;
    if (is_modifier_shift())
        text += QStringLiteral("SHIFT | ");
    if (is_modifier_control())
        text += QStringLiteral("CONTROL | ");
    if (is_modifier_alt())
        text += QStringLiteral("ALT | ");
    if (is_modifier_meta())
        text += QStringLiteral("META");
    return format_toString_arguments(text);
}

QEL_SHOW_QELSTATE XTools::getQelShowState()
{
    // An unset variable gives the in-case-of-error mode.
    if (!hasEnv(kShowState))
        return QEL_SHOW_QELSTATE_IN_CASE_OF_ERROR;
    const QString text = getEnv(kShowState);
    bool ok = false;
    // Spaces around the number are allowed; signs, letters and values above
    // QEL_SHOW_QELSTATE_NEVER fall back to the in-case-of-error mode.
    const uint value = text.trimmed().toUInt(&ok, 10);
    if (!ok || value > QEL_SHOW_QELSTATE_NEVER) {
        logWarn("XTools::getQelShowState, '$' is no end-state mode, 0 taken", text);
        return QEL_SHOW_QELSTATE_IN_CASE_OF_ERROR;
    }
    return static_cast<QEL_SHOW_QELSTATE>(value);
}

void XTools::setQelShowState(QEL_SHOW_QELSTATE state)
{
    // Stored as a decimal number, the form getQelShowState reads back.
    setEnv(kShowState, QString::number(static_cast<unsigned>(state)));
}

void XTools::hideQelShowState()
{
    setQelShowState(QEL_SHOW_QELSTATE_NEVER);
}

bool XTools::isShowQelStateInCaseOfError() { return getQelShowState() == QEL_SHOW_QELSTATE_IN_CASE_OF_ERROR; }
bool XTools::isShowQelStateAlways() { return getQelShowState() == QEL_SHOW_QELSTATE_ALWAYS; }
bool XTools::isShowQelStateNever() { return getQelShowState() == QEL_SHOW_QELSTATE_NEVER; }

void XTools::setDebug(bool on)
{
    // Atomic, so other threads see the flag without a lock.
    atomicFlagDebug.store(on);
    logDebug("XTools::set_debug, $", on);
}

bool XTools::isDebug()
{
    return atomicFlagDebug.load();
}

} // namespace qel
