/*
 * XNode is a tree node with a type, an attribute record inherited from XRecord, optional text and
 * an ordered list of owned children that point back through m_parent. The destructor,
 * deleteChildren and removals with del delete children, while clear only forgets them.
 * Type-and-name pairs of siblings are unique where addNode and createNode enforce it through
 * containsNode_Type_Name. Once a node has NAME_INDEX_FROM children, that test uses the lazily
 * rebuilt m_nameIndex, which list changes either update through noteAppended or mark invalid. Most
 * whole-tree walks, deletion included, use an explicit stack, so depth is limited by memory rather
 * than by the call stack.
 */
#include "qel/XNode.h"

#include "qel/XGenericTypes.h"

#include "qel/LogMessageString.h"
#include "qel/Logger.h"
#include "qel/StringTools.h"
#include "qel/Tokenizer.h"
#include "qel/XError.h"
#include "qel/XmlNodeCreator.h"

#include <QSet>
#include <QThread>

#include <cstdlib>
#include <vector>

namespace qel {

// When set, every constructor and destructor logs a test line.
XAtomic<bool> XNode::atomicFlagDebug(false);
XAtomic<bool> XNode::atomicWriteFullEmptyTags(false);

namespace {

// Keys built once and shared by every lookup below.
const QString kName = QStringLiteral("name");
const QString kNid = QStringLiteral("NID");
const QString kPointer = QStringLiteral("_pointer");

// Latin-1 texts are digested as their Latin-1 bytes, as stored digests expect;
// anything beyond Latin-1 as UTF-8, so such an edit still changes the digest.
void feed(MD5 &md5, const QString &text)
{
    // Empty texts add nothing to the digest.
    if (text.isEmpty())
        return;
    bool latin1 = true;
    for (const QChar c : text) {
        // Example: "é" still fits Latin-1 and is fed as one byte, while a single "€" makes the
        // whole text go in as UTF-8.
        if (c.unicode() > 0xFF) {
            latin1 = false;
            break;
        }
    }
    const QByteArray bytes = latin1 ? text.toLatin1() : text.toUtf8();
    md5.update(bytes.constData(), unsigned(bytes.size()));
}

} // namespace

// A node made without a creator has the type "XNode" until setType changes it.
XNode::XNode()
    : m_type(QStringLiteral("XNode"))
{
    if (atomicFlagDebug)
        logTest("XNode::XNode()");
}

namespace {

// The nodes that the outermost destructor running on this thread still has to
// delete; null while no tree is being deleted here. Inner destructors hand
// their children to it instead of deleting them, so a tree of any depth is
// deleted without one stack frame per level.
thread_local std::vector<XNode *> *pendingDeletes = nullptr;

// Deletes the nodes and their subtrees, first to last and parents before their
// children, as deleting them one by one would; empties the list.
void deleteNodes(XNode::NodeList &nodes)
{
    if (nodes.isEmpty())
        return;
    // Inside an outer deletion on this thread, the nodes are only queued. They are pushed in
    // reverse because the outer loop pops from the back.
    if (pendingDeletes) {
        for (auto it = nodes.crbegin(); it != nodes.crend(); ++it)
            pendingDeletes->push_back(*it);
        nodes.clear();
        return;
    }
    // Example: children A (with a1, a2) and B are queued as [B, A]. Deleting A queues [a2, a1]
    // behind B, so the order is A, a1, a2, B.
    std::vector<XNode *> pending(nodes.crbegin(), nodes.crend());
    nodes.clear();
    // Installed before the first delete, so the destructors of these nodes hand their own children
    // here.
    pendingDeletes = &pending;
    while (!pending.empty()) {
        XNode *node = pending.back();
        pending.pop_back();
        delete node;
    }
    pendingDeletes = nullptr;
}

} // namespace

XNode::~XNode()
{
    if (atomicFlagDebug)
        logTest("XNode::~XNode()");
    deleteNodes(m_children);
}

namespace {

QString nameKey(const QString &type, const QString &name)
{
    // The NUL separator keeps "ab"+"c" and "a"+"bc" apart.
    return type + QChar(0) + name;
}

} // namespace

void XNode::setString(const QString &key, const QString &value)
{
    // Changes to "name" also call nameChanged.
    XRecord::setString(key, value);
    if (key == kName)
        nameChanged();
}

void XNode::noteAppended(const XNode *node)
{
    // A valid index is kept current; an invalid one is rebuilt in full on the next lookup anyway.
    if (m_nameIndexValid && node->hasName())
        m_nameIndex.insert(nameKey(node->m_type, node->getString(kName)));
}

QString XNode::realTypeAsString() const
{
    return QStringLiteral("XNode");
}

// The children are not deleted, and their m_parent is left as is; the caller takes them over, as
// includeFile does before deleting the emptied node.
void XNode::clear()
{
    m_children.clear();
    m_nameIndexValid = false;
}

XNode *XNode::createRoot(const QString &type, const QString &name, XmlNodeCreator *creator)
{
    // No parent is set, and the type is stamped even when the creator has already set it.
    XNode *node = creator ? creator->create(type) : new XNode;
    QEL_CHECK_NULL(node);
    node->setType(type);
    if (!name.isEmpty())
        node->setName(name);
    return node;
}

XNode *XNode::createNode(const QString &type, const QString &name, XmlNodeCreator *creator)
{
    // Empty names never clash, because containsNode_Type_Name returns false for them.
    if (type.isEmpty()) {
        logDebug("XNode::createNode - type == '' not allowed, return nullptr");
        return nullptr;
    }
    if (containsNode_Type_Name(type, name)) {
        logDebug("XNode::createNode - name must be unique, return nullptr");
        return nullptr;
    }
    XNode *node = createRoot(type, name, creator);
    addNode(node, false);
    return node;
}

namespace {

void copyOwn(const XNode *source, XNode *target)
{
    source->copyAttributesTo(target);
    if (source->hasText())
        target->setText(source->getText());
}

} // namespace

XNode *XNode::deepCopy(XmlNodeCreator *creator) const
{
    XmlNodeCreator plain;
    // A default-constructed XmlNodeCreator is used when none is given.
    XmlNodeCreator *used = creator ? creator : &plain;
    XNode *copy = used->create(m_type);
    if (!copy)
        nullPointerHandling(__FILE__, __LINE__, "nDest == NULL");
    copyOwn(this, copy);
    // Depth first with an explicit stack: nodes are created in document order
    // and a tree of any depth is copied.
    struct Frame
    {
        const XNode *source;
        XNode *target;
        int next;
    };
    std::vector<Frame> stack{{this, copy, 0}};
    while (!stack.empty()) {
        Frame &frame = stack.back();
        // All children of this source are copied; its frame is done.
        if (frame.next >= frame.source->m_children.size()) {
            stack.pop_back();
            continue;
        }
        const XNode *child = frame.source->m_children.at(frame.next++);
        XNode *childCopy = used->create(child->getType());
        if (!childCopy)
            nullPointerHandling(__FILE__, __LINE__, "nDest == NULL");
        // Appended before it is filled, so siblings of equal type and name survive.
        frame.target->addNode(childCopy, false);
        copyOwn(child, childCopy);
        stack.push_back({child, childCopy, 0});
    }
    // The file is copied to the top copy only, which has no parent.
    copy->m_file = m_file;
    return copy;
}

// No checks: clashing names or a node already listed are accepted. Parsed trees are checked later
// through checkDuplicateNames.
void XNode::appendChild(XNode *node)
{
    m_children.append(node);
    node->m_parent = this;
    noteAppended(node);
}

void XNode::deleteChildren()
{
    // deleteNodes has already emptied the list; clear also invalidates the name index.
    deleteNodes(m_children);
    clear();
}

// Without checkInside, only the name test guards against the node already being in this list. On
// false the node is not adopted and stays with the caller.
bool XNode::addNode(XNode *node, bool checkInside)
{
    if (!node)
        nullPointerHandling(__FILE__, __LINE__, "node == NULL");
    if (node->hasName() && containsNode_Type_Name(node->getType(), node->getName())) {
        logError("XNode::addNode, nodes name must be unique, name is '$'", node->getName());
        return false;
    }
    if (checkInside && containsNode(node)) {
        logError("XNode::addNode, node already inside container !");
        return false;
    }
    m_children.append(node);
    node->m_parent = this;
    noteAppended(node);
    return true;
}

void XNode::addNodes(const NodeList &nodes)
{
    // Refused nodes are logged and skipped; the caller keeps ownership of them.
    for (XNode *node : nodes) {
        if (!node)
            nullPointerHandling(__FILE__, __LINE__, "node == NULL");
        if (node->hasName() && containsNode_Type_Name(node->getType(), node->getName())) {
            logError("XNode::addNode, nodes name must be unique, name is '$'", node->getName());
            continue;
        }
        // A node in this list already, or owned by another parent, would be owned twice.
        if (containsNode(node) || (node->m_parent && node->m_parent->containsNode(node))) {
            logError("XNode::addNodes, node already owned, not added");
            continue;
        }
        m_children.append(node);
        node->m_parent = this;
        noteAppended(node);
    }
}

void XNode::insertNodeAt(XNode *node, int index)
{
    if (!node) {
        logError("XNode::insertNodeAt - node == nullptr");
        return;
    }
    if (!checkRangeWithinChildren(index)) {
        logError("XNode::insertNodeAt - index:$ not valid - must be >= 0 && <= $", index, m_children.size() - 1);
        return;
    }
    if (containsNode(node)) {
        logError("XNode::insertNodeAt - node already inside !");
        return;
    }
    m_children.insert(index, node);
    node->m_parent = this;
    noteAppended(node);
}

// The replaced node is neither deleted nor detached, and its m_parent still points here.
void XNode::setNodeAt(XNode *node, int index)
{
    if (!node) {
        logError("XNode::setNodeAt - node == nullptr");
        return;
    }
    if (!checkRangeWithinChildren(index)) {
        logError("XNode::setNodeAt - index:$ not valid - must be >= 0 && <= $", index, m_children.size() - 1);
        return;
    }
    if (m_children.at(index) == node)
        return;
    // Any other place in this list, or another parent, would own the node twice.
    if (containsNode(node) || (node->m_parent && node->m_parent->containsNode(node))) {
        logError("XNode::setNodeAt - node already owned, not set");
        return;
    }
    m_children[index] = node;
    node->m_parent = this;
    // Invalidated because the replaced node's name leaves the list.
    m_nameIndexValid = false;
}

bool XNode::removeAt(int index, bool del)
{
    if (!checkRangeWithinChildren(index)) {
        logError("XNode::removeAt, index:$ out of range 0-$", index, m_children.size() - 1);
        return false;
    }
    // Without del the node keeps its m_parent; addNodes and setNodeAt therefore test whether that
    // parent still lists it.
    XNode *node = m_children.takeAt(index);
    m_nameIndexValid = false;
    if (del)
        delete node;
    return true;
}

bool XNode::removeNode(XNode *node, bool del)
{
    if (!node)
        nullPointerHandling(__FILE__, __LINE__, "node == NULL");
    const int index = indexOf(node);
    // A node that is not a child gives false without logging.
    return index >= 0 && removeAt(index, del);
}

void XNode::removeNodes(const NodeList &nodes, bool del)
{
    for (XNode *node : nodes) {
        if (!node) {
            logWarn("XNode::removeNodes - n == nullptr");
            continue;
        }
        const int index = indexOf(node);
        if (index < 0) {
            logWarn("XNode::removeNodes - does not contain node");
            continue;
        }
        // Removes the first position of each node.
        m_children.removeAt(index);
        m_nameIndexValid = false;
        if (del)
            delete node;
    }
}

// For STACK_UP and STACK_DOWN, returns the sibling that now stands at the child's old index.
// Example: [a, b, c] with STACK_UP on c gives [a, c, b] and returns b. Every other case returns
// null, including a list of one child, which returns before the null test.
XNode *XNode::moveWithinStack(XNode *child, STACKING how)
{
    if (m_children.size() <= 1)
        return nullptr;
    if (!child)
        nullPointerHandling(__FILE__, __LINE__, "nChild == NULL");
    const int index = indexOf(child);
    if (index < 0)
        return nullptr;
    switch (how) {
    case STACK_UP:
        if (index == 0)
            return nullptr;
        m_children.swapItemsAt(index, index - 1);
        return m_children.at(index);
    case STACK_DOWN:
        if (index == m_children.size() - 1)
            return nullptr;
        m_children.swapItemsAt(index, index + 1);
        return m_children.at(index);
    case STACK_TOP:
        m_children.removeAt(index);
        m_children.insert(0, child);
        return nullptr;
    case STACK_BOTTOM:
        // Appended without the name test: a sibling inserted with the same
        // type and name would otherwise make the child fall out of the tree.
        m_children.removeAt(index);
        m_children.append(child);
        return nullptr;
    }
    return nullptr;
}

bool XNode::swap(XNode *a, XNode *b)
{
    // Both must be children of this node; swapping a node with itself changes nothing.
    const int ia = indexOf(a);
    const int ib = indexOf(b);
    if (ia < 0 || ib < 0)
        return false;
    m_children.swapItemsAt(ia, ib);
    return true;
}

void XNode::moveAttributes(XNode *target, XNode *source)
{
    if (!target || !source || target == source)
        return;
    // The target's attributes are replaced, not merged, and the source is left with none.
    target->mapAttributes = std::move(source->mapAttributes);
    source->mapAttributes.clear();
    target->nameChanged();
    source->nameChanged();
}

// Each child passes addNode with checkInside; refused children stay in the source in their old
// order.
void XNode::moveChildren(XNode *target, XNode *source)
{
    if (!target || !source || target == source)
        return;
    NodeList refused;
    const NodeList moving = source->m_children;
    source->m_children.clear();
    for (XNode *child : moving) {
        if (!target->addNode(child, true)) {
            // Kept where it was rather than lost.
            logError("XNode::moveChildren, child refused by the target, left in the source");
            refused.append(child);
        }
    }
    source->m_children = refused;
    source->m_nameIndexValid = false;
}

XNode *XNode::nodeAt(int index) const
{
    // An out-of-range index gives null and only a debug message.
    if (!checkRangeWithinChildren(index)) {
        logDebug("XNode::nodeAt, $ out of range 0-$", index, m_children.size());
        return nullptr;
    }
    return m_children.at(index);
}

int XNode::indexOf(const XNode *child) const
{
    return _indexOf(m_children, child);
}

int XNode::indexOfParent() const
{
    // Gives -1 at the root, while childNumber gives 0 there.
    return m_parent ? m_parent->indexOf(this) : -1;
}

int XNode::childNumber() const
{
    return m_parent ? m_parent->indexOf(this) : 0;
}

int XNode::_indexOf(const NodeList &list, const XNode *node)
{
    // Compares pointers, so equal-looking nodes do not match.
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i) == node)
            return i;
    }
    return -1;
}

