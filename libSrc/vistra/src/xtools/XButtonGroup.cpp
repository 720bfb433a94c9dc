/*
 * A QButtonGroup that passes each click on to two listener lists, one getting the button and one
 * its id. setButtonChecked first unchecks all buttons, then gives every button a new automatic id
 * and checks the buttons by object name.
 */
#include "qel/vistra/XButtonGroup.h"

#include "qel/vistra/XRadioButton.h"

#include <QAbstractButton>

namespace qel {

XButtonGroup::XButtonGroup(QObject *parent) : QButtonGroup(parent)
{
    connect(this, QOverload<QAbstractButton *>::of(&QButtonGroup::buttonClicked), this,
        [this](QAbstractButton *button) { listenerClickedButton.fire(button); });
    connect(this, &QButtonGroup::idClicked, this, [this](int id) { listenerClickedId.fire(id); });
}

XRadioButton *XButtonGroup::addRadio(XRadioButton *radio)
{
    // Id -1 lets Qt assign the next automatic negative id.
    addButton(radio, -1);
    return radio;
}

void XButtonGroup::setButtonChecked(const QString &name, bool checked)
{
    uncheckAll();
    const QList<QAbstractButton *> all = buttons();
    // Removing and adding back every button in the order of buttons() gives each one a fresh
    // automatic id.
    for (QAbstractButton *b : all)
        removeButton(b);
    for (QAbstractButton *b : all)
        addButton(b, -1);
    for (QAbstractButton *b : all) {
        // Every button with that name is set; when none matches, all stay unchecked.
        if (b->objectName() == name)
            b->setChecked(checked);
    }
}

void XButtonGroup::setEnabled(bool on)
{
    for (QAbstractButton *b : buttons())
        b->setEnabled(on);
}

void XButtonGroup::uncheckAll()
{
    QAbstractButton *checked = checkedButton();
    if (!checked)
        return;
    // An exclusive group keeps one button checked; let go of it for the moment.
    const bool wasExclusive = exclusive();
    setExclusive(false);
    checked->setChecked(false);
    // The old exclusive setting comes back, now with no button checked.
    setExclusive(wasExclusive);
}

} // namespace qel
