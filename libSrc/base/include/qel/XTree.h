#pragma once

// The typed value tree: text keys in key order (UTF-16 code-unit order), each
// holding a typed value (a simple value, a nested tree, an array or a link).
// A tree owns its values, moves but never copies (a deep copy goes through
// the binary form), and is used by one thread at a time; it crosses threads
// by being moved.
//
// Lookups never fail hard: an absent key gives null, an empty value, the
// caller's default or a shared placeholder, with a log line. Keys may hold
// any text, but a key holding "/" cannot be reached by path, since paths
// split at "/".

#include "qel/BaseExport.h"
#include "qel/XByteArray.h"
#include "qel/XMem.h"
#include "qel/XRamInfo.h"
#include "qel/XLink.h"
#include "qel/XObject.h"
#include "qel/XTreeArray.h"
#include "qel/XTree_View.h"
#include "qel/XTypeName.h"
#include "qel/XVal.h"

#include <QIODevice>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

class QFileInfo;

namespace qel {

class XDataStream;
class XTypeSupporter;

class BASE_EXPORT XTree : public XObject
{
public:
    using Map = std::map<QString, XVal>;

    static const QString str_XTree;

    XTree();
    XTree(XTree &&other) noexcept;
    XTree &operator=(XTree &&other) noexcept;
    XTree(const XTree &) = delete;
    XTree &operator=(const XTree &) = delete;
    ~XTree() override;

    QString toString() const override { return getTypeAsString(); }
    std::uint8_t category() const override { return TREE; }
    XTree *getTree(const QString &key) override;
    XObject *objectByKey(const QString &key) override;
    QString keyOf(const XObject *pChild) const override;
    // The type name this tree carries in files; tree classes of a module
    // replace it.
    virtual QString getTypeAsString() const { return str_XTree; }
    // The registry's tree type name.
    virtual QString getType() const { return str_XTree; }
    // Takes over the other's entries (this tree's are freed); parents below
    // are not updated.
    virtual void _move(XTree &other);

    void _swap(XTree &other);
    bool isPureXTree() const { return getTypeAsString() == str_XTree; }

    bool isEmpty() const { return m_map.empty(); }
    bool isValid() const { return !m_map.empty(); }
    explicit operator bool() const { return !m_map.empty(); }
    // 1 when the tree has entries, else 0.
    int countChildren() const { return m_map.empty() ? 0 : 1; }
    bool containsKey(const QString &key) const { return m_map.count(key) != 0; }

    // The value of a key. An absent key is logged and gets an empty value
    // inserted (found, when given, is set to false).
    XVal &getVal(const QString &key, bool *found = nullptr);
    // As above, but never inserts: an absent key gives a shared empty value.
    const XVal &getVal(const QString &key, bool *found = nullptr) const;
    // The value of a key, inserted empty when absent, without a log line: for
    // storing, as in tree["size"].setObject(QSize(1, 2)).
    XVal &operator[](const QString &key) { return m_map[key]; }

    void setString(const QString &key, const QString &text);
    // The bytes as an "int8" array.
    void set_XByteArray(const QString &key, const XByteArray &bytes);
    XByteArray get_XByteArray(const QString &key) const;
    // The array of a key; a shared empty array (not to be changed) when the
    // key is absent or holds no array.
    const XTreeArray &get_tree_array(const QString &key) const;
    // A "bool" value; the default when absent (nothing inserted) or of
    // another type.
    bool isFlag(const QString &key, bool defaultValue) const;

    // Frees the value of a key; false when it was absent.
    bool erase(const QString &key);
    // Frees every value; file name and parent stay.
    void clear();

    // Sets the parents of every tree, array and link below this tree.
    void set_parent_recursive();

    // Stores a link to the tree the path names; nothing when it names none.
    bool setLink(const QString &key, const QString &path);
    // Stores a link to the tree; a null tree is fatal.
    void setLink(const QString &key, XTree *pTree);
    XTree *pointerFromPath(const QString &path);
    // Resolves (or refreshes) every link below this tree, also in arrays.
    void URL_to_pointer();
    void pointer_to_URL();

    const QString &getFilename() const { return m_filename; }
    void setFilename(const QString &name) { m_filename = name; }

    XTree_View treeView();

    // Text forms. toString: the type, the number of nested trees and the
    // simple entries; toStringExtended: every entry as {key: 'text'}.
    QString toString(const XTypeSupporter &supporter) const;
    QString toStringExtended(const XTypeSupporter &supporter) const;
    // Lists the tree and, indented, its nested trees, link targets and
    // arrays. A link to a tree that is being listed already (an ancestor,
    // or a tree further up this listing) shows its url instead, so cycles end.
    void show(const XTypeSupporter &supporter, unsigned indent, const QString &label, bool throughLink,
              int index) const override;
    // As show, into a stream, without following links.
    void toStream(QTextStream &stream, const XTypeSupporter &supporter, unsigned indent, const QString &label,
                  bool throughLink, int index) const override;
    // Logs the url or the missing target of every link below the tree.
    void showLinks(unsigned indent);
    Map &getMap() { return m_map; }
    const Map &getMap() const { return m_map; }

    // The tree body: a 32-bit entry count, then each entry as a key and a value
    // frame. Values without data or of a type the stream's supporter cannot
    // write are skipped (the count is the number written). False when the
    // stream failed.
    bool writeToStream(XDataStream &stream) const;
    // Reads a tree body into this tree. A damaged body or a value the
    // supporter cannot read stops at once: false, with the tree left empty.
    bool readFromStream(XDataStream &stream);

