/*
 * Stores a file-tree node's location in its "path" string property and resolves other paths
 * against it. It also sets the collapsed flag, optionally on every sub-folder below, and formats a
 * node's property line so that "size" shows as a readable byte count.
 */
#include "qel/AbstractFile.h"

#include "qel/FileTools.h"
#include "qel/NumberTexts.h"
#include "qel/StringTools.h"

#include <QFileInfo>

namespace qel {

namespace {
const QString kPath = QStringLiteral("path");
const QString kSize = QStringLiteral("size");
} // namespace

AbstractFile::~AbstractFile() = default;

QString AbstractFile::toString() const { return XNode::toString(); }

// With recursive set, it descends only into children that are AbstractFile folders, so plain files
// keep their collapsed flag unchanged.
void AbstractFile::setCollapsed(bool collapsed, bool recursive)
{
    flagsFile.setFlag(FLAG_COLLAPSED, collapsed);
    if (!recursive)
        return;
    for (XNode *child : std::as_const(*this).children()) {
        auto *file = dynamic_cast<AbstractFile *>(child);
        if (file && file->isDir())
            file->setCollapsed(collapsed, true);
    }
}

// Resolution order: an empty rel gives the stored path, a ":/" resource path comes back unchanged,
// and an absolute rel is normalized. Anything else is appended to getDirPath of this node's own
// path and normalized by absoluteFilePath.
QString AbstractFile::path(const QString &rel) const
{
    if (rel.isEmpty())
        return getString(kPath);
    if (rel.startsWith(QLatin1String(":/")))
        return rel;
    if (rel.startsWith(QLatin1Char('/')))
        return QFileInfo(rel).absoluteFilePath();
    return QFileInfo(getDirPath(path()) + QLatin1Char('/') + rel).absoluteFilePath();
}

void AbstractFile::setPath(const QString &path) { setString(kPath, path); }

QString AbstractFile::fileName() const { return getPureFilename(path()); }

QString AbstractFile::contentsLineOf(const AbstractFile *node)
{
    // For example, key "size" with value "1234567" becomes "size: " plus format1000 of 1234567
    // plus " bytes". A size that is not a whole number, and every other key, is quoted, as in
    // "path: '/x'".
    static const KeyValueFormatter sizes = [](const QString &key, const QString &value) {
        bool whole = false;
        const qint64 bytes = value.toLongLong(&whole);
        if (key == kSize && whole)
            return key + QStringLiteral(": ") + format1000(bytes) + QStringLiteral(" bytes");
        return key + QStringLiteral(": '") + value + QLatin1Char('\'');
    };
    return node->contentsLine(sizes);
}

} // namespace qel
