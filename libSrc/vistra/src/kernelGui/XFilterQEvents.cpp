/*
 * Holds the event-debug choice: a debugOutput level, a white-list flag and a set of QEvent type
 * numbers. It stores all of them on an XNode as one "base64" attribute. That attribute is a binary
 * XDataStream frame of an XTree holding the three values. Copy and move read the atomic flags by
 * value. fromNode leaves everything unchanged when the attribute is missing or does not decode to
 * a tree.
 */
#include "qel/vistra/XFilterQEvents.h"

#include "qel/Logger.h"
#include "qel/XDataStream.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/XTree.h"
#include "qel/XTreeArray.h"
#include "qel/XTypeSupporter.h"
#include "qel/XVal.h"

#include <QBuffer>
#include <QByteArray>

#include <utility>

namespace qel {

namespace {

const QString kBase64 = QStringLiteral("base64");
const QString kDebugOutput = QStringLiteral("debugOutput");
const QString kWhiteList = QStringLiteral("flagWhiteList");
const QString kTypes = QStringLiteral("TypeQEvents");

// The attribute holds one value frame of the binary stream (the tree) in base64.
QString treeToBase64(XTree &&tree)
{
    XVal holder;
    holder.setValMove(std::move(tree), false);
    QByteArray bytes;
    {
        XDataStream stream(&bytes, QIODevice::WriteOnly);
        stream.writeVal(holder);
    }
    return QString::fromLatin1(bytes.toBase64());
}

// The tree of the attribute, or false when the text is no such tree.
bool treeFromBase64(const QString &text, XVal &holder)
{
    const QByteArray latin = text.toLatin1();
    // Invalid base64 characters abort the decode rather than being skipped, and empty data is
    // rejected.
    const auto decoded = QByteArray::fromBase64Encoding(latin, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.isEmpty())
        return false;
    XDataStream stream(decoded.decoded);
    if (!stream.readVal(holder) || stream.status() != QDataStream::Ok)
        return false;
    // A frame that decodes to a value of another type is rejected.
    return holder.getPointer<XTree>() != nullptr;
}

} // namespace

// The atomic members cannot be copied directly, so their current values are loaded.
XFilterQEvents::XFilterQEvents(const XFilterQEvents &other)
    : debugOutput(other.debugOutput.load())
    , flagWhiteList(other.flagWhiteList.load())
    , types(other.types)
{
}

// The type set is moved; the atomic values are only copied from the source.
XFilterQEvents::XFilterQEvents(XFilterQEvents &&other) noexcept
    : debugOutput(other.debugOutput.load())
    , flagWhiteList(other.flagWhiteList.load())
    , types(std::move(other.types))
{
}

XFilterQEvents &XFilterQEvents::operator=(const XFilterQEvents &other)
{
    if (this != &other) {
        debugOutput = other.debugOutput.load();
        flagWhiteList = other.flagWhiteList.load();
        types = other.types;
    }
    return *this;
}

XFilterQEvents &XFilterQEvents::operator=(XFilterQEvents &&other) noexcept
{
    if (this != &other) {
        debugOutput = other.debugOutput.load();
        flagWhiteList = other.flagWhiteList.load();
        types = std::move(other.types);
    }
    return *this;
}

void XFilterQEvents::fromNode(XNode *node)
{
    if (!node)
        nullPointerHandling(__FILE__, __LINE__, "nQEventsDebug == NULL");
    if (node->hasAttribute(kBase64)) {
        XVal holder;
        if (!treeFromBase64(node->getString(kBase64), holder)) {
            logError("XFilterQEvents::fromNode, the \"base64\" value is no event choice, nothing changed");
        } else {
            const XTree &tree = *holder.getPointer<XTree>();
            // Absent keys give level 0 and no white list.
            debugOutput = tree.get<int>(kDebugOutput, 0);
            flagWhiteList = tree.get<bool>(kWhiteList, false);
            if (tree.containsKey(kTypes)) {
                const XTreeArray &array = tree.get_tree_array(kTypes);
                // An empty or non-int32 array keeps the previous types; only a usable array
                // replaces them whole.
                if (array.size() > 0 && array.isType(QStringLiteral("int32")) && array.getArray()) {
                    const auto *values = static_cast<const qint32 *>(array.getArray());
                    types.clear();
                    types.insert(values, values + array.size());
                }
            }
        }
    }
    logDebug("EventFilter::~from_node");
}

void XFilterQEvents::toNode(XNode *node) const
{
    if (!node)
        nullPointerHandling(__FILE__, __LINE__, "nQEventsDebug == NULL");
    logDebug("EventFilter::toNode");
    XTree tree;
    tree.set<int>(kDebugOutput, debugOutput.load());
    tree.set<bool>(kWhiteList, flagWhiteList.load());
    // The array is sized to the set and filled in the set's iteration order.
    XTreeArray &array = tree[kTypes].createArray<qint32>(types.size());
    auto *values = static_cast<qint32 *>(array.getArray());
    size_t i = 0;
    for (int type : types)
        values[i++] = type;
    XTypeSupporter::basicTypes().showArray(array, 4);
    node->setString(kBase64, treeToBase64(std::move(tree)));
    logDebug("EventFilter::~toNode");
}

} // namespace qel
