#pragma once

// Base of the objects inside a typed value tree (trees, arrays, links): a
// flag word and the enclosing object. Objects know their place only through
// the parent pointer, which the owner sets (set_parent_recursive); the
// parent is never owned.

#include "qel/AtomicBits.h"
#include "qel/BaseExport.h"
#include "qel/XAtomic.h"

#include <QString>

#include <cstdint>

class QTextStream;

namespace qel {

class XTree;
class XTypeSupporter;

class BASE_EXPORT XObject
{
public:
    // Category bytes of values and objects.
    enum : std::uint8_t { SIMPLE = 1, TREE = 2, ARRAY = 3, LINK = 4 };

    static const QString str_XObject;

    XObject();
    XObject(const XObject &other);
    XObject &operator=(const XObject &other);
    virtual ~XObject();

    virtual QString toString() const { return str_XObject; }
    virtual std::uint8_t category() const { return SIMPLE; }
    // The nested tree of a key; null here.
    virtual XTree *getTree(const QString &key);
    // The tree, array or link object of a key; null here.
    virtual XObject *objectByKey(const QString &key);
    // The key under which this object holds the child; empty here.
    virtual QString keyOf(const XObject *child) const;
    // "/key/key..." from the root down to this object; empty for a root.
    virtual QString path() const;
    // The text listing of the object: DEBUG log lines at the indentation, or
    // lines into a stream. The label is the object's key (may be empty),
    // throughLink marks an object reached through a link, an index of 0 or
    // more is tagged "[007] ". Here one line "XObject".
    virtual void show(const XTypeSupporter &supporter, unsigned indent, const QString &label, bool throughLink,
                      int index) const;
    virtual void toStream(QTextStream &stream, const XTypeSupporter &supporter, unsigned indent,
                          const QString &label, bool throughLink, int index) const;

    void _swapObject(XObject &other);

    XObject *parent() const { return m_parent; }
    // A null parent is a fatal internal error.
    void setParent(XObject *parent);
    XObject *rootObject() const;
    bool isRoot() const { return m_parent == nullptr; }
    int level() const;
    // A null other object is a fatal internal error.
    bool hasSameRoot(const XObject *other) const;

    AtomicBits &flags() { return m_flags; }

    static void set_debug(bool on) { atomicFlagDebug = on; }
    static bool is_debug() { return atomicFlagDebug; }
    static XAtomic<bool> atomicFlagDebug;

protected:
    // Sets a parent that may be null (moves hand a root's missing parent on).
    void setParentUnchecked(XObject *parent) { m_parent = parent; }

private:
    AtomicBits m_flags;
    XObject *m_parent = nullptr;
};

} // namespace qel
