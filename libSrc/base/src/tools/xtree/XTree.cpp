#include "qel/XTree.h"

#include "qel/Logger.h"
#include "qel/XDataStream.h"
#include "qel/XError.h"
#include "qel/XTypeSupporter.h"

#include <utility>

namespace qel {

namespace detail {

QStringList splitTreePath(const QString &path)
{
    QStringList tokens;
    int start = 0;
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

XTree::XTree(XTree &&other) noexcept
{
    if (isDebug())
        logDebug("XTree::XTree()  MOVE");
    _swap(other);
    set_parent_recursive();
}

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

void XTree::_swap(XTree &other)
{
    _swapObject(other);
    m_map.swap(other.m_map);
    m_filename.swap(other.m_filename);
}

void XTree::_move(XTree &other)
{
    if (&other == this)
        return;
    m_map.clear();
    m_map.swap(other.m_map);
}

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

void XTree::set_XByteArray(const QString &key, const XByteArray &bytes)
{
    XTreeArray &array = m_map[key].createArray<qint8>(std::uint64_t(bytes.size()));
    if (bytes.size() > 0)
        std::memcpy(array.getArray(), bytes.constData(), std::size_t(bytes.size()));
}

XByteArray XTree::get_XByteArray(const QString &key) const
{
    const XTreeArray &array = get_tree_array(key);
    if (!array.getArray() || array.size() == 0)
        return XByteArray();
    return XByteArray(static_cast<const char *>(array.getArray()), int(array.size()));
}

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

QString XTree::keyOf(const XObject *pChild) const
{
    QEL_CHECK_NULL(pChild);
    for (const auto &entry : m_map)
        if (!entry.second.isSimpleType() && entry.second.hasData() && entry.second.object() == pChild)
            return entry.first;
    return QString();
}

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
    XLink link(pTree->path());
    link.setObject(pTree);
    m_map[key].setValMove(std::move(link), false);
}

XTree *XTree::pointerFromPath(const QString &path) { return pointerFromPath<XTree>(path); }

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
    for (XLink *link : get_by_type_impl<XLink>(true, true, isDebug()))
        link->URL_to_pointer(this);
}

void XTree::pointer_to_URL()
{
    for (XLink *link : get_by_type_impl<XLink>(true, true, isDebug()))
        link->pointer_to_URL();
}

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
    qint32 count = 0;
    for (const auto &entry : m_map) {
        if (supporter.canWrite(entry.second))
            ++count;
        else
            logWarn("XTree::writeToStream, key '$' skipped: no data or type <$> not writable", entry.first,
                    entry.second.getType());
    }
    stream << count;
    for (const auto &entry : m_map) {
        if (!supporter.canWrite(entry.second))
            continue;
        if (!stream.write_UTF8_String(entry.first) || !stream.writeVal(entry.second))
            return false;
    }
    return stream.status() == QDataStream::Ok;
}

bool XTree::readFromStream(XDataStream &stream)
{
    if (!stream.enterNesting()) {
        clear();
        return false;
    }
    bool ok = true;
    qint32 count = 0;
    stream >> count;
    if (!stream.checkCount(count, kMinEntry, "XTree::readFromStream, entry count"))
        ok = false;
    for (qint32 i = 0; ok && i < count; ++i) {
        const QString key = stream.readString();
        XVal value;
        if (!stream.checkRead("XTree::readFromStream, key") || !stream.readVal(value)) {
            ok = false;
            break;
        }
        XVal &stored = m_map[key];
        stored = std::move(value);
        if (!stored.isSimpleType() && stored.hasData())
            stored.object()->setParent(this);
    }
    stream.leaveNesting();
    if (!ok)
        clear();
    return ok;
}

} // namespace qel