bool XNode::_contains(const NodeList &list, const XNode *node)
{
    return _indexOf(list, node) >= 0;
}

bool XNode::containsNode(const XNode *node) const
{
    return _contains(m_children, node);
}

bool XNode::containsNodeRecursive(const XNode *node) const
{
    // The node itself is not tested, only its descendants.
    std::vector<const XNode *> pending(m_children.cbegin(), m_children.cend());
    while (!pending.empty()) {
        const XNode *current = pending.back();
        pending.pop_back();
        if (current == node)
            return true;
        pending.insert(pending.end(), current->m_children.cbegin(), current->m_children.cend());
    }
    return false;
}

bool XNode::containsNode_Name(const QString &name) const
{
    for (const XNode *child : m_children) {
        if (child->isName(name))
            return true;
    }
    return false;
}

bool XNode::containsNode_Type_Name(const QString &type, const QString &name) const
{
    if (name.isEmpty())
        return false;
    // Short lists are scanned directly. Longer ones rebuild the index from all named children
    // once, then answer from it until a change invalidates it.
    if (m_children.size() < NAME_INDEX_FROM) {
        for (const XNode *child : m_children) {
            if (child->m_type == type && child->getString(kName) == name)
                return true;
        }
        return false;
    }
    if (!m_nameIndexValid) {
        m_nameIndex.clear();
        for (const XNode *child : m_children) {
            if (child->hasName())
                m_nameIndex.insert(nameKey(child->m_type, child->getString(kName)));
        }
        m_nameIndexValid = true;
    }
    return m_nameIndex.contains(nameKey(type, name));
}

