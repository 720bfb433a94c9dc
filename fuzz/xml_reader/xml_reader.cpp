// The XML reader on outside input. The first byte picks the entry point and
// whether the document is one of the program's own (INCLUDE and $(NAME) on);
// in the file form the rest is up to eight documents a.xml .. h.xml, separated
// by "@@@@", written to a scratch folder, and a.xml is read.
//
// Checked on every tree that loads: the written text read again writes itself
// unchanged, and the copy (which leaves out empty names) writes the same text
// and has the same digest as the tree without them.

#include "kit/FuzzKit.h"

#include "qel/XMem.h"
#include "qel/XNode.h"

#include <QDir>
#include <QFile>

#include <memory>

using qel::XNode;

namespace {

using Tree = std::unique_ptr<XNode>;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fuzzkit::fail("cannot write the scratch document", path);
}

XNode *readFiles(const QByteArray &payload, bool ownDocument)
{
    const QString folder = fuzzkit::tempFolder() + QStringLiteral("/docs");
    QStringList names;
    int from = 0;
    while (from <= payload.size()) {
        int at = names.size() < 7 ? payload.indexOf("@@@@", from) : -1;
        if (at < 0)
            at = payload.size();
        const QString name = folder + QLatin1Char('/') + QLatin1Char(char('a' + names.size())) + QStringLiteral(".xml");
        writeFile(name, payload.mid(from, at - from));
        names << name;
        from = at + 4;
    }
    XNode *tree = XNode::parseFile(names.first(), nullptr, nullptr, ownDocument);
    for (const QString &written : names)
        QFile::remove(written);
    return tree;
}

void checkTree(XNode *tree)
{
    const QString written = XNode::saveNodeToString(tree);

    // Read back as a document from outside, so nothing is included or replaced.
    const Tree again(XNode::parseString(written, nullptr, false));
    FUZZ_CHECK(again != nullptr, written);
    FUZZ_CHECK(XNode::saveNodeToString(again.get()) == written, written);

    int visited = 0;
    tree->iterateTree([&visited](XNode *node, int) {
        ++visited;
        // A copy leaves out an empty name; so does the tree it is compared with.
        if (node->hasAttribute(QStringLiteral("name")) && node->getString(QStringLiteral("name")).isEmpty())
            node->removeAttrib(QStringLiteral("name"));
        return true;
    });
    FUZZ_CHECK(visited + 1 == tree->sizeRecursive(true), written);
    if (tree->hasAttribute(QStringLiteral("name")) && tree->getString(QStringLiteral("name")).isEmpty())
        tree->removeAttrib(QStringLiteral("name"));
    const QString plain = XNode::saveNodeToString(tree);

    const Tree copy(tree->deepCopy());
    FUZZ_CHECK(XNode::saveNodeToString(copy.get()) == plain, plain);
    FUZZ_CHECK(copy->getMD5(true) == tree->getMD5(true), plain);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzkit::init();
    // Relative INCLUDE names of documents read from memory resolve here.
    QDir().mkpath(fuzzkit::tempFolder() + QStringLiteral("/docs"));
    QDir::setCurrent(fuzzkit::tempFolder() + QStringLiteral("/docs"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int entry = data[0] & 3;
    const bool ownDocument = (data[0] & 4) != 0;
    const QByteArray payload = fuzzkit::bytes(data + 1, size - 1);

    Tree tree;
    switch (entry) {
    case 0:
        tree.reset(XNode::parseString(QString::fromUtf8(payload), nullptr, ownDocument));
        break;
    case 1:
        tree.reset(XNode::parseQByteArray(payload, nullptr, ownDocument));
        break;
    case 2:
        tree.reset(XNode::parseXMem(qel::XMem(payload), nullptr, ownDocument));
        break;
    default:
        tree.reset(readFiles(payload, ownDocument));
        break;
    }
    if (tree)
        checkTree(tree.get());
    return 0;
}
