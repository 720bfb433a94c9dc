#pragma once

#include "qel/BaseExport.h"
#include "qel/MD5.h"
#include "qel/XAtomic.h"
#include "qel/XNodeIterator.h"
#include "qel/XRecord.h"

#include <QDir>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class QFileInfo;

#include <functional>
#include <stack>

namespace qel {

class XGenericTypes;
class XMem;
class XNode_Parse_Control;
class XStringStream;
class XmlIncludeBudget;
class XmlNodeCreator;

// How moveWithinStack moves a child.
enum STACKING { STACK_UP = 0, STACK_DOWN = 1, STACK_TOP = 2, STACK_BOTTOM = 3 };

// An element of an XML document tree: an attribute record with a type, a text,
// owned children in order, a parent and, on the root, the source file.
// Siblings added through addNode/addNodes/createNode never share type and a
// non-empty name (the reader and deepCopy don't check; checkDuplicateNames
// reports). A tree has no lock: it belongs to the thread that built it.
class BASE_EXPORT XNode : public XRecord
{
public:
    using NodeList = QList<XNode *>;
    using Visitor = std::function<bool(XNode *node, int depth)>;

    static XAtomic<bool> atomicFlagDebug;
    static XAtomic<bool> atomicWriteFullEmptyTags;

    XNode();
    ~XNode() override;
    XNode(const XNode &) = delete;
    XNode &operator=(const XNode &) = delete;

    // XRecord
    void setString(const QString &key, const QString &value) override;
    void showContents(unsigned indentation, unsigned levelBits,
                      const KeyValueFormatter &formatter = kvAsString) const override;
    QString realTypeAsString() const override;
    // Empties the child list without deleting the children; attributes stay.
    void clear() override;

    virtual void show_pure_console(unsigned indentation) const;
    virtual QString toStringForQTreeView() const;
    virtual bool checkDuplicateNames() const;
    virtual bool initializeContents();
    virtual XNode *createNode(const QString &type, const QString &name = QString(), XmlNodeCreator *creator = nullptr);
    // The node-type description of this node's document: the root when it is
    // one, else the root's first "XGenericTypes" child; null (with WARN lines)
    // when there is none or it was not read with an XGenericTypeCreator.
    virtual XGenericTypes *getXGenericTypes();

    // Creating, copying, deleting
    static XNode *createRoot(const QString &type, const QString &name = QString(), XmlNodeCreator *creator = nullptr);
    XNode *deepCopy(XmlNodeCreator *creator = nullptr) const;
    void deleteChildren();

    // The child list
    bool addNode(XNode *node, bool checkInside = true);
    void addNodes(const NodeList &nodes);
    void insertNodeAt(XNode *node, int index);
    void setNodeAt(XNode *node, int index);
    bool removeAt(int index, bool del);
    bool removeNode(XNode *node, bool del);
    void removeNodes(const NodeList &nodes, bool del);
    XNode *moveWithinStack(XNode *child, STACKING how);
    bool swap(XNode *a, XNode *b);
    static void moveAttributes(XNode *target, XNode *source);
    static void moveChildren(XNode *target, XNode *source);

    // Lookup among the children
    XNode *nodeAt(int index) const;
    int size() const { return m_children.size(); }
    int countChildren() const { return m_children.size(); }
    // The changeable list: changes made through it are seen by the sibling
    // name test as long as they are made before the next add to this node.
    NodeList &children()
    {
        m_nameIndexValid = false;
        return m_children;
    }
    const NodeList &children() const { return m_children; }
    bool hasChildren() const { return !m_children.isEmpty(); }
    bool checkRangeWithinChildren(int index) const { return index >= 0 && index < m_children.size(); }
    int indexOf(const XNode *child) const;
    int indexOfParent() const;
    int childNumber() const;
    static int _indexOf(const NodeList &list, const XNode *node);
    static bool _contains(const NodeList &list, const XNode *node);
    bool containsNode(const XNode *node) const;
    bool containsNodeRecursive(const XNode *node) const;
    bool containsNode_Name(const QString &name) const;
    bool hasChildWithName(const QString &name) const { return containsNode_Name(name); }
    bool containsNode_Type_Name(const QString &type, const QString &name) const;
    NodeList children_by_Type(const QString &type) const;
    NodeList getTypedChildren(const QString &type) const { return children_by_Type(type); }
    int getCountTypedChildren(const QString &type) const;
    bool getChildrenAttribute(const QString &key, QStringList &values) const;
    XNode *nodeAfter(const XNode *child, bool sameType);
    const XNode *nodeAfter(const XNode *child, bool sameType) const;
    XNode *nodeBefore(const XNode *child, bool sameType);
    const XNode *nodeBefore(const XNode *child, bool sameType) const;

    XNodeIterator begin() const { return XNodeIterator(0, this); }
    XNodeIterator end() const { return XNodeIterator(m_children.size(), this); }

    // Navigation and positions
    XNode *parent() const { return m_parent; }
    XNode *root();
    const XNode *root() const;
    bool isRoot() const { return m_parent == nullptr; }
    int getDepth() const;
    std::stack<XNode *> getStackToRoot();
    void getNodePosition(std::stack<int> &positions) const;
    XNode *nodeFromStackPos(std::stack<int> &positions);
    QString getStringBottomUp(const QString &key, const QString &defaultValue) const;
    void iterateTree(const Visitor &visit);
    int sizeRecursive(bool withSelf) const;

    // Type and text
    const QString &getType() const { return m_type; }
    void setType(const QString &type)
    {
        m_type = type;
        nameChanged();
    }
    bool isType(const QString &type) const { return m_type == type; }
    bool isSameType(const XNode *other) const { return other && other->m_type == m_type; }
    const QString &getText() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    bool hasText() const { return !m_text.isEmpty(); }
    bool isText(const QString &text) const;
    // A stored text as shown: carriage returns dropped, white space after a
    // line break dropped, so indented continuation lines fold away.
    static QString foldText(const QString &text);
    bool isTypeName(const QString &token) const;