XNode::NodeList XNode::children_by_Type(const QString &type) const
{
    // The pointers are copied, and the nodes stay owned by this node.
    NodeList list;
    for (XNode *child : m_children) {
        if (child->m_type == type)
            list.append(child);
    }
    return list;
}

int XNode::getCountTypedChildren(const QString &type) const
{
    int count = 0;
    for (const XNode *child : m_children)
        count += child->m_type == type ? 1 : 0;
    return count;
}

// Values are appended to the caller's list without clearing it first.
bool XNode::getChildrenAttribute(const QString &key, QStringList &values) const
{
    bool found = false;
    for (const XNode *child : m_children) {
        if (child->hasAttribute(key)) {
            values.append(child->getString(key));
            found = true;
        }
    }
    return found;
}

const XNode *XNode::nodeAfter(const XNode *child, bool sameType) const
{
    if (!child)
        nullPointerHandling(__FILE__, __LINE__, "nChild == NULL");
    const int index = indexOf(child);
    if (index < 0)
        return nullptr;
    // With sameType, skips forward to the next sibling of the child's type.
    for (int i = index + 1; i < m_children.size(); ++i) {
        if (!sameType || m_children.at(i)->m_type == child->m_type)
            return m_children.at(i);
    }
    return nullptr;
}

XNode *XNode::nodeAfter(const XNode *child, bool sameType)
{
    // Non-const overloads forward to the const search and drop const from the result.
    return const_cast<XNode *>(static_cast<const XNode *>(this)->nodeAfter(child, sameType));
}

