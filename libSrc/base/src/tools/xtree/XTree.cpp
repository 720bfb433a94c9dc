/*
 * XTree keeps a keyed map of XVal values (simple values, nested trees, arrays and links) and keeps
 * the parent pointers of the objects it holds in step with that map. Moves swap the contents and
 * then re-point parents with set_parent_recursive. writeToStream writes an entry count followed by
 * key and value pairs, and readFromStream reads them back into m_map, so the count must match the
 * entries written. Path helpers split paths into tokens and turn array steps into indices through
 * resolveLast. show and toStream walk a tree's sub-trees, then its links, then its arrays, and a
 * thread-local chain of running listings stops link loops.
 */
#include "qel/XTree.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/StringTools.h"
#include "qel/XDataStream.h"
#include "qel/XError.h"
#include "qel/XTypeSupporter.h"

#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <utility>
#include <vector>

namespace qel {

namespace detail {

// Splits a path into name tokens and separate "/" tokens, dropping empty names. For example,
// "a//b/" gives "a", "/", "/", "b", "/", and "/x" gives "/", "x".
QStringList splitTreePath(const QString &path)
{
    QStringList tokens;
    int start = 0;
    // The loop runs up to size inclusive, so the last name is flushed at i == size even when no
    // "/" follows it.
    for (int i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path.at(i) == QLatin1Char('/')) {
            if (i > start)
                tokens.append(path.mid(start, i - start));
            if (i < path.size())
                tokens.append(QStringLiteral("/"));
            start = i + 1;
        }
    }
    return tokens;
}

// Only a non-empty key made entirely of digits is accepted, so "-1", "+3" and " 2" fail before
// conversion. A digit string above the 64-bit range still fails in toULongLong, which makes the
// function return false.
bool treeIndexOf(const QString &key, std::uint64_t &index)
{
    if (key.isEmpty())
        return false;
    for (const QChar c : key)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    bool ok = false;
    index = key.toULongLong(&ok);
    return ok;
}

} // namespace detail

namespace {
// Bytes at least taken in a stream by one entry: key count, category, type length.
constexpr qint64 kMinEntry = 10;
} // namespace

XTree::XTree()
{
    if (isDebug())
        logDebug("XTree::XTree");
}

// Swapping into an empty object leaves other empty. The entries taken over still point at other as
// their parent, so they are re-pointed at this.
XTree::XTree(XTree &&other) noexcept
{
    if (isDebug())
        logDebug("XTree::XTree()  MOVE");
    _swap(other);
    set_parent_recursive();
}

// Only the entries this now holds are re-pointed. other receives this's former entries and owns
// them from now on.
XTree &XTree::operator=(XTree &&other) noexcept
{
    if (this == &other)
        return *this;
    if (flagDebug)
        logDebug("XTree::operator=  MOVE");
    _swap(other);
    set_parent_recursive();
    return *this;
}

XTree::~XTree()
{
    if (isDebug())
        logDebug("XTree::~XTree");
}

// Exchanges the object base state, the map and the filename, but no parent pointers. Callers
// re-point the parents afterwards.
void XTree::_swap(XTree &other)
{
    _swapObject(other);
    m_map.swap(other.m_map);
    m_filename.swap(other.m_filename);
}

// Replaces only the map. The filename and the parents of the taken entries are left as they are.
void XTree::_move(XTree &other)
{
    if (&other == this)
        return;
    m_map.clear();
    m_map.swap(other.m_map);
}

// On a miss, operator[] inserts a default XVal under key and returns it, so the map gains that
// entry even though the miss is reported.
XVal &XTree::getVal(const QString &key, bool *found)
{
    const auto it = m_map.find(key);
    if (it != m_map.end()) {
        if (found)
            *found = true;
        return it->second;
    }
    logError("XTree::get, key '$' ???", key);
    if (found)
        *found = false;
    else
        logError("XTree::getVal, key '$' not found - attention !", key);
    return m_map[key];
}

// On a miss the const overload returns a shared static empty XVal and never inserts.
const XVal &XTree::getVal(const QString &key, bool *found) const
{
    static const XVal empty;
    const auto it = m_map.find(key);
    if (it != m_map.end()) {
        if (found)
            *found = true;
        return it->second;
    }
    if (found)
        *found = false;
    else
        logError("XTree::getVal, key '$' not found - attention !", key);
    return empty;
}

void XTree::setString(const QString &key, const QString &text) { m_map[key].setObject(text); }

