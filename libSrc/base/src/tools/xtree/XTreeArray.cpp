#include "qel/XTreeArray.h"

#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XTree.h"

namespace qel {

XTreeArray::XTreeArray()
{
    if (is_debug())
        logTest("XTreeArray::XTreeArray");
}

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
    _deleteContents();
    takeOver(other);
    return *this;
}

XTreeArray::~XTreeArray() { _deleteContents(); }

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
    if (!m_at || !m_array || index >= m_count)
        return nullptr;
    return m_at(m_array, index);
}

void XTreeArray::setParentToChildren()
{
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

} // namespace qel