const XNode *XNode::nodeBefore(const XNode *child, bool sameType) const
{
    if (!child)
        nullPointerHandling(__FILE__, __LINE__, "nChild == NULL");
    const int index = indexOf(child);
    if (index < 0)
        return nullptr;
    for (int i = index - 1; i >= 0; --i) {
        if (!sameType || m_children.at(i)->m_type == child->m_type)
            return m_children.at(i);
    }
    return nullptr;
}

XNode *XNode::nodeBefore(const XNode *child, bool sameType)
{
    return const_cast<XNode *>(static_cast<const XNode *>(this)->nodeBefore(child, sameType));
}

XNode *XNode::root()
{
    XNode *node = this;
    while (node->m_parent)
        node = node->m_parent;
    return node;
}

const XNode *XNode::root() const
{
    return const_cast<XNode *>(this)->root();
}

int XNode::getDepth() const
{
    // The root has depth 0.
    int depth = 0;
    for (const XNode *node = m_parent; node; node = node->m_parent)
        ++depth;
    return depth;
}

std::stack<XNode *> XNode::getStackToRoot()
{
    // Pushed from this node upward, so the root ends on top.
    std::stack<XNode *> stack;
    for (XNode *node = this; node; node = node->m_parent)
        stack.push(node);
    return stack;
}

