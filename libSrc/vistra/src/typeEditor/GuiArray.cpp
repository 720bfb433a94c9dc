/*
 * Compiled members of GuiArray for six element types. valuesAsString joins the values with commas,
 * reals in realAsString form, which the parseType overloads for GuiArray read back. toString wraps
 * that text with the element count, and size and isValid report on the stored values.
 */
#include "qel/vistra/GuiArray.h"

#include "qel/vistra/EditorValues.h"
#include "qel/xformat.h"

#include <type_traits>

namespace qel {

template <typename T>
GuiArray<T>::~GuiArray() = default;

template <typename T>
QString GuiArray<T>::toString() const
{
    // Example: values 1 and 2 give "size():2, [1,2]".
    return xformat("size():$, [$]", m_values.size(), valuesAsString());
}

template <typename T>
QString GuiArray<T>::valuesAsString() const
{
    QString text;
    if (m_values.empty())
        return text;
    // The reserve assumes 10 characters per real and 4 per integer. Longer text still grows the
    // string as needed.
    text.reserve(int(m_values.size()) * (std::is_floating_point_v<T> ? 10 : 4));
    bool first = true;
    for (const T value : m_values) {
        if (!first)
            text += QLatin1Char(',');
        first = false;
        if constexpr (std::is_floating_point_v<T>)
            text += realAsString(value);
        else
            text += QString::number(value);
    }
    return text;
}

template <typename T>
bool GuiArray<T>::isValid() const
{
    // Every array counts as valid, the empty one included.
    return true;
}

template <typename T>
std::size_t GuiArray<T>::size() const
{
    return m_values.size();
}

template class GuiArray<int>;
template class GuiArray<unsigned int>;
template class GuiArray<long long>;
template class GuiArray<unsigned long long>;
template class GuiArray<float>;
template class GuiArray<double>;

} // namespace qel
