#pragma once

// The registry of type names of the typed value tree: every name a type
// supporter knows, sorted into simple, tree and array names, plus the
// standard names as constants. Filled while its supporter is constructed and
// only read afterwards, so it may be read from any thread.

#include "qel/BaseExport.h"

#include <QString>

#include <set>

namespace qel {

class BASE_EXPORT XTypeSet
{
public:
    // Indexes of the three name sets; links have no set of their own.
    enum : int { CATEGORY_SIMPLE = 0, CATEGORY_TREE = 1, CATEGORY_ARRAY = 2 };

    // The 26 simple names, one tree name and one array name.
    XTypeSet();
    XTypeSet(const XTypeSet &other);
    XTypeSet(XTypeSet &&other) noexcept;
    XTypeSet &operator=(const XTypeSet &other);
    XTypeSet &operator=(XTypeSet &&other) noexcept;
    virtual ~XTypeSet();

    // In any of the three sets ("XLink" is in none).
    bool contains(const QString &name) const;
    bool isTypeSimple(const QString &name) const { return m_simple.count(name) != 0; }
    bool isTypeTree(const QString &name) const { return m_tree.count(name) != 0; }
    bool isTypeArray(const QString &name) const { return m_array.count(name) != 0; }
    bool isTypeLink(const QString &name) const { return name == str_XLink; }

    // Logs the three sets at DEBUG level.
    void showTypes(unsigned indentation) const;

    static const QString str_bool;
    static const QString str_int8;
    static const QString str_uint8;
    static const QString str_int16;
    static const QString str_uint16;
    static const QString str_int32;
    static const QString str_uint32;
    static const QString str_int64;
    static const QString str_uint64;
    static const QString str_float;
    static const QString str_double;
    static const QString str_Vector2;
    static const QString str_Vector3;
    static const QString str_Vector4;
    static const QString str_Matrix2;
    static const QString str_Matrix3;
    static const QString str_Matrix4;
    static const QString str_QString;
    static const QString str_XTree;
    static const QString str_XTreeArray;
    static const QString str_XLink;
    static const QString str_QPoint;
    static const QString str_QPointF;
    static const QString str_QSize;
    static const QString str_QSizeF;
    static const QString str_QRect;
    static const QString str_QRectF;
    static const QString str_QMargins;
    static const QString str_QMarginsF;

protected:
    friend class XTypeSupporter;

    // Adds a name to the set of a category index (0, 1 or 2). A name already
    // in that set is refused with three console lines and false.
    bool _addType(const QString &name, int categoryIndex);

private:
    void bindSets();

    std::set<QString> m_simple;
    std::set<QString> m_tree;
    std::set<QString> m_array;
    std::set<QString> *m_sets[3] = {nullptr, nullptr, nullptr};
};

} // namespace qel