// Example: for root.child(2).child(0), 0 is pushed first and then 2. nodeFromStackPos on the root
// pops 2 and then 0 to find the node again.
void XNode::getNodePosition(std::stack<int> &positions) const
{
    positions = std::stack<int>();
    for (const XNode *node = this; node->m_parent; node = node->m_parent)
        positions.push(node->m_parent->indexOf(node));
}

// Consumes the stack, and returns null as soon as an index does not fit.
XNode *XNode::nodeFromStackPos(std::stack<int> &positions)
{
    XNode *node = this;
    while (!positions.empty()) {
        const int index = positions.top();
        positions.pop();
        if (!node->checkRangeWithinChildren(index))
            return nullptr;
        node = node->m_children.at(index);
    }
    return node;
}

QString XNode::getStringBottomUp(const QString &key, const QString &defaultValue) const
{
    // The nearest node on the path to the root that has the key wins.
    for (const XNode *node = this; node; node = node->m_parent) {
        if (node->hasAttribute(key))
            return node->getString(key);
    }
    return defaultValue;
}

void XNode::iterateTree(const Visitor &visit)
{
    // Depth first with an explicit stack, so a tree of any depth can be walked.
    // A visitor that returns false skips the node's subtree and its later
    // siblings; the walk goes on with the parent's next sibling.
    struct Frame
    {
        XNode *node;
        int next;
    };
    // The start node itself is not visited; its children are visited with level 0.
    std::vector<Frame> stack{{this, 0}};
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.next >= frame.node->m_children.size()) {
            stack.pop_back();
            continue;
        }
        XNode *child = frame.node->m_children.at(frame.next++);
        if (!visit(child, int(stack.size()) - 1)) {
            stack.pop_back();
            continue;
        }
        stack.push_back({child, 0});
    }
}