// Stores the bytes as a qint8 array of the same length. An empty input leaves a zero-length array,
// and no copy is made.
void XTree::set_XByteArray(const QString &key, const XByteArray &bytes)
{
    XTreeArray &array = m_map[key].createArray<qint8>(std::uint64_t(bytes.size()));
    if (bytes.size() > 0)
        std::memcpy(array.getArray(), bytes.constData(), std::size_t(bytes.size()));
}

// A missing key or a value that is not an array gives an empty XByteArray, after get_tree_array
// has logged the reason.
XByteArray XTree::get_XByteArray(const QString &key) const
{
    const XTreeArray &array = get_tree_array(key);
    if (!array.getArray() || array.size() == 0)
        return XByteArray();
    return XByteArray(static_cast<const char *>(array.getArray()), int(array.size()));
}

// A missing key, a value that is not an array, and an array holder without data all return the
// same static empty array. Only the log tells them apart.
const XTreeArray &XTree::get_tree_array(const QString &key) const
{
    static const XTreeArray empty;
    const auto it = m_map.find(key);
    if (it == m_map.end()) {
        logError("XTree::get_tree_array, <$> not found !", key);
        return empty;
    }
    if (!it->second.isArray() || !it->second.hasData()) {
        logError("XTree::get_tree_array, <$> found, but not a XTreeArray !, type is <<$>>", key,
                 XVal::categoryToString(it->second.getCategory()));
        return empty;
    }
    return *static_cast<const XTreeArray *>(it->second.object());
}

// Returns defaultValue when the key is missing or when the value is not a bool (getPointer<bool>
// gives null).
bool XTree::isFlag(const QString &key, bool defaultValue) const
{
    const auto it = m_map.find(key);
    if (it == m_map.end()) {
        if (isDebug())
            logDebug("XTree::isFlag, key:'$' does not exist !", key);
        return defaultValue;
    }
    const bool *p = it->second.getPointer<bool>();
    if (!p) {
        logDebug("XTree::isFlag, key:'$', wrong type:'$'", key, it->second.getType());
        return defaultValue;
    }
    return *p;
}

bool XTree::erase(const QString &key)
{
    if (m_map.erase(key) == 0) {
        logWarn("XTree::erase, key <$> not found", key);
        return false;
    }
    return true;
}

void XTree::clear()
{
    if (isDebug())
        logDebug("XTree::clear");
    m_map.clear();
}

XTree *XTree::getTree(const QString &key) { return getPointer<XTree>(key); }

// Returns only values backed by an object. Simple values and holders without data give nullptr.
XObject *XTree::objectByKey(const QString &key)
{
    const auto it = m_map.find(key);
    if (it == m_map.end()) {
        if (isDebug())
            logDebug("XTree::objectByKey, key:'$',not found !", key);
        return nullptr;
    }
    if (it->second.isSimpleType() || !it->second.hasData()) {
        logDebug("XTree::objectByKey, key:'$', unexpected type<$>", key, it->second.getType());
        return nullptr;
    }
    return it->second.object();
}

// Linear scan that compares object pointers. An empty QString means pChild is not held directly by
// this tree.
QString XTree::keyOf(const XObject *pChild) const
{
    QEL_CHECK_NULL(pChild);
    for (const auto &entry : m_map)
        if (!entry.second.isSimpleType() && entry.second.hasData() && entry.second.object() == pChild)
            return entry.first;
    return QString();
}

// Trees recurse. Links only get their parent set, so their targets are not walked from here.
// Arrays set their own parent and their elements' parents only when they have elements, so an
// empty array keeps its previous parent.
void XTree::set_parent_recursive()
{
    for (auto &entry : m_map) {
        XVal &v = entry.second;
        if (v.isSimpleType() || !v.hasData())
            continue;
        XObject *o = v.object();
        if (v.isTree()) {
            o->setParent(this);
            static_cast<XTree *>(o)->set_parent_recursive();
        } else if (v.isLink()) {
            o->setParent(this);
        } else if (v.isArray()) {
            auto *array = static_cast<XTreeArray *>(o);
            if (array->size() > 0) {
                array->setParent(this);
                array->setParentToChildren();
            }
        }
    }
}

// The path is resolved now, and the link stores both the url and the pointer. When the path does
// not resolve, nothing in the map changes.
bool XTree::setLink(const QString &key, const QString &path)
{
    XTree *target = pointerFromPath(path);
    if (!target) {
        logError("XTree::setLink, path '$' not found", path);
        return false;
    }
    XLink link(path);
    link.setObject(target);
    m_map[key].setValMove(std::move(link), false);
    return true;
}