    // The source file of a document: set on the root (":MEMORY" for trees
    // parsed from text, ":RESOURCE" for resources), empty on other nodes.
    const QString &getFile() const { return m_file; }
    // Sets the file field of this node's root.
    void setFile(const QString &file);
    QDir getDir() const;
    bool isResourceFile() const;
    // A relative path joined to the folder of the root's file.
    QString absolutePath(const QString &path) const;
    // The attribute's path made absolute against the document's folder, when
    // that file exists or no default is given; else the default.
    QString pathResource(const QString &key, const QString &defaultValue) const;
    // Stores the path relative to the document's folder; a path outside it
    // only when allowOutside.
    void setPathResource(const QString &key, const QString &path, bool allowOutside);
    QString buildResourcePath(const QString &path) const;

    // Path queries: "/Type@name/Type/..", a leading "/" starts at the root.
    XNode *query(const QString &path);
    const XNode *query(const QString &path) const;
    QString getQuery() const;
    virtual XNode *getCreateNode(const QString &type, const QString &name = QString(), XmlNodeCreator *creator = nullptr);

    // XML text form. Values escape & " < >, texts & < >; everything else is
    // written unchanged.
    static void appendToStream(XStringStream &stream, const XNode *node, int indent);
    QString allAsString(int indent) const;
    static QString saveNodeToString(const XNode *node, bool unused = false);
    // Appends the Latin-1 bytes of the element text.
    static void saveNodeToQByteArray(const XNode *node, QByteArray &bytes);
    // A size larger than the text gives a zero-padded block of that size
    // holding the Latin-1 bytes; otherwise the UTF-8 bytes and a zero.
    static void saveNodeToXMem(const XNode *node, XMem &block, quint64 size);
    // Writes the document (declaration, optional comment, elements) through a
    // temporary file; false, with the old file intact, when anything fails.
    bool saveNodeToXml(const QString &path, const QString &comment) const;

    // XML reading. A null creator means a plain XmlNodeCreator. `ownDocument`
    // false is for documents from outside: INCLUDE elements stay plain
    // elements and $(NAME) placeholders are not replaced.
    static XNode *parseFile(const QString &path, XmlNodeCreator *creator = nullptr,
        XNode_Parse_Control *control = nullptr, bool ownDocument = true);
    static XNode *parseFile(const QFileInfo &info, XmlNodeCreator *creator = nullptr,
        XNode_Parse_Control *control = nullptr, bool ownDocument = true);
    static XNode *parseString(const QString &text, XmlNodeCreator *creator = nullptr, bool ownDocument = true);
    static XNode *parseQByteArray(const QByteArray &bytes, XmlNodeCreator *creator = nullptr, bool ownDocument = true);
    static XNode *parseXMem(const XMem &block, XmlNodeCreator *creator = nullptr, bool ownDocument = true);
    virtual bool parseCustomType(const QString &path, XmlNodeCreator *creator = nullptr);

    // Names and ids
    QString createUniqueName(const QString &base) const;
    qint64 ID() const;
    bool hasID() const;
    bool isID(qint64 id) const;
    bool setID(qint64 id);
    XNode *nodeFromID(qint64 id) const;
    NodeList nodesFromIDs() const;
    int nodesFromIDs(NodeList &list) const;

    // Other
    bool getSetBool(const QString &key, bool defaultValue);
    void set_pointer(const void *pointer);
    void *pointer() const;
    void remove_all_pointer();
    MD5 getMD5(bool withChildren) const;
    void _getMD5(MD5 &md5, bool withChildren) const;

protected:
    void attributesReplaced() override { nameChanged(); }

    // The display line of showContents and show_pure_console.
    QString contentsLine(const KeyValueFormatter &formatter) const;

private:
    friend class QelSaxParser;

    // Calls step for this node and every node below, in document order, with
    // the level below this node; any depth, without recursion.
    void forEachDepthFirst(const std::function<void(const XNode *node, unsigned level)> &step) const;
    // The sibling name test of a node with many children looks its type and
    // name up in a set, rebuilt after any change other than an append.
    static constexpr int NAME_INDEX_FROM = 32;
    void nameChanged()
    {
        if (m_parent)
            m_parent->m_nameIndexValid = false;
    }
    void noteAppended(const XNode *node);
    // Appends as the reader does, without the name test.
    void appendChild(XNode *node);
    void setFileField(const QString &file) { m_file = file; }
    static XNode *parseText(const QString &text, const QString &source, XmlNodeCreator *creator,
        XNode_Parse_Control *control, bool ownDocument, const QStringList &includeChain, XmlIncludeBudget *budget,
        bool &failed);
    static XNode *parseMemoryText(const QString &text, XmlNodeCreator *creator, bool ownDocument, const char *failure);
    static XNode *parseIncludedFile(const QString &path, XmlNodeCreator *creator, const QStringList &chain,
        XmlIncludeBudget *budget);
    static XNode *parseFileImpl(const QString &path, XmlNodeCreator *creator, XNode_Parse_Control *control,
        bool ownDocument, const QStringList &includeChain, XmlIncludeBudget *budget);

    NodeList m_children;
    QString m_type;
    XNode *m_parent = nullptr;
    QString m_text;
    QString m_file;
    mutable QSet<QString> m_nameIndex;
    mutable bool m_nameIndexValid = false;
};

// Ends the process when `node` is null: stops the logger, pauses 200 ms, exits with 1.
BASE_EXPORT void CHECK_NODE(const char *before, const XNode *node, const char *after);

} // namespace qel
