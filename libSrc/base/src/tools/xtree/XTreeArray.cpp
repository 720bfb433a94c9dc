/*
 * XTreeArray holds a block of m_count elements together with a destructor that frees the block and
 * an accessor m_at that returns element objects. Its category (SIMPLE, TREE or LINK) decides
 * whether the elements are XObjects whose parents must point at the array. Moves hand the block
 * over so that exactly one array frees it, and then re-parent the elements. The listing methods
 * print a header, and for tree arrays they also print each element.
 */
#include "qel/XTreeArray.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/StringTools.h"
#include "qel/XError.h"
#include "qel/XTree.h"
#include "qel/XTypeSupporter.h"
#include "qel/XVal.h"

#include <QTextStream>

#include <algorithm>

namespace qel {

XTreeArray::XTreeArray()
{
    if (is_debug())
        logTest("XTreeArray::XTreeArray");
}

// Starts empty and takes over other's block.
XTreeArray::XTreeArray(XTreeArray &&other) noexcept
{
    if (is_debug())
        logTest("XTreeArray::XTreeArray, MOVE");
    takeOver(other);
}

XTreeArray &XTreeArray::operator=(XTreeArray &&other) noexcept
{
    if (this == &other)
        return *this;
    if (is_debug())
        logTest("XTreeArray::operator=, MOVE");
    // The own block is freed first, because takeOver overwrites the block pointers without freeing
    // them.
    _deleteContents();
    takeOver(other);
    return *this;
}

XTreeArray::~XTreeArray() { _deleteContents(); }

// Type and category are swapped. The block, destructor, count and accessor are copied and then
// cleared in other, so other's destructor frees nothing. Elements are then re-pointed at this.
void XTreeArray::takeOver(XTreeArray &other)
{
    _swapObject(other);
    std::swap(m_type, other.m_type);
    std::swap(m_category, other.m_category);
    m_array = other.m_array;
    m_destructor = other.m_destructor;
    m_count = other.m_count;
    m_at = other.m_at;
    other.m_array = nullptr;
    other.m_destructor.setNull();
    other.m_count = 0;
    other.m_at = nullptr;
    setParentToChildren();
}

void XTreeArray::_deleteContents()
{
    if (is_debug())
        logTest("XTreeArray::_deleteContents");
    // When either the block or the destructor is missing, nothing is freed and both are reset.
    // kill runs only when both are present.
    if (!m_array || m_destructor.isNull()) {
        if (is_debug()) {
            if (!m_destructor.isNull())
                logTest("XTreeArray::destruct != nullptr");
            if (m_array)
                logTest("XTreeArray::ar != nullptr");
        }
        m_array = nullptr;
        m_destructor.setNull();
        return;
    }
    if (is_debug())
        logTest("XTreeArray::_deleteContents, delete []array");
    m_destructor.kill();
    m_array = nullptr;
}

XObject *XTreeArray::elementObject(std::uint64_t index) const
{
    // Returns null when there is no accessor, no block, or index >= m_count, so callers can loop
    // up to m_count without checks of their own.
    if (!m_at || !m_array || index >= m_count)
        return nullptr;
    return m_at(m_array, index);
}

void XTreeArray::setParentToChildren()
{
    // Only TREE and LINK arrays hold elements that have parents. Tree elements recurse into their
    // own entries, while link elements only get the array as parent.
    if (m_category != TREE && m_category != LINK)
        return;
    if (m_count > 0 && !m_array) {
        // A count without a block is a broken invariant.
        XObject *ar = nullptr;
        QEL_CHECK_NULL(ar);
    }
    for (std::uint64_t i = 0; i < m_count; ++i) {
        XObject *element = elementObject(i);
        if (!element)
            continue;
        element->setParent(this);
        if (m_category == TREE)
            static_cast<XTree *>(element)->set_parent_recursive();
    }
}

XObject *XTreeArray::objectByKey(const QString &key)
{
    std::uint64_t index = 0;
    // A key that is not numeric returns nullptr without a log. For example, with 4 elements the
    // key "4" is out of range.
    if (!detail::treeIndexOf(key, index))
        return nullptr;
    if (m_category == SIMPLE) {
        logError("XTreeArray::objectByKey, wrong type <$>", m_type);
        return nullptr;
    }
    if (index >= m_count) {
        logError("XTreeArray::objectByKey, index:$ out of range 0-$", index, m_count);
        return nullptr;
    }
    if (m_category == TREE)
        return elementObject(index);
    if (m_category == LINK)
        return getPointerAt<XLink>(index);
    return nullptr;
}

// Returns the index as decimal text, such as "2", which objectByKey accepts back as the key.
QString XTreeArray::keyOf(const XObject *pChild) const
{
    QEL_CHECK_NULL(pChild);
    for (std::uint64_t i = 0; i < m_count; ++i)
        if (elementObject(i) == pChild)
            return QString::number(i);
    return QString();
}

XTree *XTreeArray::getTree(const QString &)
{
    for (int i = 0; i < 3; ++i)
        logDebug("XTreeArray::getTree, AHA");
    return nullptr;
}

void XTreeArray::logWrongType(const QString &have, const QString &want)
{
    logError("XTreeArray::getPointerAt, wrong type<$>, expected <$>", have, want);
}

void XTreeArray::logOutOfRange(std::uint64_t index, std::uint64_t count)
{
    logError("XTreeArray::getPointerAt, out of range,  index:$, size():$", index, count);
}

QString XTreeArray::toString(const XTypeSupporter &) const
{
    return xformat("XTreeArray<$>, category:$, elements:$", m_type, XVal::categoryToString(m_category), m_count);
}

// Prints type and count, such as "int32 [5]".
QString XTreeArray::toStringExtended(const XTypeSupporter &) const { return xformat("$ [$]", m_type, m_count); }

void XTreeArray::show(const XTypeSupporter &, unsigned, const QString &, bool, int) const
{
    logDebugIndented(0, "XTreeArray, type:<$>, size:$", m_type, m_count);
}

void XTreeArray::showExtended(unsigned indent, const QString &key, const XTypeSupporter &supporter) const
{
    // supporter.toString formats the element values, and format1000 groups the digits of the
    // count.
    logDebugIndented(indent, "$: $ [$], $", key, m_type, format1000(std::int64_t(m_count)), supporter.toString(*this));
}

void XTreeArray::showExtended(unsigned indent, const XTypeSupporter &supporter) const
{
    logDebugIndented(indent, "$ [$], $", m_type, format1000(std::int64_t(m_count)), supporter.toString(*this));
}

void XTreeArray::showTrees(unsigned indent, const QString &key, std::uint64_t count,
                           const XTypeSupporter &supporter) const
{
    // Each element shown gets its index tag and is indented four more.
    logDebugIndented(indent, "$: array of $ [$]", key, m_type, format1000(std::int64_t(count)));
    // A count above the array's own lists what the array holds.
    const std::uint64_t n = std::min(count, m_array ? m_count : 0);
    for (std::uint64_t i = 0; i < n; ++i) {
        if (const XObject *element = elementObject(i))
            element->show(supporter, indent + 4, QString(), false, int(i));
    }
}

void XTreeArray::toStreamTrees(QTextStream &stream, unsigned indent, const QString &key, std::uint64_t count,
                               const XTypeSupporter &supporter) const
{
    stream << xspace(indent) << key << ": array of " << m_type << " [" << format1000(std::int64_t(count)) << "]\n";
    // The same clamp as showTrees: a larger count cannot read past the block, and a missing block
    // lists nothing.
    const std::uint64_t n = std::min(count, m_array ? m_count : 0);
    for (std::uint64_t i = 0; i < n; ++i) {
        if (const XObject *element = elementObject(i))
            element->toStream(stream, supporter, indent + 4, QString(), false, int(i));
    }
}

void XTreeArray::toStream_Extended(QTextStream &stream, unsigned indent, const QString &key,
                                   const XTypeSupporter &supporter) const
{
    stream << xspace(indent) << key << ": " << m_type << " [" << format1000(std::int64_t(m_count)) << "], "
           << supporter.toString(*this) << '\n';
}

} // namespace qel
