#pragma once

// Frees memory known only by an untyped pointer with the type it was made
// for. A copy refers to the same memory: only one record may kill() it, the
// other is emptied with setNull() or simply destroyed. Destroying a record
// never frees; the owner calls kill() when the memory is to go.

#include "qel/BaseExport.h"
#include "qel/XAtomic.h"

#include <QString>

#include <typeinfo>

namespace qel {

namespace detail {
// The demangled name of a type, for trace lines.
BASE_EXPORT QString destructorTypeName(const std::type_info &type);
BASE_EXPORT void destructorTrace(bool array, const QString &typeName);
} // namespace detail

// The name the trace lines give a type; the typed value tree specialises it
// with the names of its type registry.
template <typename T>
struct XDestructorTypeName
{
    static QString name() { return detail::destructorTypeName(typeid(T)); }
};

class BASE_EXPORT XDestructor
{
public:
    // Turns on the trace lines of kill(), the destructor and the deleters.
    static XAtomic<bool> flagDebug;

    XDestructor() = default;

    template <typename T>
    XDestructor(T *p, bool isArray)
        : m_p(const_cast<void *>(static_cast<const void *>(p)))
        , m_deleter(isArray ? &destroyArray<T> : &destroyOne<T>)
    {
    }

    XDestructor(const XDestructor &) = default;
    XDestructor &operator=(const XDestructor &) = default;
    ~XDestructor();

    // Frees the memory once and forgets it; does nothing when none is held.
    void kill();
    // Forgets the memory without freeing it.
    void setNull() { m_p = nullptr; }

    void *get() const { return m_p; }
    bool isNull() const { return m_p == nullptr; }

private:
    using Deleter = void (*)(void *);

    template <typename T>
    static void destroyOne(void *p)
    {
        if (!p)
            return;
        if (flagDebug)
            detail::destructorTrace(false, XDestructorTypeName<T>::name());
        delete static_cast<T *>(p);
    }

    template <typename T>
    static void destroyArray(void *p)
    {
        if (!p)
            return;
        if (flagDebug)
            detail::destructorTrace(true, XDestructorTypeName<T>::name());
        delete[] static_cast<T *>(p);
    }

    void *m_p = nullptr;
    Deleter m_deleter = nullptr;
};

} // namespace qel
