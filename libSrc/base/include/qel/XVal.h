#pragma once

// One value of a typed value tree: a type name, a category and the data it
// owns (a simple object, a tree, an array or a link). The value frees its data
// once, through the deleter chosen when the data was made. Values move and
// never copy; a deep copy goes through the binary form.

#include "qel/BaseExport.h"
#include "qel/XDestructor.h"
#include "qel/XLink.h"
#include "qel/XObject.h"
#include "qel/XTreeArray.h"
#include "qel/XTypeName.h"

#include <QString>

#include <cstdint>
#include <typeinfo>
#include <type_traits>
#include <utility>

namespace qel {

class XTree;
class XTypeSupporter;

class BASE_EXPORT XVal
{
public:
    XVal();
    XVal(XVal &&other) noexcept;
    XVal &operator=(XVal &&other) noexcept;
    XVal(const XVal &) = delete;
    XVal &operator=(const XVal &) = delete;
    virtual ~XVal();

    const QString &getType() const { return m_type; }
    void setType(const QString &type) { m_type = type; }
    std::uint8_t getCategory() const { return m_category; }
    void setCategory(std::uint8_t category) { m_category = category; }
    bool isType(const QString &type) const { return m_type == type; }
    bool isSimpleType() const { return m_category == XObject::SIMPLE; }
    bool isTree() const { return m_category == XObject::TREE; }
    bool isArray() const { return m_category == XObject::ARRAY; }
    bool isLink() const { return m_category == XObject::LINK; }

    bool hasData() const { return m_data != nullptr; }
    void *data() const { return m_data; }
    // The tree, array or link the value holds; null for simple values.
    XObject *object() const { return m_category == XObject::SIMPLE ? nullptr : static_cast<XObject *>(m_data); }
    // A null pointer is a fatal internal error.
    bool isSamePointer(const void *pMem) const;

    // The first 32-bit word of the data (ERROR line and 0 without data).
    std::uint32_t countElements() const;
    void setCountElements(std::uint32_t count);

    // Frees the data; type name and category stay.
    void destroyData();
    // Takes over data made for the destructor; the previous data is freed first.
    void _setData(void *data, const XDestructor &destructor, const QString &type);

    // Holds a copy of one simple value (type name from the registry, SIMPLE).
    template <typename T>
    void setObject(const T &value)
    {
        static_assert(HasXTypeName<T>::value, "not a registered simple type");
        T *p = new T(value);
        _setData(p, XDestructor(p, false), XTypeName<T>::name());
        m_category = XObject::SIMPLE;
    }

    // Moves an object (text, tree, array, link) into a new heap object owned
    // by the value; isArray chooses the array deleter. Trees, arrays and links
    // set their category, everything else is SIMPLE.
    template <typename T>
    void setValMove(T &&object, bool isArray)
    {
        using U = std::decay_t<T>;
        if (flagDebug && m_data)
            logReplace();
        U *p = new U(std::move(object));
        if constexpr (std::is_base_of_v<XObject, U>)
            _setData(static_cast<XObject *>(p), XDestructor(p, isArray), typeNameOf(*p));
        else if constexpr (HasXTypeName<U>::value)
            _setData(p, XDestructor(p, isArray), XTypeName<U>::name());
        else
            _setData(p, XDestructor(p, isArray), detail::destructorTypeName(typeid(U)));
        m_category = categoryOf<U>();
    }

    // Holds a new array of count default elements of T (element type from the
    // registry, or the tree class's own type name) and returns it.
    template <typename T>
    XTreeArray &createArray(std::uint64_t count)
    {
        XTreeArray array;
        T *block = count ? new T[count]() : nullptr;
        QString elementType;
        if constexpr (std::is_base_of_v<XObject, T>) {
            static const T prototype;
            elementType = typeNameOf(prototype);
        } else {
            elementType = XTypeName<T>::name();
        }
        array.adopt(block, count, elementType);
        setValMove(std::move(array), false);
        return *static_cast<XTreeArray *>(object());
    }

    // The data as T when the value has data of T's type; null otherwise.
    template <typename T>
    T *getPointer() const;

    static void setDebug(bool on) { flagDebug = on; }
    static bool isDebug() { return flagDebug; }
    static bool flagDebug;

    // "SIMPLE", "TREE", "ARRAY", "LINK" or "UNKNOWN-CATEGORY".
    static QString categoryToString(std::uint8_t category);

    // "type, text": the supporter's text of a simple value or an array;
    // "pVal == nullptr" without data.
    QString toStringExtended(const XTypeSupporter &supporter) const;
    // The same with the standard supporter.
    QString toString() const;
    // Lists a tree or an array value as log lines; other values list nothing.
    void showExtended(unsigned indent, const XTypeSupporter &supporter) const;

private:
    template <typename U>
    static constexpr std::uint8_t categoryOf()
    {
        if constexpr (std::is_base_of_v<XTreeArray, U>)
            return XObject::ARRAY;
        else if constexpr (std::is_base_of_v<XLink, U>)
            return XObject::LINK;
        else if constexpr (std::is_base_of_v<XObject, U>)
            return XObject::TREE;
        else
            return XObject::SIMPLE;
    }
    template <typename U>
    static QString typeNameOf(const U &object)
    {
        if constexpr (std::is_base_of_v<XTreeArray, U> || std::is_base_of_v<XLink, U>)
            return XTypeName<U>::name();
        else
            return object.getTypeAsString();
    }
    static void logReplace();

    QString m_type;
    void *m_data = nullptr;
    XDestructor m_destructor;
    std::uint8_t m_category = XObject::SIMPLE;
};

template <typename T>
T *XVal::getPointer() const
{
    if (!m_data)
        return nullptr;
    if constexpr (std::is_base_of_v<XObject, T>) {
        if (m_category == XObject::SIMPLE)
            return nullptr;
        return dynamic_cast<T *>(static_cast<XObject *>(m_data));
    } else {
        if (m_category != XObject::SIMPLE || m_type != XTypeName<T>::name())
            return nullptr;
        return static_cast<T *>(m_data);
    }
}

} // namespace qel
