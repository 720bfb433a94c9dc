#pragma once

#include "qel/Logger.h"
#include "qel/Platform.h"
#include "qel/XEventListener.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XGenericItem.h"

#include <QString>
#include <QVariant>

#include <cstddef>
#include <functional>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace qel {

// A combo box whose items carry values of T (an integral or enumeration type
// that fits an int). A change of the current item fires listenerValue, then
// listenerItem with value and text.
template <typename T>
class XTypedComboBox : public XComboBox
{
public:
    XTypedComboBox()
    {
        listenerCurrentIndex += [this](int index) { onIndex(index); };
    }

    // An empty text shows the value's decimal text.
    XTypedComboBox *add_value(T value, const QString &text = QString())
    {
        addItem(text.isEmpty() ? decimalText(value) : text, QVariant(static_cast<int>(value)));
        values.push_back(value);
        return this;
    }

    // The value of the current item; a negative index counts as 0, an index
    // past the values gives 0 and an ERROR line.
    T selected() const
    {
        int index = currentIndex();
        if (index < 0)
            index = 0;
        if (static_cast<std::size_t>(index) < values.size())
            return values[static_cast<std::size_t>(index)];
        logError("XTypedComboBox_inline::selected, index:$ - type problem", index);
        return static_cast<T>(0);
    }

    // The first item with the value becomes current and the listeners fire
    // (also when it was current already); a missing value keeps the current
    // item and logs a warning.
    void select(T value)
    {
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (values[i] != value)
                continue;
            const int index = static_cast<int>(i);
            if (index == currentIndex())
                onIndex(index);
            else
                QComboBox::setCurrentIndex(index);
            return;
        }
        logWarn("XTypedComboBox<$>::select, value '$' not found", deMangleFull(typeid(T).name()), decimalText(value));
    }

    std::vector<T> values;
    XEventListener<std::function<void(T)>> listenerValue;
    XEventListener<std::function<void(XGenericItem<T>)>> listenerItem;

private:
    void onIndex(int index)
    {
        if (index < 0 || index >= count())
            return;
        bool ok = false;
        const int data = itemData(index, Qt::UserRole).toInt(&ok);
        if (!ok)
            return;
        const T value = static_cast<T>(data);
        listenerValue.fire(value);
        listenerItem.fire(XGenericItem<T>{value, currentText()});
    }

    static QString decimalText(T value)
    {
        if constexpr (std::is_enum_v<T>)
            return QString::number(static_cast<long long>(value));
        else
            return QString::number(value);
    }
};

} // namespace qel