    // --- the top-level form: the type name (long string), then the body ---
    // Stored as memory images, plain files, checksummed compressed files and
    // base64 texts (XTreeFiles.cpp). Every loader returns false when the read,
    // the type name or a checksum fails, with the tree left empty, so that a
    // caller never saves over a store it could not read; a loader that fails
    // before reading leaves the tree unchanged.

    // Writes the top-level form into an open device; false when it failed.
    bool writeToDevice(QIODevice *device, const XTypeSupporter &supporter) const;
    // Clears the tree, then reads the top-level form of this tree's type.
    bool readFromDevice(QIODevice *device, const XTypeSupporter &supporter);

    // Exactly the top-level form; empty (and logged) for an empty tree.
    XMem createMem(const XTypeSupporter &supporter) const;
    // Exactly the top-level form; empty for an empty tree.
    XByteArray createByteArray(const XTypeSupporter &supporter) const;
    // The tree of a memory image; empty when the block holds none.
    static XTree load(XMem &block, const XTypeSupporter &supporter);
    // Makes target hold exactly this tree's entries.
    void copy(XTree &target, const XTypeSupporter &supporter) const;
    XTree create_copy(const XTypeSupporter &supporter) const;

    // Writes the whole file anew (temporary file and rename): a save that
    // fails leaves the old file intact. Binds the tree to the name.
    bool saveAsFile(const QString &name, const XTypeSupporter &supporter);
    // saveAsFile with the bound file name.
    bool save(const XTypeSupporter &supporter);
    // Reads a plain tree file (read-only); the bound name does not change.
    bool loadFromFile(const QString &name, const XTypeSupporter &supporter);
    // A new tree loaded from the file and bound to its name, whatever the result.
    static XTree load(const QString &name, const XTypeSupporter &supporter);
    // A name is bound; with check, a file of that name exists.
    bool isBoundToFile(bool check) const;

    // 16 bytes of MD5 over the rest, then Qt's compressed top-level form. An
    // empty tree packs no bytes, and such a packing reads back as an empty tree.
    XByteArray write_to_compressed_bytes(const XTypeSupporter &supporter) const;
    bool read_from_compressed_bytes(const XByteArray &bytes, const XTypeSupporter &supporter);
    bool save_as_compressed_file(const QString &name, const XTypeSupporter &supporter) const;
    bool save_as_compressed_file(const QFileInfo &file, const XTypeSupporter &supporter) const;
    bool load_from_compressed_file(const QString &name, const XTypeSupporter &supporter);
    bool load_from_compressed_file(const QFileInfo &file, const XTypeSupporter &supporter);

    // Base64 of the decimal text of the compressed form, always written and
    // read with the standard supporter.
    QString create_string_base64(const XTypeSupporter &supporter) const;
    static XTree create_tree_from_base64(const QString &text, const XTypeSupporter &supporter);

    // Size (and MD5) of the top-level form, measured without storing it.
    XRamInfo createRamInfo(const XTypeSupporter &supporter, bool withDigest) const;
    std::uint64_t calc_mem_size(const XTypeSupporter &supporter) const;
    MD5 calc_MD5(const XTypeSupporter &supporter) const;
    // The digest in upper case with blanks.
    QString calc_MD5Sum(const XTypeSupporter &supporter) const;

    // --- typed accessors -------------------------------------------------
    // The simple value of a key as T. An absent key gets an empty value
    // inserted; absent, of another type, a tree or an array gives the default.
    template <typename T>
    T get(const QString &key, const T &tDefault);
    // As above, without inserting.
    template <typename T>
    T get(const QString &key, const T &tDefault) const;
    // The object of a key of T's type; a shared default object of T when
    // absent or of another type (found set to false).
    template <typename T>
    T &getRef(const QString &key, bool &found);
    // Stores a copy of a simple value.
    template <typename T>
    void set(const QString &key, const T &value)
    {
        m_map[key].setObject(value);
    }
    // The object of a key when it is a T (see the rules in the source).
    template <typename T>
    T *getPointer(const QString &key) const;
    template <typename T>
    T *pointerFromPath(const QString &path);
    // Every object of type T below this tree.
    template <typename T>
    std::vector<T *> get_by_type(bool recursive, bool includeArrayElements)
    {
        return get_by_type_impl<T>(recursive, includeArrayElements, isDebug());
    }
    // Moves a tree in under the key and returns the stored tree.
    template <typename T>
    T *moveTree(const QString &key, T &&tree);

    // Trace lines of tree moves (the other trace lines follow XObject::is_debug).
    static XAtomic<bool> flagDebug;
    static bool isDebug() { return XObject::is_debug(); }

private:
    template <typename T>
    std::vector<T *> get_by_type_impl(bool recursive, bool includeArrayElements, bool withLog);
    template <typename T>
    void collect(std::vector<T *> &out, bool recursive, bool includeArrayElements);
    XObject *resolveLast(XObject *current, const QString &key, bool &handled);
    static void logTyped(int which, const QString &type, const QString &key, const QString &extra);
    // The first line of show and toStream.
    QString headLine(const XTypeSupporter &supporter, const QString &label, bool throughLink, int index) const;
    QString typeHead() const;
    QString entryList(const XTypeSupporter &supporter) const;

    Map m_map;
    QString m_filename;
};

} // namespace qel

#include "qel/inline/XTree_inline.h"
