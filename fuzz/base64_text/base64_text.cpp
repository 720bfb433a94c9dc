// Base64 texts on outside input: the text form of stored trees (base64 of the
// decimal bytes of the compressed image) and the plain text helpers under it.
// The first byte picks what the rest is:
//   0  a text (UTF-8) read as a tree's base64 form;
//   1  a memory image, packed and written as a base64 text the way trees are,
//      so that the reader reaches the tree body;
//   2  a text that goes through the base64 helpers and the decimal byte form.
// Checked besides "no fault": a tree read from a text gives a text that reads
// back to the same tree; the wrapped image reads as the image itself does;
// the helpers give back what they were given.

#include "kit/FuzzKit.h"

#include "qel/QtToString.h"
#include "qel/StringTools.h"
#include "qel/XByteArray.h"
#include "qel/XMemoryWrapper.h"
#include "qel/XTree.h"
#include "qel/XTypeSupporter.h"

using namespace qel;

namespace {

const XTypeSupporter &standard() { return XTypeSupporter::basicTypes(); }

QByteArray imageOf(const XTree &tree) { return QByteArray(tree.createByteArray(standard())); }

void checkTextRoundTrip(const XTree &tree, const QString &detail)
{
    if (tree.isEmpty())
        return;
    const XTree back = XTree::create_tree_from_base64(tree.create_string_base64(standard()), standard());
    FUZZ_CHECK(imageOf(back) == imageOf(tree), detail);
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
    const QByteArray rest = fuzzkit::bytes(data + 1, size - 1);
    const QString detail = QString::fromLatin1(rest.toHex());
    switch (data[0] % 3) {
    case 0: {
        const QString text = QString::fromUtf8(rest.constData(), rest.size());
        checkTextRoundTrip(XTree::create_tree_from_base64(text, standard()), detail);
        break;
    }
    case 1: {
        const XByteArray packed = XByteArray::compress(XByteArray(rest));
        const QString text = base64_encode(qt::asString(packed));
        const XTree tree = XTree::create_tree_from_base64(text, standard());
        XTree direct;
        XByteArray copy(rest);
        XMemoryWrapper device(copy.data(), std::uint64_t(copy.size()), QIODevice::ReadOnly);
        const bool directOk = !rest.isEmpty() && direct.readFromDevice(&device, standard());
        if (directOk)
            FUZZ_CHECK(imageOf(tree) == imageOf(direct), detail);
        else
            FUZZ_CHECK(tree.isEmpty(), detail);
        checkTextRoundTrip(tree, detail);
        break;
    }
    default: {
        // Texts are taken up to a zero character: that is where decoding stops.
        const QString text = QString::fromUtf8(rest.constData(), rest.size());
        const QString plain = text.left(text.indexOf(QChar(0)));
        FUZZ_CHECK(base64_decode(base64_encode(plain)) == plain, detail);
        FUZZ_CHECK(qt::fromString(qt::asString(rest)) == rest, detail);
        // Any text decodes without fault; what decodes encodes back to bytes
        // that decode the same.
        const QString decoded = base64_decode(text);
        FUZZ_CHECK(base64_decode(base64_encode(decoded)) == decoded, detail);
        break;
    }
    }
    return 0;
}
