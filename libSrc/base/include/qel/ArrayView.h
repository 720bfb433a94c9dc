#pragma once

// A view of consecutive elements that somebody else owns (used over
// QFileInfo pointers): the address of the first element and the count.

#include <QString>
#include <QVector>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qel {

template <typename T>
class ArrayView
{
public:
    ArrayView() = default;
    ArrayView(const T *first, size_t count) : m_first(count ? first : nullptr), m_count(first ? count : 0) {}
    // The part [start, start + count) of a vector, cut to the vector's end.
    ArrayView(const std::vector<T> &v, size_t start, size_t count) { assign(v.data(), size_t(v.size()), start, count); }
    ArrayView(const QVector<T> &v, size_t start, size_t count) { assign(v.constData(), size_t(v.size()), start, count); }

    const T *begin() const { return m_first; }
    const T *end() const { return m_first + m_count; }
    const T &operator[](size_t i) const { return m_first[i]; }
    size_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }

    // "[count] {0x........, ...}" with " ... " in place of the middle entries
    // when the view holds more than head + tail of them.
    QString toString(size_t head, size_t tail) const
    {
        QString s = QLatin1Char('[') + QString::number(m_count) + QStringLiteral("] {");
        const bool cut = m_count > head + tail;
        for (size_t i = 0; i < m_count; ++i) {
            if (cut && i == head) {
                s += QStringLiteral(" ... ");
                i = m_count - tail;
                if (i >= m_count)
                    break;
            } else if (i > 0) {
                s += QStringLiteral(", ");
            }
            s += QString::asprintf("0x%08llx", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(pointerOf(m_first[i]))));
        }
        s += QLatin1Char('}');
        return s;
    }

private:
    template <typename U>
    static const void *pointerOf(U *p) { return p; }
    template <typename U>
    static const void *pointerOf(const U &v) { return &v; }

    void assign(const T *data, size_t size, size_t start, size_t count)
    {
        if (start >= size)
            return;
        m_first = data + start;
        m_count = count < size - start ? count : size - start;
    }

    const T *m_first = nullptr;
    size_t m_count = 0;
};

} // namespace qel