void XTree::setLink(const QString &key, XTree *pTree)
{
    QEL_CHECK_NULL(pTree);
    // The url is taken from the target's current path, so pointer_to_URL and URL_to_pointer can
    // rebuild the pointer later.
    XLink link(pTree->path());
    link.setObject(pTree);
    m_map[key].setValMove(std::move(link), false);
}

XTree *XTree::pointerFromPath(const QString &path) { return pointerFromPath<XTree>(path); }

// handled tells the caller whether current was an array. handled true with nullptr means the array
// step failed. For example, with 3 elements the key "3" fails because 3 >= 3, and the log shows
// the range 0...2.
XObject *XTree::resolveLast(XObject *current, const QString &key, bool &handled)
{
    handled = false;
    auto *array = dynamic_cast<XTreeArray *>(current);
    if (!array)
        return nullptr;
    handled = true;
    if (!array->isCategoryTree())
        return nullptr;
    std::uint64_t index = 0;
    const qint64 last = qint64(array->size()) - 1;
    if (!detail::treeIndexOf(key, index)) {
        logError("XTreeArray::getPointer, index:'$' must be a number 0...$", 0, last);
        return nullptr;
    }
    if (index >= array->size()) {
        logError("XTreeArray::getPointer, index:$ out of range 0...$", index, last);
        return nullptr;
    }
    return array->elementObject(index);
}

void XTree::URL_to_pointer()
{
    // Rebinds each link collected by get_by_type_impl from its url, resolving it against this
    // tree.
    for (XLink *link : get_by_type_impl<XLink>(true, true, isDebug()))
        link->URL_to_pointer(this);
}

void XTree::pointer_to_URL()
{
    // Refreshes each link's url from its target. saveAsFile calls this first so that the stored
    // urls match the current targets.
    for (XLink *link : get_by_type_impl<XLink>(true, true, isDebug()))
        link->pointer_to_URL();
}

// The view holds pointers into m_map, so it stays valid only until the map changes. Any category
// other than tree, array and link goes to simples.
XTree_View XTree::treeView()
{
    XTree_View view;
    for (auto &entry : m_map) {
        const XTree_View::Entry pair(&entry.first, &entry.second);
        switch (entry.second.getCategory()) {
        case TREE:
            view.trees.push_back(pair);
            break;
        case ARRAY:
            view.arrays.push_back(pair);
            break;
        case LINK:
            view.links.push_back(pair);
            break;
        default:
            view.simples.push_back(pair);
        }
    }
    return view;
}

bool XTree::writeToStream(XDataStream &stream) const
{
    const XTypeSupporter &supporter = stream.typeSupporter();
    // The count comes first but is known only at the end: on a seekable device
    // it is written afterwards into its place, else found by a first pass.
    QIODevice *device = stream.device();
    // Patching needs a random-access device and a stream that is still OK. Pipes and sockets take
    // the counting pass, which must count exactly the entries canWrite accepts in the loop below.
    const bool patch = device && !device->isSequential() && stream.status() == QDataStream::Ok;
    const qint64 countAt = patch ? device->pos() : 0;
    qint32 count = 0;
    if (!patch)
        for (const auto &entry : m_map)
            count += supporter.canWrite(entry.second) ? 1 : 0;
    // In patch mode a placeholder 0 is written here and replaced later by the real count.
    stream << count;
    qint32 written = 0;
    for (const auto &entry : m_map) {
        if (!supporter.canWrite(entry.second)) {
            logWarn("XTree::writeToStream, key '$' skipped: no data or type <$> not writable", entry.first,
                    entry.second.getType());
            continue;
        }
        // A failed key or value write aborts at once with false.
        if (!stream.write_UTF8_String(entry.first) || !stream.writeVal(entry.second))
            return false;
        ++written;
    }
    if (stream.status() != QDataStream::Ok)
        return false;
    // When nothing was written, the placeholder 0 is already correct, so no seek is needed.
    if (patch && written != 0) {
        const qint64 end = device->pos();
        // Seeks back, overwrites the count, then returns to the end so that later writes land
        // after this tree.
        if (!device->seek(countAt))
            return false;
        stream << written;
        if (!device->seek(end))
            return false;
    }
    return stream.status() == QDataStream::Ok;
}

