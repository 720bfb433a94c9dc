/*
 * Holds an untyped pointer together with a deleter and frees it through kill; the detail helpers
 * log the demangled type name of what is destroyed, and flagDebug switches this class's trace
 * lines on for every instance.
 */
#include "qel/XDestructor.h"

#include "qel/Logger.h"
#include "qel/Platform.h"
#include "qel/XError.h"

namespace qel {

XAtomic<bool> XDestructor::flagDebug(false);

namespace detail {

QString destructorTypeName(const std::type_info &type) { return deMangle(type.name()); }

void destructorTrace(bool array, const QString &typeName)
{
    if (array)
        logTestIndented(0, "...destroy Array of type '$'", typeName);
    else
        logTestIndented(0, "...destroy Object of type '$'", typeName);
}

} // namespace detail

XDestructor::~XDestructor()
{
    if (flagDebug)
        logDebugIndented(4, "XDestructor::~XDestructor");
}

void XDestructor::kill()
{
    if (!m_p) {
        if (flagDebug)
            logDebugIndented(4, "XDestructor::kill, p == nullptr");
        return;
    }
    if (flagDebug)
        logDebugIndented(4, "XDestructor::kill, call destroy()");
    // Only the typed constructor sets memory, and it always sets a deleter.
    QEL_ASSERT(m_deleter != nullptr);
    // m_p is cleared before the deleter runs, so a second kill, including one reached from inside
    // the deleter, finds nullptr and returns.
    void *p = m_p;
    m_p = nullptr;
    m_deleter(p);
}

} // namespace qel
