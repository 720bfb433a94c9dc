#pragma once

#include "qel/Logger.h"
#include "qel/Platform.h"
#include "qel/XError.h"
#include "qel/XEventListener.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XRadioButton.h"

#include <QButtonGroup>
#include <QString>

#include <functional>
#include <typeinfo>

namespace qel {

// Radio buttons whose ids are the values of the enumeration E. The group's
// parent is the panel its buttons go to; a click fires listenerValue with the
// button's value.
template <typename E>
class XButtonGroupTyped : public QButtonGroup
{
public:
    explicit XButtonGroupTyped(QObject *parent) : QButtonGroup(parent)
    {
        connect(this, &QButtonGroup::idClicked, this, [this](int id) { listenerValue.fire(static_cast<E>(id)); });
    }

    // A checkable radio button with the text, added to the parent panel and
    // to the group under the id. A parent that is no panel is a programming error.
    XRadioButton *createRadioButton(const QString &text, E id)
    {
        XPanel *pan = dynamic_cast<XPanel *>(parent());
        QEL_CHECK_NULL(pan);
        auto *button = new XRadioButton();
        button->setText(text);
        button->setCheckable(true);
        pan->add_widget(button);
        addButton(button, static_cast<int>(id));
        return button;
    }

    // Checks the button of the id and fires listenerValue with it.
    void select(E id)
    {
        QAbstractButton *bt = button(static_cast<int>(id));
        if (!bt) {
            logWarn("XButtonGroupTyped<TYPE>::select, bt with ID:$ does not exist", static_cast<int>(id));
            return;
        }
        bt->setChecked(true);
        listenerValue.fire(id);
    }

    // The checked button's value; 0 (and a warning) when none is checked.
    E currentEnum() const
    {
        const int id = checkedId();
        if (id == -1 && !checkedButton()) {
            logWarn("XButtonGroupTyped<$>::currentEnum, no current enum, return 0", deMangle(typeid(E).name()));
            return static_cast<E>(0);
        }
        return static_cast<E>(id);
    }

    XEventListener<std::function<void(E)>> listenerValue;
};

} // namespace qel
