/*
 * Typed access to an XTree's key-to-value map m_map: reads with a default, references and pointers
 * with type checks, lookup along a slash path, collection of every value of a type through nested
 * trees and arrays, and moving a subtree in under a key. A lookup that misses or finds another
 * type never throws. It returns the default, a shared default object or null, and logs; most
 * messages appear only when isDebug() is on. The non-const get and pointerFromPath delegate to the
 * const get and getPointer, so the type rules live in those two.
 */
#pragma once

// Template members of qel::XTree; included at the end of qel/XTree.h.

#include "qel/Logger.h"

#include <QStringList>

#include <type_traits>
#include <utility>

namespace qel {

namespace detail {
// The path split at "/", each "/" a token of its own, no empty tokens.
BASE_EXPORT QStringList splitTreePath(const QString &path);
// A decimal index, or false when the key is empty or not a number.
BASE_EXPORT bool treeIndexOf(const QString &key, std::uint64_t &index);

// A registered XTypeName gives the name when HasXTypeName holds; otherwise the name is derived
// from typeid through destructorTypeName.
template <typename T>
QString typeNameForLog()
{
    if constexpr (HasXTypeName<T>::value)
        return XTypeName<T>::name();
    else
        return destructorTypeName(typeid(T));
}
template <typename T, typename = void>
struct HasFlagToString : std::false_type
{
};
// True when toString(false) can be called on a const T; otherwise the void_t argument fails
// quietly and the primary false template is used.
template <typename T>
struct HasFlagToString<T, std::void_t<decltype(std::declval<const T &>().toString(false))>> : std::true_type
{
};

// The text of a default value in log lines.
template <typename T>
QString defaultText(const T &value)
{
    // toString(false) is used only when T has it and HasToStringMember is false; every other type
    // is formatted through xformat.
    if constexpr (HasFlagToString<T>::value && !HasToStringMember<T>::value)
        return value.toString(false);
    else
        return xformat("$", value);
}
} // namespace detail

template <typename T>
T XTree::get(const QString &key, const T &tDefault)
{
    if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, bool>) {
        // Texts and flags are looked up without inserting.
        return static_cast<const XTree *>(this)->get<T>(key, tDefault);
    } else {
        bool found = false;
        // A key that getVal reports as missing returns the default here, before the const lookup
        // is reached.
        getVal(key, &found);
        if (!found) {
            if (isDebug())
                logDebug("XTree::get<$>, '$' not found, return default object:'$'", detail::typeNameForLog<T>(), key,
                         detail::defaultText(tDefault));
            return tDefault;
        }
        return static_cast<const XTree *>(this)->get<T>(key, tDefault);
    }
}

template <typename T>
T XTree::get(const QString &key, const T &tDefault) const
{
    const char *head = "XTree::get<$>";
    if constexpr (std::is_same_v<T, QString>)
        head = "XTree::get<QString> - specialized,";
    else if constexpr (std::is_same_v<T, bool>)
        head = "XTree::get<bool> - specialized";
    const auto it = m_map.find(key);
    if (it == m_map.end()) {
        if (isDebug())
            logDebug("$, '$' not found, return default object:'$'", xformat(head, detail::typeNameForLog<T>()), key,
                     detail::defaultText(tDefault));
        return tDefault;
    }
    const XVal &v = it->second;
    // A stored array or tree never converts to T, whatever T is, so the default comes back.
    if (v.isArray() || v.isTree()) {
        if (isDebug())
            logWarn("$, object is $, return tDefault", xformat(head, detail::typeNameForLog<T>()),
                    v.isArray() ? "Array" : "Tree");
        return tDefault;
    }
    // getPointer<T> on the value is null when it holds another type. A mismatch for a non-bool T
    // is logged without the isDebug check.
    const T *p = v.getPointer<T>();
    if (!p) {
        if constexpr (std::is_same_v<T, bool>) {
            if (isDebug())
                logWarn("XTree::get<bool> - specialized, but type is <$>", v.getType());
        } else {
            logDebug("XTree::get<$>, '$' holds <$>, return default", detail::typeNameForLog<T>(), key, v.getType());
        }
        return tDefault;
    }
    // Returned by value, so the caller gets a copy of the stored value.
    return *p;
}

template <typename T>
T &XTree::getRef(const QString &key, bool &found)
{
    // One static object per T, shared by every tree and every call. T must be
    // default-constructible, and anything written through a reference returned on a miss is seen
    // by every later miss.
    static T defaultObject;
    const auto it = m_map.find(key);
    if (it == m_map.end()) {
        found = false;
        if (isDebug())
            logError("XTree::getRef, '$' not found - return default object", key);
        return defaultObject;
    }
    T *p = it->second.template getPointer<T>();
    if (!p) {
        found = false;
        logDebug("XTree::getRef<$>, '$' holds <$>, return default object", detail::typeNameForLog<T>(), key,
                 it->second.getType());
        return defaultObject;
    }
    // found is set on every path, so the caller need not initialise it.
    found = true;
    return *p;
}

