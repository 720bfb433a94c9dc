/*
 * Base of the value tree's objects. Each keeps flags and a parent pointer, and walks the parent
 * chain for its root, depth and path. Subclasses name children through keyOf and find them through
 * getTree and objectByKey; here those give nothing. Copying also copies the parent pointer.
 * _swapObject exchanges flags and parent, as XLink's move does.
 */
#include "qel/XObject.h"

#include "qel/Logger.h"
#include "qel/StringTools.h"
#include "qel/XError.h"
#include "qel/XTypeName.h"

#include <QStringList>
#include <QTextStream>

#include <utility>

namespace qel {

const QString &XTypeName<XObject>::name() { return XObject::str_XObject; }

XObject::XObject() = default;

XObject::XObject(const XObject &other)
    : m_flags(other.m_flags)
    , m_parent(other.m_parent)
{
}

XObject &XObject::operator=(const XObject &other)
{
    m_flags = other.m_flags;
    m_parent = other.m_parent;
    return *this;
}

XObject::~XObject() = default;

XTree *XObject::getTree(const QString &) { return nullptr; }

XObject *XObject::objectByKey(const QString &) { return nullptr; }

QString XObject::keyOf(const XObject *) const { return QString(); }

QString XObject::path() const
{
    // Collected child to root, then joined root first.
    QStringList keys;
    const XObject *child = this;
    // Example: B sits under key b in A, and A under key a in root R. keys becomes b, a and the
    // result is "/a/b"; a root gives empty text.
    for (const XObject *p = m_parent; p; p = p->m_parent) {
        keys.append(p->keyOf(child));
        child = p;
    }
    QString result;
    for (int i = keys.size() - 1; i >= 0; --i) {
        result += QLatin1Char('/');
        result += keys.at(i);
    }
    return result;
}

void XObject::_swapObject(XObject &other)
{
    const std::uint32_t mine = m_flags.flags();
    m_flags.set_flags_quiet(other.m_flags.flags());
    other.m_flags.set_flags_quiet(mine);
    std::swap(m_parent, other.m_parent);
}

void XObject::setParent(XObject *parent)
{
    QEL_CHECK_NULL(parent);
    m_parent = parent;
}

XObject *XObject::rootObject() const
{
    const XObject *o = this;
    while (o->m_parent)
        o = o->m_parent;
    return const_cast<XObject *>(o);
}

int XObject::level() const
{
    // A root is level 0 and its children are level 1.
    int n = 0;
    for (const XObject *p = m_parent; p; p = p->m_parent)
        ++n;
    return n;
}

bool XObject::hasSameRoot(const XObject *pOther) const
{
    QEL_CHECK_NULL(pOther);
    // The object itself counts as sharing its root, with a warning.
    if (pOther == this) {
        logWarn("XObject::hasSameRoot, SAME object");
        return true;
    }
    return rootObject() == pOther->rootObject();
}

void XObject::show(const XTypeSupporter &, unsigned indent, const QString &, bool, int) const
{
    logDebugIndented(indent, "$", str_XObject);
}

void XObject::toStream(QTextStream &stream, const XTypeSupporter &, unsigned indent, const QString &, bool,
                       int) const
{
    stream << xspace(indent) << str_XObject << '\n';
}

} // namespace qel
