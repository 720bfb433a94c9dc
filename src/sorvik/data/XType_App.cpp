/*
 * Teaches the tree serializer the XApp record type, under the supporter name "app". It reads
 * single records and arrays of records from a data stream, writes records back, and prints arrays
 * for the log. Each hook first lets the base supporter try and handles only the XApp type text
 * itself, returning false for other types. Arrays are built only through createAppArray, so their
 * elements are XApp objects that start without keys. The supporter is one function-local static,
 * built on first use.
 */
#include "data/XType_App.h"

#include "data/XApp.h"

#include "qel/Logger.h"
#include "qel/Platform.h"
#include "qel/XDataStream.h"
#include "qel/XTree.h"
#include "qel/XTypeSet.h"

#include <QTextStream>

#include <algorithm>
#include <typeinfo>

namespace sorvik {

namespace {

// Array elements start without keys: the default record would draw a random
// name for every element read, and move the run's sequence of new names.
class XAppElement : public XApp
{
public:
    XAppElement() : XApp(XApp::Empty{}) {}
};

// Bytes a record body takes at least: its 32-bit key count.
constexpr qint64 kMinRecordBody = 4;
// Longer arrays are printed by their first and last records only.
constexpr std::uint64_t kListAll = 10;
constexpr std::uint64_t kListEnd = 5;

} // namespace

// The type text is the demangled C++ name of XApp. Each hook here, and the program-list check in
// XAppManager, compares against it.
const QString XType_App::str_XApp = qel::deMangle(typeid(XApp).name());

XType_App::XType_App()
{
    setName(QStringLiteral("app"));
    // The type is registered in the tree category, so its values are handled as trees.
    _addType(str_XApp, qel::XTypeSet::CATEGORY_TREE);
}

XType_App::~XType_App() = default;

const XType_App &XType_App::instance()
{
    static const XType_App supporter;
    return supporter;
}

qel::XTreeArray &XType_App::createAppArray(qel::XVal &value, std::uint64_t count)
{
    qel::XTreeArray array;
    // A zero count adopts a null pointer instead of new[0]; either way the elements are handed to
    // the array with the XApp type text.
    array.adopt(count ? new XAppElement[count] : static_cast<XAppElement *>(nullptr), count, str_XApp);
    value.setValMove(std::move(array), false);
    // The local array was moved into the value, so the returned reference points at the array the
    // value holds.
    return *static_cast<qel::XTreeArray *>(value.object());
}

bool XType_App::readTree(qel::XDataStream &stream, qel::XVal &value, const QString &type) const
{
    if (qel::XTypeSupporter::readTree(stream, value, type))
        return true;
    if (type != str_XApp)
        return false;
    // The record is stored in the value even when reading failed, and the failure is returned to
    // the caller.
    XApp record(XApp::Empty{});
    const bool ok = record.readFromStream(stream);
    value.setValMove(std::move(record), false);
    value.setType(str_XApp);
    return ok;
}

bool XType_App::readTreeArray(qel::XDataStream &stream, const QString &elementType, qel::XVal &value,
                              std::uint32_t count) const
{
    if (qel::XTypeSupporter::readTreeArray(stream, elementType, value, count))
        return true;
    if (elementType != str_XApp)
        return false;
    // The count comes from the file: no records are made for bytes that are not there.
    if (!stream.checkCount(qint64(count), kMinRecordBody, "XType_App::readTreeArray, records"))
        return false;
    qel::XTreeArray &array = createAppArray(value, count);
    for (std::uint32_t i = 0; i < count; ++i)
        if (!static_cast<XApp *>(array.elementObject(i))->readFromStream(stream))
            return false;
    return true;
}

bool XType_App::writeTree(qel::XDataStream &stream, const qel::XVal &value) const
{
    if (qel::XTypeSupporter::writeTree(stream, value))
        return true;
    // Only a value typed XApp that holds a tree with data is written; anything else returns false.
    if (value.getType() != str_XApp || !value.isTree() || !value.hasData())
        return false;
    return static_cast<const qel::XTree *>(value.object())->writeToStream(stream);
}

bool XType_App::showArray(const qel::XTreeArray &array, unsigned indentation) const
{
    if (qel::XTypeSupporter::showArray(array, indentation))
        return true;
    if (array.type() != str_XApp)
        return false;
    const std::uint64_t n = array.size();
    QString line;
    // Each record prints as 1 when it has keys and 0 when it is empty or not a tree. For example,
    // 12 records print five flags, "... ", then the last five.
    auto add = [&](std::uint64_t i) {
        const auto *record = dynamic_cast<const qel::XTree *>(array.elementObject(i));
        line += (record && !record->isEmpty()) ? QStringLiteral("1 ") : QStringLiteral("0 ");
    };
    if (n <= kListAll) {
        for (std::uint64_t i = 0; i < n; ++i)
            add(i);
    } else {
        for (std::uint64_t i = 0; i < kListEnd; ++i)
            add(i);
        line += QStringLiteral("... ");
        for (std::uint64_t i = n - kListEnd; i < n; ++i)
            add(i);
    }
    qel::logDebugIndented(indentation, "$", line);
    return false;
}

QString XType_App::arrayAsString(const qel::XTreeArray &array) const
{
    const QString standard = qel::XTypeSupporter::arrayAsString(array);
    // A non-empty text from the base supporter wins; only types it does not know reach the record
    // list.
    if (!standard.isEmpty())
        return standard;
    QString text;
    QTextStream stream(&text);
    stream << array.type() << " [" << array.size() << "] {";
    if (array.type() == str_XApp)
        writeRecordList(stream, array, array.size());
    stream << "}";
    stream.flush();
    return text;
}

void XType_App::writeRecordList(QTextStream &stream, const qel::XTreeArray &records, std::uint64_t count) const
{
    // count is clamped to the array size, so a larger request cannot read past the end.
    count = std::min(count, records.size());
    auto write = [&](std::uint64_t i) {
        const auto *record = dynamic_cast<const qel::XTree *>(records.elementObject(i));
        // Records print with the basic types only.
        stream << "(" << (record ? record->toString(qel::XTypeSupporter::basicTypes()) : QString()) << ")";
    };
    if (count <= kListAll) {
        for (std::uint64_t i = 0; i < count; ++i) {
            if (i > 0)
                stream << ", ";
            write(i);
        }
        return;
    }
    // Example with 12 records: records 0 to 4 each followed by ", ", then "..., ", then records 7
    // to 11 separated by ", ".
    for (std::uint64_t i = 0; i < kListEnd; ++i) {
        write(i);
        stream << ", ";
    }
    stream << "..., ";
    for (std::uint64_t i = count - kListEnd; i < count; ++i) {
        if (i > count - kListEnd)
            stream << ", ";
        write(i);
    }
}

} // namespace sorvik
