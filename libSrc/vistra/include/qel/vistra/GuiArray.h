#pragma once

#include "qel/vistra/VistraExport.h"

#include <QString>

#include <cstddef>
#include <vector>

namespace qel {

// The value of an array editor: an ordered list of numbers of one element
// type, copied by value, without a size limit. Exists for int, unsigned int,
// long long, unsigned long long, float and double (instantiated in the library).
template <typename T>
class VISTRA_EXPORT GuiArray
{
public:
    using value_type = T;

    GuiArray() = default;
    GuiArray(const GuiArray &) = default;
    GuiArray(GuiArray &&) noexcept = default;
    GuiArray &operator=(const GuiArray &) = default;
    GuiArray &operator=(GuiArray &&) noexcept = default;
    virtual ~GuiArray();

    // "size():<count>, [<valuesAsString>]": what a `$` argument writes.
    virtual QString toString() const;
    // The elements joined by "," without blanks; empty for an empty array.
    // Reals are the shortest text that reads back to the same value.
    virtual QString valuesAsString() const;
    virtual bool isValid() const;
    virtual std::size_t size() const;

    std::vector<T> &values() { return m_values; }
    const std::vector<T> &values() const { return m_values; }
    void append(T value) { m_values.push_back(value); }
    bool operator==(const GuiArray &other) const { return m_values == other.m_values; }
    bool operator!=(const GuiArray &other) const { return m_values != other.m_values; }

private:
    std::vector<T> m_values;
};

extern template class VISTRA_EXPORT GuiArray<int>;
extern template class VISTRA_EXPORT GuiArray<unsigned int>;
extern template class VISTRA_EXPORT GuiArray<long long>;
extern template class VISTRA_EXPORT GuiArray<unsigned long long>;
extern template class VISTRA_EXPORT GuiArray<float>;
extern template class VISTRA_EXPORT GuiArray<double>;

} // namespace qel