bool XTree::readFromStream(XDataStream &stream)
{
    // When enterNesting refuses, the tree is cleared and nothing is read. Every successful enter
    // is paired with the leaveNesting below.
    if (!stream.enterNesting()) {
        clear();
        return false;
    }
    bool ok = true;
    qint32 count = 0;
    stream >> count;
    // kMinEntry is passed as the least number of bytes one entry takes, so checkCount can judge
    // the count against what the stream can hold.
    if (!stream.checkCount(count, kMinEntry, "XTree::readFromStream, entry count"))
        ok = false;
    for (qint32 i = 0; ok && i < count; ++i) {
        const QString key = stream.readString();
        XVal value;
        if (!stream.checkRead("XTree::readFromStream, key") || !stream.readVal(value)) {
            ok = false;
            break;
        }
        // Entries merge into the existing map, and a key repeated in the stream overwrites the
        // earlier value.
        XVal &stored = m_map[key];
        stored = std::move(value);
        // Only direct children get this as their parent here. Deeper levels are fixed by
        // set_parent_recursive in readFromDevice.
        if (!stored.isSimpleType() && stored.hasData())
            stored.object()->setParent(this);
    }
    stream.leaveNesting();
    // On any failure the tree is cleared, so a partly read tree is never kept.
    if (!ok)
        clear();
    return ok;
}

namespace {

// The trees whose show is running on this thread, outermost first.
thread_local std::vector<const XObject *> showChain;

// The scoped push and pop keep showChain matched to the recursion of show. Copying is deleted so
// that each push has exactly one pop.
struct ShowChainEntry
{
    explicit ShowChainEntry(const XObject *tree) { showChain.push_back(tree); }
    ~ShowChainEntry() { showChain.pop_back(); }
    ShowChainEntry(const ShowChainEntry &) = delete;
    ShowChainEntry &operator=(const ShowChainEntry &) = delete;
};

// True when following a link of `holder` to `target` would list a tree that
// is being listed already: the holder itself, one of its ancestors, or a tree
// further up the running listing.
bool isListedAlready(const XObject *target, const XObject *holder)
{
    // Walks up from holder through its parents before checking the running listings.
    for (const XObject *o = holder; o; o = o->parent())
        if (o == target)
            return true;
    return std::find(showChain.begin(), showChain.end(), target) != showChain.end();
}

// Index 7 gives "[007] ". A negative index gives an empty tag.
QString indexTag(int index) { return index >= 0 ? prf("[%03d] ", index) : QString(); }

// Shows a link's target, or its url where following it would list a tree again.
void showLinkTarget(const XLink &link, const XObject *holder, const XTypeSupporter &supporter, unsigned indent,
                    const QString &key, int index)
{
    // Both callers check that the link has a target before calling.
    const XObject *target = link.object();
    if (!isListedAlready(target, holder)) {
        target->show(supporter, indent, key, true, index);
        return;
    }
    const QString label = key.isEmpty() ? QString() : key + QLatin1Char(' ');
    logDebugIndented(indent, "$$-> XLink '$'", label, indexTag(index), link.url());
}

} // namespace

QString XTree::typeHead() const
{
    const QString type = getTypeAsString();
    // The plain XTree type prints alone. A derived type prints as "Name(XTree)".
    return type == str_XTree ? type : type + QStringLiteral("(XTree)");
}

QString XTree::entryList(const XTypeSupporter &supporter) const
{
    QStringList entries;
    for (const auto &entry : m_map) {
        const std::uint8_t category = entry.second.getCategory();
        // Only values that are not trees, arrays or links are listed, each as "{key:text}", and
        // the items are joined by ", ".
        if (category != TREE && category != ARRAY && category != LINK)
            entries.append(QLatin1Char('{') + entry.first + QLatin1Char(':') + entry.second.toStringExtended(supporter)
                           + QLatin1Char('}'));
    }
    return entries.join(QStringLiteral(", "));
}

QString XTree::headLine(const XTypeSupporter &supporter, const QString &label, bool throughLink, int index) const
{
    QString line = label.isEmpty() ? QString() : label + QLatin1Char(' ');
    line += indexTag(index);
    line += throughLink ? QStringLiteral("->") : QStringLiteral("+");
    line += QLatin1Char(' ') + typeHead() + entryList(supporter);
    return line;
}

// For example, two sub-trees plus a simple value give typeHead followed by "(SubTrees:2), " and
// the entry list. Arrays and links are neither counted nor listed.
QString XTree::toString(const XTypeSupporter &supporter) const
{
    QString text = typeHead();
    int subTrees = 0;
    bool simples = false;
    for (const auto &entry : m_map) {
        const std::uint8_t category = entry.second.getCategory();
        if (category == TREE)
            ++subTrees;
        else if (category != ARRAY && category != LINK)
            simples = true;
    }
    if (subTrees > 0)
        text += xformat("(SubTrees:$)", subTrees);
    if (simples)
        text += QStringLiteral(", ") + entryList(supporter);
    return text;
}