int XNode::sizeRecursive(bool withSelf) const
{
    // Counts every descendant, plus this node when withSelf is set.
    int count = withSelf ? 1 : 0;
    std::vector<const XNode *> pending(m_children.cbegin(), m_children.cend());
    while (!pending.empty()) {
        const XNode *node = pending.back();
        pending.pop_back();
        ++count;
        pending.insert(pending.end(), node->m_children.cbegin(), node->m_children.cend());
    }
    return count;
}

bool XNode::isText(const QString &text) const
{
    // An empty text on either side never matches.
    if (m_text.isEmpty() || text.isEmpty())
        return false;
    if (!text.contains(QLatin1Char('\n')))
        return m_text == text;
    // Only the stored text is folded; the given text must already be in folded form. Example:
    // stored "a\n   b" matches "a\nb".
    return foldText(m_text) == text;
}

// Drops every CR and every whitespace character after a LF, further LFs included, so "a\n\n  b"
// becomes "a\nb".
QString XNode::foldText(const QString &text)
{
    QString folded;
    folded.reserve(text.size());
    bool afterLineFeed = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('\r'))
            continue;
        if (afterLineFeed && c.isSpace())
            continue;
        afterLineFeed = c == QLatin1Char('\n');
        folded.append(c);
    }
    return folded;
}

bool XNode::isTypeName(const QString &token) const
{
    // Example: "Item@x" matches a node of type Item named x; a plain token compares the type only.
    if (!token.contains(QLatin1Char('@')))
        return m_type == token;
    Tokenizer tokens(token, QStringLiteral("@"));
    if (tokens.size() != 2) {
        logDebug("XNode::isTypeName, toks.size() != 2");
        return false;
    }
    return tokens.tokenAt(0) == m_type && getName() == tokens.tokenAt(1);
}

// Returns true when a duplicate is found. Each parent's children get their own set, so equal names
// under different parents are allowed.
bool XNode::checkDuplicateNames() const
{
    // Each level's names are compared among siblings, in document order, with
    // an explicit stack so that a tree of any depth is checked.
    struct Frame
    {
        const XNode *node;
        int next;
        QSet<QString> keys;
    };
    std::vector<Frame> stack;
    stack.push_back({this, 0, {}});
    while (!stack.empty()) {
        Frame &frame = stack.back();
        if (frame.next >= frame.node->m_children.size()) {
            stack.pop_back();
            continue;
        }
        const XNode *child = frame.node->m_children.at(frame.next++);
        if (child->hasName()) {
            const QString key = child->m_type + QLatin1Char('@') + child->getName();
            if (frame.keys.contains(key)) {
                logWarn("XNode::checkDuplicateNames - '$' already exists !", key);
                return true;
            }
            frame.keys.insert(key);
        }
        if (child->hasChildren())
            stack.push_back({child, 0, {}});
    }
    return false;
}

