/*
 * Keeps three sets of type names (simple value types, the tree type and the tree-array type) and
 * reaches them through m_sets, an array of pointers indexed by category. Adding and listing
 * therefore work the same way for every category. The pointers must always refer to this object's
 * own sets, which is why every constructor rebinds them once the sets are built.
 */
#include "qel/XTypeSet.h"

#include "qel/Logger.h"
#include "qel/xformat.h"

#include <utility>

namespace qel {

XTypeSet::XTypeSet()
    : m_simple{str_bool,    str_int8,    str_uint8,   str_int16,   str_uint16,  str_int32,  str_uint32,
               str_int64,   str_uint64,  str_float,   str_double,  str_Vector2, str_Vector3, str_Vector4,
               str_Matrix2, str_Matrix3, str_Matrix4, str_QPoint,  str_QPointF, str_QRect,  str_QRectF,
               str_QSize,   str_QSizeF,  str_QMargins, str_QMarginsF, str_QString}
    , m_tree{str_XTree}
    , m_array{str_XTreeArray}
{
    // m_sets is filled here so that _addType and showTypes, which index it, reach this object's
    // sets.
    bindSets();
}

XTypeSet::XTypeSet(const XTypeSet &other)
    : m_simple(other.m_simple)
    , m_tree(other.m_tree)
    , m_array(other.m_array)
{
    // Copying m_sets from other would leave pointers into other's sets; rebinding points them at
    // this object's copies.
    bindSets();
}

XTypeSet::XTypeSet(XTypeSet &&other) noexcept
    : m_simple(std::move(other.m_simple))
    , m_tree(std::move(other.m_tree))
    , m_array(std::move(other.m_array))
{
    bindSets();
}

XTypeSet &XTypeSet::operator=(const XTypeSet &other)
{
    // Only the contents are copied, because m_sets already points at this object's members and
    // stays valid.
    m_simple = other.m_simple;
    m_tree = other.m_tree;
    m_array = other.m_array;
    return *this;
}

XTypeSet &XTypeSet::operator=(XTypeSet &&other) noexcept
{
    m_simple = std::move(other.m_simple);
    m_tree = std::move(other.m_tree);
    m_array = std::move(other.m_array);
    return *this;
}

XTypeSet::~XTypeSet() = default;

void XTypeSet::bindSets()
{
    m_sets[CATEGORY_SIMPLE] = &m_simple;
    m_sets[CATEGORY_TREE] = &m_tree;
    m_sets[CATEGORY_ARRAY] = &m_array;
}

bool XTypeSet::contains(const QString &name) const
{
    return isTypeSimple(name) || isTypeTree(name) || isTypeArray(name);
}

bool XTypeSet::_addType(const QString &name, int categoryIndex)
{
    // categoryIndex indexes m_sets unchecked, so it must be one of the CATEGORY_ values; a name
    // already in the set is logged and rejected with false.
    std::set<QString> &set = *m_sets[categoryIndex];
    if (set.count(name) != 0) {
        const QString text = xformat("TypeSet::_addType,category:$, already contains '$'", categoryIndex, name);
        Logger::printToCout(text);
        Logger::printToCout(QLatin1Char(' ') + text);
        Logger::printToCout(QLatin1String("  ") + text);
        return false;
    }
    set.insert(name);
    return true;
}

void XTypeSet::showTypes(unsigned indentation) const
{
    static const char *const heads[3] = {"SIMPLE $ types", "TREE $ types", "ARRAY $ types"};
    logDebugIndented(indentation, "TypeSet");
    for (int c = 0; c < 3; ++c) {
        const std::set<QString> &set = *m_sets[c];
        logDebugIndented(indentation + 4, heads[c], set.size());
        for (const QString &name : set)
            logDebugIndented(indentation + 8, "$", name);
        // A blank line separates the categories, with none after the last one.
        if (c < 2)
            logDebugIndented(0, "");
    }
    logDebugIndented(indentation, "~TypeSet");
}

} // namespace qel