QString XTree::toStringExtended(const XTypeSupporter &supporter) const
{
    QString text;
    for (const auto &entry : m_map) {
        const XVal &value = entry.second;
        // A nested tree is printed with its own toString and the basic types, so only one level of
        // its contents appears.
        const XTree *nested = supporter.isTreeType(value.getType()) ? value.getPointer<XTree>() : nullptr;
        const QString valueText =
            nested ? nested->toString(XTypeSupporter::basicTypes()) : value.toStringExtended(supporter);
        text += QLatin1Char('{') + entry.first + QStringLiteral(": '") + valueText + QStringLiteral("'} ");
    }
    return text;
}

void XTree::show(const XTypeSupporter &supporter, unsigned indent, const QString &label, bool throughLink,
                 int index) const
{
    // The entry stays on the chain for the whole call, so a link reached at any depth below is
    // checked against this tree.
    const ShowChainEntry listing(this);
    logDebugIndented(indent, "$", headLine(supporter, label, throughLink, index));
    for (const auto &entry : m_map) {
        if (const XTree *tree = entry.second.isTree() ? entry.second.getPointer<XTree>() : nullptr)
            tree->show(supporter, indent + 4, entry.first, false, -1);
    }
    for (const auto &entry : m_map) {
        const XLink *link = entry.second.isLink() ? entry.second.getPointer<XLink>() : nullptr;
        if (link && link->object())
            showLinkTarget(*link, this, supporter, indent + 4, entry.first, -1);
    }
    for (const auto &entry : m_map) {
        const XTreeArray *array = entry.second.isArray() ? entry.second.getPointer<XTreeArray>() : nullptr;
        if (!array)
            continue;
        // Tree arrays list each element, link arrays list each element's target under its index,
        // and other arrays print one summary line.
        if (supporter.isTreeType(array->type())) {
            array->showTrees(indent + 4, entry.first, array->size(), supporter);
        } else if (array->isCategoryLink()) {
            logDebugIndented(indent + 4, "$ [$] XLinks =>>>", entry.first, array->size());
            for (std::uint64_t i = 0; array->getArray() && i < array->size(); ++i) {
                const auto *link = dynamic_cast<const XLink *>(array->elementObject(i));
                if (link && link->object())
                    showLinkTarget(*link, this, supporter, indent + 8, entry.first, int(i));
            }
        } else {
            array->showExtended(indent + 4, entry.first, supporter);
        }
    }
}

// Mirrors show, but single links are not followed and link arrays print only their size line.
void XTree::toStream(QTextStream &stream, const XTypeSupporter &supporter, unsigned indent, const QString &label,
                     bool throughLink, int index) const
{
    stream << xspace(indent) << headLine(supporter, label, throughLink, index) << '\n';
    for (const auto &entry : m_map) {
        if (const XTree *tree = entry.second.isTree() ? entry.second.getPointer<XTree>() : nullptr)
            tree->toStream(stream, supporter, indent + 4, entry.first, false, -1);
    }
    for (const auto &entry : m_map) {
        const XTreeArray *array = entry.second.isArray() ? entry.second.getPointer<XTreeArray>() : nullptr;
        if (!array)
            continue;
        if (supporter.isTreeType(array->type()))
            array->toStreamTrees(stream, indent + 4, entry.first, array->size(), supporter);
        else if (array->isCategoryLink())
            stream << xspace(indent + 4) << entry.first << " [" << array->size() << "] XLinks =>>>\n";
        else
            array->toStream_Extended(stream, indent + 4, entry.first, supporter);
    }
}

void XTree::showLinks(unsigned indent)
{
    // Lists every link found, with its target's path or a note that it has no target.
    const std::vector<XLink *> links = get_by_type_impl<XLink>(true, true, true);
    logDebugIndented(indent, "XTree::showLinks, link's:$", links.size());
    for (std::size_t i = 0; i < links.size(); ++i) {
        if (const XObject *target = links[i]->object())
            logDebugIndented(indent + 4, "XTree::showLinks, ln[$], path: '$'", i, target->path());
        else
            logDebugIndented(indent + 4, "XTree::showLinks, ln[$], object() == nullptr!", i);
    }
}

} // namespace qel