QString XNode::createUniqueName(const QString &base) const
{
    logDebug("XNode::createUniqueName, strBaseName:'$'", base);
    QString candidate = base;
    // Tests names among all children regardless of type. After a million tries the last candidate
    // is returned as it is.
    for (int i = 0; i < 1000000 && containsNode_Name(candidate); ++i)
        candidate = createNextNumberString(candidate);
    return candidate;
}

qint64 XNode::ID() const
{
    // A missing NID gives -1.
    return hasAttribute(kNid) ? getLong(kNid, -1) : -1;
}

bool XNode::hasID() const
{
    return hasAttribute(kNid);
}

bool XNode::isID(qint64 id) const
{
    return hasID() && ID() == id;
}

// Unique only among siblings; a node without a parent always accepts the id.
bool XNode::setID(qint64 id)
{
    if (m_parent) {
        for (const XNode *sibling : m_parent->m_children) {
            if (sibling != this && sibling->isID(id)) {
                logWarn("XNode::setID, id:$ already present !", id);
                return false;
            }
        }
    }
    setLong(kNid, id);
    return true;
}

XNode *XNode::nodeFromID(qint64 id) const
{
    // Searches direct children only and returns the first match.
    for (XNode *child : m_children) {
        if (child->isID(id))
            return child;
    }
    return nullptr;
}

XNode::NodeList XNode::nodesFromIDs() const
{
    NodeList list;
    nodesFromIDs(list);
    return list;
}

// Appends to the caller's list and returns how many were added.
int XNode::nodesFromIDs(NodeList &list) const
{
    int added = 0;
    for (XNode *child : m_children) {
        if (child->hasID()) {
            list.append(child);
            ++added;
        }
    }
    return added;
}

bool XNode::getSetBool(const QString &key, bool defaultValue)
{
    // A missing key is written with the default, so later reads see the same value.
    if (hasAttribute(key))
        return getBool(key, false);
    setBool(key, defaultValue);
    return defaultValue;
}

void XNode::set_pointer(const void *pointer)
{
    // The address is stored as an unsigned number under "_pointer", and null removes the key.
    if (pointer)
        setULong(kPointer, quint64(reinterpret_cast<quintptr>(pointer)));
    else
        removeAttrib(kPointer);
}

void *XNode::pointer() const
{
    if (!hasAttribute(kPointer))
        return nullptr;
    return reinterpret_cast<void *>(quintptr(getULong(kPointer, 0)));
}

void XNode::remove_all_pointer()
{
    XNode *top = root();
    // The root is cleared separately because iterateTree does not visit its start node.
    top->removeAttrib(kPointer);
    top->iterateTree([](XNode *node, int) {
        node->removeAttrib(kPointer);
        return true;
    });
}

void XNode::_getMD5(MD5 &md5, bool withChildren) const
{
    // Each node's text and attributes, then its children's, in document order.
    std::vector<const XNode *> pending{this};
    while (!pending.empty()) {
        const XNode *node = pending.back();
        pending.pop_back();
        feed(md5, node->m_text);
        // Attributes are fed in the map's iteration order, each key followed by its value.
        for (auto it = node->mapAttributes.constBegin(); it != node->mapAttributes.constEnd(); ++it) {
            feed(md5, it.key());
            feed(md5, it.value());
        }
        if (withChildren)
            pending.insert(pending.end(), node->m_children.crbegin(), node->m_children.crend());
    }
}

MD5 XNode::getMD5(bool withChildren) const
{
    MD5 md5;
    _getMD5(md5, withChildren);
    md5.finalize();
    return md5;
}

// Recurses into every child and stops at the first failure.
bool XNode::initializeContents()
{
    for (XNode *child : m_children) {
        if (!child->initializeContents())
            return false;
    }
    return true;
}

