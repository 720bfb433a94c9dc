#pragma once

// An array value of a typed value tree: one contiguous block of elements of
// one type. Simple elements lie in the block as in memory; tree and link
// elements are whole objects whose parent is the array. The array owns the
// block and frees it once, the way it was made.

#include "qel/BaseExport.h"
#include "qel/XDestructor.h"
#include "qel/XObject.h"
#include "qel/XTypeName.h"

#include <QString>

#include <cstdint>
#include <type_traits>

namespace qel {

class XTree;
class XTypeSupporter;

class BASE_EXPORT XTreeArray : public XObject
{
public:
    static const QString str_XTreeArray;

    XTreeArray();
    XTreeArray(XTreeArray &&other) noexcept;
    XTreeArray &operator=(XTreeArray &&other) noexcept;
    XTreeArray(const XTreeArray &) = delete;
    XTreeArray &operator=(const XTreeArray &) = delete;
    ~XTreeArray() override;

    QString toString() const override { return str_XTreeArray; }
    // The element category (the value holding the array has category ARRAY).
    std::uint8_t category() const override { return m_category; }
    void setCategory(std::uint8_t category) { m_category = category; }
    bool isCategorySimple() const { return m_category == SIMPLE; }
    bool isCategoryTree() const { return m_category == TREE; }
    bool isCategoryArray() const { return m_category == ARRAY; }
    bool isCategoryLink() const { return m_category == LINK; }

    const QString &type() const { return m_type; }
    void setType(const QString &type) { m_type = type; }
    bool isType(const QString &type) const { return m_type == type; }
    std::uint64_t size() const { return m_count; }
    explicit operator bool() const { return m_count > 0; }
    void *getArray() const { return m_array; }

    // Takes over a block made with new T[count]; the element type is T's
    // registry name (a tree class's own type name is given by the caller).
    template <typename T>
    void adopt(T *block, std::uint64_t count, const QString &elementType)
    {
        _deleteContents();
        m_array = block;
        m_destructor = XDestructor(block, true);
        m_count = count;
        m_type = elementType;
        if constexpr (std::is_base_of_v<XObject, T>) {
            m_at = &elementOf<T>;
            m_category = std::is_base_of_v<XTree, T> ? TREE : LINK;
        } else {
            m_at = nullptr;
            m_category = SIMPLE;
        }
        setParentToChildren();
    }

    // The tree or link element at an index; null for simple elements or an
    // index not below the count.
    XObject *elementObject(std::uint64_t index) const;

    // Element at an index of an array whose elements are T; null with an
    // ERROR line for another element type or an index out of range.
    template <typename T>
    T *getPointerAt(std::uint64_t index) const;

    // Element at an index; a shared empty element when the array has no
    // data, the index is out of range or the elements are not T.
    template <typename T>
    const T &get(std::uint64_t index) const;

    void setParentToChildren();
    XObject *objectByKey(const QString &key) override;
    QString keyOf(const XObject *pChild) const override;
    XTree *getTree(const QString &key) override;
    // Text forms. showTrees and toStreamTrees list the first count element
    // trees (no more than the array holds).
    QString toString(const XTypeSupporter &supporter) const;
    QString toStringExtended(const XTypeSupporter &supporter) const;
    // One line at indentation 0, whatever the arguments.
    void show(const XTypeSupporter &supporter, unsigned indent, const QString &label, bool throughLink,
              int index) const override;
    void showExtended(unsigned indent, const QString &key, const XTypeSupporter &supporter) const;
    void showExtended(unsigned indent, const XTypeSupporter &supporter) const;
    void showTrees(unsigned indent, const QString &key, std::uint64_t count, const XTypeSupporter &supporter) const;
    void toStreamTrees(QTextStream &stream, unsigned indent, const QString &key, std::uint64_t count,
                       const XTypeSupporter &supporter) const;
    void toStream_Extended(QTextStream &stream, unsigned indent, const QString &key,
                           const XTypeSupporter &supporter) const;

    // Frees the block and forgets it; the count stays.
    void _deleteContents();

private:
    template <typename T>
    static XObject *elementOf(void *block, std::uint64_t index)
    {
        return static_cast<XObject *>(&static_cast<T *>(block)[index]);
    }
    void takeOver(XTreeArray &other);
    bool hasElementType(const QString &name) const { return m_type == name; }
    static void logWrongType(const QString &have, const QString &want);
    static void logOutOfRange(std::uint64_t index, std::uint64_t count);

    void *m_array = nullptr;
    QString m_type;
    XDestructor m_destructor;
    std::uint64_t m_count = 0;
    std::uint8_t m_category = SIMPLE;
    // Element access for tree and link elements, whose size the array does not know.
    XObject *(*m_at)(void *, std::uint64_t) = nullptr;
};

template <typename T>
T *XTreeArray::getPointerAt(std::uint64_t index) const
{
    if constexpr (std::is_base_of_v<XObject, T>) {
        if (std::is_same_v<T, XLink> ? !hasElementType(XTypeName<XLink>::name()) : m_category != TREE) {
            logWrongType(m_type, XTypeName<T>::name());
            return nullptr;
        }
        if (index >= m_count || !m_array) {
            logOutOfRange(index, m_count);
            return nullptr;
        }
        return dynamic_cast<T *>(elementObject(index));
    } else {
        if (!hasElementType(XTypeName<T>::name())) {
            logWrongType(m_type, XTypeName<T>::name());
            return nullptr;
        }
        if (index >= m_count || !m_array) {
            logOutOfRange(index, m_count);
            return nullptr;
        }
        return &static_cast<T *>(m_array)[index];
    }
}

template <typename T>
const T &XTreeArray::get(std::uint64_t index) const
{
    static const T empty{};
    if (!m_array || index >= m_count)
        return empty;
    if constexpr (std::is_base_of_v<XObject, T>) {
        const T *p = dynamic_cast<const T *>(elementObject(index));
        return p ? *p : empty;
    } else {
        if (!hasElementType(XTypeName<T>::name()))
            return empty;
        return static_cast<const T *>(m_array)[index];
    }
}

} // namespace qel
