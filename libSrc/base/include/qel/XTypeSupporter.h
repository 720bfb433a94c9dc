#pragma once

// Knows what the type names of a typed value tree mean: it writes and reads
// every value and array in the binary stream and gives the text forms of
// simple values and arrays. The standard supporter ("Standard", basicTypes())
// knows the 26 simple types, "XTree", "XTreeArray" and "XLink". A module with
// tree types of its own derives a supporter that registers their names as
// tree types (_addType with index 1) and overrides readTree, readTreeArray and
// writeTree, calling the standard operation first; a stream it wrote can only
// be read by a supporter that knows the same tree types.
//
// Supporters are filled at construction and only read afterwards: any thread
// may use them.

#include "qel/BaseExport.h"
#include "qel/NameAble.h"
#include "qel/XTypeSet.h"

#include <QString>

#include <cstdint>

namespace qel {

class XDataStream;
class XTreeArray;
class XVal;

class BASE_EXPORT XTypeSupporter : public NameAble
{
public:
    XTypeSupporter();
    XTypeSupporter(const XTypeSupporter &other);
    XTypeSupporter &operator=(const XTypeSupporter &other);
    ~XTypeSupporter() override;

    // The process-wide standard supporter, made on first use.
    static const XTypeSupporter &basicTypes();

    bool hasType(const QString &name) const { return m_typeSet.contains(name); }
    bool isSimpleType(const QString &name) const { return m_typeSet.isTypeSimple(name); }
    bool isTreeType(const QString &name) const { return m_typeSet.isTypeTree(name); }
    bool isArrayType(const QString &name) const { return m_typeSet.isTypeArray(name); }
    bool isLink(const QString &name) const { return m_typeSet.isTypeLink(name); }
    void showKnownTypes(unsigned indentation) const { m_typeSet.showTypes(indentation); }

    // True when a type has simple-value functions (one of the 26 names).
    static bool isRegistered(const QString &name);
    // The shared text of a standard type name given as UTF-8 bytes; null
    // for other bytes.
    static const QString *knownTypeName(const char *bytes, int size);
    // The category byte a value of this type name is read as (SIMPLE, TREE,
    // LINK, ARRAY), or 0 when this supporter cannot read it.
    std::uint8_t expectedCategory(const QString &type) const;
    // True when writeVal can write the value whole: it has data and a type
    // this supporter writes (arrays: a known element type, or none and no
    // elements).
    bool canWrite(const XVal &value) const;

    virtual QString arrayAsString(const XTreeArray &array) const;
    virtual bool showArray(const XTreeArray &array, unsigned indentation) const;
    virtual QString toString(const XTreeArray &array) const;
    // The supporter's own name text stays callable beside the array form.
    using NameAble::toString;

protected:
    virtual bool writeVal(XDataStream &stream, const XVal &value) const;
    virtual bool readVal(XDataStream &stream, const QString &type, XVal &value) const;
    virtual bool readTreeArray(XDataStream &stream, const QString &elementType, XVal &value,
                               std::uint32_t count) const;
    virtual QString val_simpleType_as_String(const XVal &value) const;
    virtual bool writeArray(XDataStream &stream, const XTreeArray &array) const;
    virtual bool readArray(XDataStream &stream, const QString &elementType, std::uint64_t count,
                           XVal &value) const;
    virtual bool writeTree(XDataStream &stream, const XVal &value) const;
    virtual bool readTree(XDataStream &stream, XVal &value, const QString &type) const;

    // Registers a type name in this supporter's type set (0 simple, 1 tree,
    // 2 array); for the constructors of derived supporters.
    bool _addType(const QString &name, int categoryIndex) { return m_typeSet._addType(name, categoryIndex); }
    XTypeSet &typeSet() { return m_typeSet; }
    const XTypeSet &typeSet() const { return m_typeSet; }

private:
    friend class XDataStream;
    friend class XVal;

    XTypeSet m_typeSet;
};

} // namespace qel