QString XNode::contentsLine(const KeyValueFormatter &formatter) const
{
    // Example layout: <Item> [2] {name: 'x'} "text". Keys ending in "64" are shown decoded from
    // base64.
    QString line = QLatin1Char('<') + m_type + QLatin1Char('>');
    line += QStringLiteral(" [%1]").arg(m_children.size());
    if (hasAttributes()) {
        QStringList parts;
        for (auto it = mapAttributes.constBegin(); it != mapAttributes.constEnd(); ++it) {
            if (it.key().endsWith(QLatin1String("64")))
                parts.append(it.key() + QStringLiteral(": '") + base64_decode(it.value()) + QLatin1Char('\''));
            else
                parts.append(formatter(it.key(), it.value()));
        }
        line += QStringLiteral(" {") + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    if (!m_text.isEmpty())
        line += QStringLiteral(" \"") + m_text + QLatin1Char('"');
    return line;
}

void XNode::forEachDepthFirst(const std::function<void(const XNode *node, unsigned level)> &step) const
{
    // Visits nodes in pre-order and document order; the start node has level 0.
    std::vector<std::pair<const XNode *, unsigned>> pending{{this, 0}};
    while (!pending.empty()) {
        const auto [node, level] = pending.back();
        pending.pop_back();
        step(node, level);
        for (auto it = node->m_children.crbegin(); it != node->m_children.crend(); ++it)
            pending.emplace_back(*it, level + 1);
    }
}

void XNode::showContents(unsigned indentation, unsigned levelBits, const KeyValueFormatter &formatter) const
{
    forEachDepthFirst([&](const XNode *node, unsigned level) {
        // Each level is indented four more columns.
        Logger::log(new LogMessageString(node->contentsLine(formatter)), levelBits, indentation + 4 * level);
    });
}

void XNode::show_pure_console(unsigned indentation) const
{
    const KeyValueFormatter plain = [](const QString &key, const QString &value) {
        return key + QStringLiteral(": '") + value + QLatin1Char('\'');
    };
    forEachDepthFirst([&](const XNode *node, unsigned level) {
        Logger::printToCout(QString(int(indentation + 4 * level), QLatin1Char(' ')) + node->contentsLine(plain));
    });
}

QString XNode::toStringForQTreeView() const
{
    // Example: Item, name='x', {text}.
    QString text = m_type;
    if (hasAttributes()) {
        QStringList parts;
        for (auto it = mapAttributes.constBegin(); it != mapAttributes.constEnd(); ++it)
            parts.append(it.key() + QStringLiteral("='") + it.value() + QLatin1Char('\''));
        text += QStringLiteral(", ") + parts.join(QStringLiteral(", "));
    }
    if (!m_text.isEmpty())
        text += QStringLiteral(", {") + m_text.trimmed() + QLatin1Char('}');
    return text;
}

// A null node ends the process with exit code 1, after stopping the logger and waiting 200 ms.
void CHECK_NODE(const char *, const XNode *node, const char *)
{
    if (node)
        return;
    Logger::quit();
    QThread::msleep(200);
    std::exit(1);
}

// XNodeIterator

XNode *XNodeIterator::operator*() const
{
    // Goes through nodeAt, so an index past the end gives null.
    return m_node->nodeAt(m_index);
}

XGenericTypes *XNode::getXGenericTypes()
{
    XNode *top = root();
    // A root of type "XGenericTypes" but of another class gives null, with a hint that the creator
    // does not make XGenericTypes nodes.
    if (top->getType() == QLatin1String("XGenericTypes")) {
        if (XGenericTypes *types = dynamic_cast<XGenericTypes *>(top))
            return types;
        logWarn("XNode::getXGenericTypes, the root <XGenericTypes> is no 'XGenericTypes' object");
        logWarn("Did you forget to add a proper 'XmlNodeCreator' instance ?");
        return nullptr;
    }
    // Otherwise the description is looked up under the root through query.
    XNode *found = top->query(QStringLiteral("XGenericTypes"));
    if (!found) {
        logWarn("XNode::getXGenericTypes, we do not have <XGenericTypes> tag under root node !");
        return nullptr;
    }
    if (XGenericTypes *types = dynamic_cast<XGenericTypes *>(found))
        return types;
    logWarn("XNode::getXGenericTypes, <XGenericTypes> below the root is no 'XGenericTypes' object");
    logWarn("Did you forget to add a proper 'XmlNodeCreator' instance ?");
    return nullptr;
}

} // namespace qel
