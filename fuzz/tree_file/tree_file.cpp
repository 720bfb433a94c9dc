// Stored trees on outside input: memory images and checksummed compressed
// tree bytes, as they come from the program's stores. The first byte picks
// what the rest is:
//   0  a memory image (type name, then the tree body), read from memory;
//   1  compressed tree bytes as stored, taken as they are;
//   2  a memory image packed with a matching digest, so that the loader
//      reaches the tree reader through the compressed form;
//   3  a memory image written to a file and loaded from it, plain or, with
//      bit 2 set, packed as a compressed file.
// Checked besides "no fault": a failed load leaves the tree empty; a tree
// that loaded gives an image that loads again to the same image, and its
// compressed form reads back to it.

#include "kit/FuzzKit.h"

#include "qel/XByteArray.h"
#include "qel/XMem.h"
#include "qel/XMemoryWrapper.h"
#include "qel/XTree.h"
#include "qel/XTypeSupporter.h"

#include <QFile>

using namespace qel;

namespace {

const XTypeSupporter &standard() { return XTypeSupporter::basicTypes(); }

QByteArray imageOf(const XTree &tree)
{
    const XByteArray bytes = tree.createByteArray(standard());
    FUZZ_CHECK(bytes.isOK(), QString());
    return QByteArray(bytes);
}

// A tree that loaded writes an image that loads to the same image, and
// packs into bytes that unpack to it.
void checkLoaded(const XTree &tree, const QByteArray &input)
{
    const QString detail = QString::fromLatin1(input.toHex());
    if (tree.isEmpty())
        return;
    const QByteArray image = imageOf(tree);
    XTree again;
    XByteArray copy(image);
    XMemoryWrapper device(copy.data(), std::uint64_t(copy.size()), QIODevice::ReadOnly);
    FUZZ_CHECK(again.readFromDevice(&device, standard()), detail);
    FUZZ_CHECK(imageOf(again) == image, detail);

    XTree unpacked;
    FUZZ_CHECK(unpacked.read_from_compressed_bytes(tree.write_to_compressed_bytes(standard()), standard()), detail);
    FUZZ_CHECK(imageOf(unpacked) == image, detail);
}

void checkResult(bool ok, const XTree &tree, const QByteArray &input)
{
    if (!ok) {
        FUZZ_CHECK(tree.isEmpty(), QString::fromLatin1(input.toHex()));
        return;
    }
    checkLoaded(tree, input);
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
    XTree tree;
    switch (data[0] & 3) {
    case 0: {
        XByteArray copy(rest);
        copy.detach();
        XMemoryWrapper device(copy.data(), std::uint64_t(copy.size()), QIODevice::ReadOnly);
        checkResult(tree.readFromDevice(&device, standard()), tree, rest);
        break;
    }
    case 1:
        checkResult(tree.read_from_compressed_bytes(XByteArray(rest), standard()), tree, rest);
        break;
    case 2: {
        const XByteArray packed = XByteArray::compress(XByteArray(rest));
        const bool ok = tree.read_from_compressed_bytes(packed, standard());
        checkResult(ok, tree, rest);
        // The compressed form is only a wrapper: it loads what the image loads.
        XTree direct;
        XByteArray copy(rest);
        copy.detach();
        XMemoryWrapper device(copy.data(), std::uint64_t(copy.size()), QIODevice::ReadOnly);
        const bool directOk = !rest.isEmpty() && direct.readFromDevice(&device, standard());
        FUZZ_CHECK(ok == (directOk || rest.isEmpty()), QString::fromLatin1(rest.toHex()));
        if (directOk)
            FUZZ_CHECK(imageOf(direct) == imageOf(tree), QString::fromLatin1(rest.toHex()));
        break;
    }
    default: {
        const QString name = fuzzkit::tempFolder() + QStringLiteral("/stored.tree");
        const bool packedFile = (data[0] & 4) != 0;
        QFile file(name);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), name);
        const QByteArray bytes = packedFile ? QByteArray(XByteArray::compress(XByteArray(rest))) : rest;
        FUZZ_CHECK(file.write(bytes) == bytes.size(), name);
        file.close();
        const bool ok = packedFile ? tree.load_from_compressed_file(name, standard())
                                   : tree.loadFromFile(name, standard());
        checkResult(ok, tree, rest);
        break;
    }
    }
    return 0;
}