template <typename T>
T *XTree::getPointer(const QString &key) const
{
    const auto it = m_map.find(key);
    if (it == m_map.end()) {
        if (isDebug())
            logDebug("XTree::getPointer, key:'$',not found !", key);
        return nullptr;
    }
    const XVal &v = it->second;
    const QString want = detail::typeNameForLog<T>();
    if (isDebug())
        logDebug("XTree::getPointer<$>, key:'$', found, type <$>", want, key, v.getType());
    // Links and arrays are refused before the generic cast: a link is returned only for T = XLink,
    // an array only for XTreeArray or XObject.
    if (v.isType(XLink::str_XLink) && !std::is_same_v<T, XLink>) {
        logWarn("XTree::getPointer, 1-WRONG TYPE, key:'$', type:'$', want type:'$',", key, v.getType(), want);
        return nullptr;
    }
    if (v.isType(XTreeArray::str_XTreeArray) && !std::is_same_v<T, XTreeArray> && !std::is_same_v<T, XObject>) {
        logWarn("XTree::getPointer, 2-WRONG TYPE, key:'$', type:'$', want type:'$',", key, v.getType(), want);
        return nullptr;
    }
    T *p = v.getPointer<T>();
    if (!p)
        logDebug("XTree::getPointer<$>, key:'$' holds <$>", want, key, v.getType());
    return p;
}

template <typename T>
T *XTree::pointerFromPath(const QString &path)
{
    if (isDebug())
        logDebug("XTree::pointerFromPath<$>, q: '$'", detail::typeNameForLog<T>(), path);
    // For example, "/a/b" gives "/", "a", "/", "b": the leading "/" moves to the root, "a" is
    // looked up with objectByKey, the inner "/" is skipped, and "b" is read from tree a with
    // getPointer<T>. An empty path yields no tokens and returns null.
    const QStringList tokens = detail::splitTreePath(path);
    XObject *current = this;
    for (int i = 0; i < tokens.size(); ++i) {
        const QString &token = tokens.at(i);
        const bool last = i == tokens.size() - 1;
        if (token == QLatin1String("/")) {
            // Only a leading "/" changes the object; later ones are separators. A trailing "/" or
            // ".." returns the object reached so far, cast to T.
            if (i == 0)
                current = current->rootObject();
            if (last)
                return dynamic_cast<T *>(current);
            continue;
        }
        if (token == QLatin1String("..")) {
            current = current->parent();
            if (!current)
                return nullptr;
            if (last)
                return dynamic_cast<T *>(current);
            continue;
        }
        if (!last) {
            current = current->objectByKey(token);
            if (!current)
                return nullptr;
            continue;
        }
        // On a tree, the last key goes through getPointer with its link and array checks. Any
        // other object resolves it with resolveLast, and a failed cast gives null.
        if (auto *tree = dynamic_cast<XTree *>(current))
            return tree->getPointer<T>(token);
        bool handled = false;
        XObject *element = resolveLast(current, token, handled);
        if (!handled)
            logDebug("LAST TOKEN, PROBLEMS !");
        return dynamic_cast<T *>(element);
    }
    return nullptr;
}

template <typename T>
std::vector<T *> XTree::get_by_type_impl(bool recursive, bool includeArrayElements, bool withLog)
{
    const QString name = detail::typeNameForLog<T>();
    if (withLog)
        logDebug("XTree::get_by_type <$> recursive:$, includeArrayElements:$", name, recursive, includeArrayElements);
    std::vector<T *> out;
    collect<T>(out, recursive, includeArrayElements);
    if (withLog)
        logDebug("XTree::get_by_type <$> recursive:$, includeArrayElements:$, Objects:$", name, recursive,
                 includeArrayElements, out.size());
    return out;
}

template <typename T>
void XTree::collect(std::vector<T *> &out, bool recursive, bool includeArrayElements)
{
    // Results follow m_map's iteration order, depth first: an entry's own value comes before
    // anything found beneath it.
    for (auto &entry : m_map) {
        XVal &v = entry.second;
        if (!v.hasData())
            continue;
        // Any value whose held type is T is taken, including an array value itself when T matches
        // it.
        if (T *p = v.getPointer<T>())
            out.push_back(p);
        if (v.isArray()) {
            auto *array = static_cast<XTreeArray *>(v.object());
            if (includeArrayElements && array->getArray()) {
                // XObject-derived elements are matched by the array's type name and then cast one
                // by one. Other element types are taken as contiguous T storage from getArray(),
                // so the type name must match exactly.
                if constexpr (std::is_base_of_v<XObject, T>) {
                    if (array->type() == detail::typeNameForLog<T>())
                        for (std::uint64_t i = 0; i < array->size(); ++i)
                            if (T *p = dynamic_cast<T *>(array->elementObject(i)))
                                out.push_back(p);
                } else {
                    if (array->type() == XTypeName<T>::name())
                        for (std::uint64_t i = 0; i < array->size(); ++i)
                            out.push_back(&static_cast<T *>(array->getArray())[i]);
                }
            }
            // Recursion into array elements happens only for arrays of trees, and independently of
            // includeArrayElements.
            if (recursive && array->isCategoryTree())
                for (std::uint64_t i = 0; i < array->size(); ++i)
                    if (auto *tree = dynamic_cast<XTree *>(array->elementObject(i)))
                        tree->collect<T>(out, recursive, includeArrayElements);
        } else if (recursive && v.isTree()) {
            static_cast<XTree *>(v.object())->collect<T>(out, recursive, includeArrayElements);
        }
    }
}

template <typename T>
T *XTree::moveTree(const QString &key, T &&tree)
{
    using U = std::decay_t<T>;
    static_assert(std::is_base_of_v<XTree, U>, "moveTree takes trees");
    // operator[] creates the entry when the key is new and otherwise reuses the existing value for
    // setValMove.
    XVal &v = m_map[key];
    v.setValMove(std::move(tree), false);
    // The pointer refers to the tree held in the map, not the moved-from argument; parent links
    // are set on it so that ".." paths from it reach this tree.
    auto *stored = static_cast<U *>(static_cast<XTree *>(v.object()));
    if (isDebug())
        logDebug("XTree::moveTree, type: <$>", v.getType());
    stored->setParent(this);
    stored->set_parent_recursive();
    return stored;
}

} // namespace qel
