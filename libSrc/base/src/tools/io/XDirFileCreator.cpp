/*
 * Creates folder and file nodes with their type string and, when given, their name; the caller
 * owns each node. standard() returns one shared function-local instance.
 */
#include "qel/XDirFileCreator.h"

#include "qel/XNodeDir.h"
#include "qel/XNodeFile.h"

namespace qel {

XDirFileCreator::~XDirFileCreator() = default;

XNodeDir *XDirFileCreator::createNodeDir(const QString &name)
{
    auto *node = new XNodeDir();
    node->setType(QStringLiteral("XNodeDir"));
    if (!name.isEmpty())
        node->setName(name);
    return node;
}

XNodeFile *XDirFileCreator::createNodeFile(const QString &name)
{
    auto *node = new XNodeFile();
    node->setType(QStringLiteral("XNodeFile"));
    if (!name.isEmpty())
        node->setName(name);
    return node;
}

XDirFileCreator *XDirFileCreator::standard()
{
    static XDirFileCreator creator;
    return &creator;
}

} // namespace qel
