// The binary stream of typed value trees on outside input. The first byte
// picks how the rest is read:
//   bit 0  the standard type supporter, or one that also knows a module's
//          own tree type "XApp";
//   bit 1  arrays of simple values element by element instead of as one
//          raw block.
// The rest is a tree body.
// Checked besides "no fault": a failed read leaves the tree empty and the
// stream marked; a tree that was read writes a body that reads back to the
// same body.

#include "kit/FuzzKit.h"

#include "qel/XDataStream.h"
#include "qel/XTree.h"
#include "qel/XTypeSupporter.h"

using namespace qel;

namespace {

class XApp : public XTree
{
public:
    QString getTypeAsString() const override { return QStringLiteral("XApp"); }
};

class AppSupporter : public XTypeSupporter
{
public:
    AppSupporter()
    {
        setName(QStringLiteral("app"));
        _addType(QStringLiteral("XApp"), XTypeSet::CATEGORY_TREE);
    }

protected:
    bool writeTree(XDataStream &s, const XVal &v) const override
    {
        if (XTypeSupporter::writeTree(s, v))
            return true;
        return v.isType(QStringLiteral("XApp")) && static_cast<const XTree *>(v.object())->writeToStream(s);
    }
    bool readTree(XDataStream &s, XVal &v, const QString &type) const override
    {
        if (XTypeSupporter::readTree(s, v, type))
            return true;
        if (type != QStringLiteral("XApp"))
            return false;
        auto *app = new XApp;
        v._setData(static_cast<XObject *>(app), XDestructor(app, false), type);
        return app->readFromStream(s);
    }
    bool readTreeArray(XDataStream &s, const QString &type, XVal &v, std::uint32_t count) const override
    {
        if (XTypeSupporter::readTreeArray(s, type, v, count))
            return true;
        if (type != QStringLiteral("XApp"))
            return false;
        XTreeArray &array = v.createArray<XApp>(count);
        for (std::uint32_t i = 0; i < count; ++i)
            if (!static_cast<XTree *>(array.elementObject(i))->readFromStream(s))
                return false;
        return true;
    }
};

QByteArray body(const XTree &tree, const XTypeSupporter &supporter)
{
    QByteArray out;
    XDataStream s(&out, QIODevice::WriteOnly, supporter);
    FUZZ_CHECK(tree.writeToStream(s), QString());
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzkit::init();
    XTypeSupporter::basicTypes();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const AppSupporter app;
    const XTypeSupporter &supporter = (data[0] & 1) ? static_cast<const XTypeSupporter &>(app)
                                                    : XTypeSupporter::basicTypes();
    XDataStream::atomicConsiderByteOrder = (data[0] & 2) != 0;
    const QByteArray input = fuzzkit::bytes(data + 1, size - 1);

    XTree tree;
    XDataStream in(input, supporter);
    if (!tree.readFromStream(in)) {
        FUZZ_CHECK(tree.isEmpty(), QString::fromLatin1(input.toHex()));
        FUZZ_CHECK(in.status() != QDataStream::Ok, QString::fromLatin1(input.toHex()));
        return 0;
    }
    tree.URL_to_pointer();
    const QByteArray once = body(tree, supporter);
    XTree again;
    XDataStream in2(once, supporter);
    FUZZ_CHECK(again.readFromStream(in2), QString::fromLatin1(input.toHex()));
    again.URL_to_pointer();
    FUZZ_CHECK(body(again, supporter) == once, QString::fromLatin1(input.toHex()));
    return 0;
}
