/*
 * Builds an in-memory tree of folder and file nodes by listing the file system, and then walks
 * that tree. A Scan holds one run's settings, counters and the (device, inode) pairs of folders
 * already entered, so a folder reached again through a link is not listed twice. The scanDir entry
 * points trim the path, create the root with a creator, record it as entered and hand it to
 * Scan::list. fillVector, search, mapToFile and show walk the children the scan attached.
 */
#include "qel/XNodeDir.h"

#include "qel/FileTools.h"
#include "qel/Logger.h"
#include "qel/SearchFileName.h"
#include "qel/XDirFileCreator.h"
#include "qel/XDirScanParameter.h"
#include "qel/XError.h"
#include "qel/XNodeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <set>
#include <utility>

#include <sys/stat.h>

namespace qel {

// Creates the root node in the second scanDir overload and in scanDirSpecial, while child nodes
// come from the standard creator.
XDirFileCreator *XNodeDir::creatorDirFile = XDirFileCreator::standard();

namespace {

// One scan: its settings, counts and the folders it has listed.
struct Scan
{
    XDirFileCreator *creator = nullptr;
    bool hidden = true;
    const QSet<QString> *extensions = nullptr;
    std::uint32_t dirs = 1; // the root
    std::uint32_t files = 0;
    // Keys are (st_dev, st_ino), which together name one folder even under different paths.
    std::set<std::pair<std::uint64_t, std::uint64_t>> visited;

    // False when the folder (reached again through a link) was listed before.
    bool enter(const QString &path)
    {
        struct stat st;
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            return true; // cannot tell; listing it will simply find nothing
        return visited.emplace(std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)).second;
    }

    void list(XNodeDir *node, const QString &path, std::int32_t depth);
};

void Scan::list(XNodeDir *node, const QString &path, std::int32_t depth)
{
    // Depth 0 returns before setDirRead, so the folder shows as unread. Each level below passes
    // depth - 1, and a negative depth lists this folder but no sub-folders.
    if (depth == 0)
        return;
    node->setDirRead(true);
    QDir::Filters filters = QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot;
    if (hidden)
        filters |= QDir::Hidden;
    // DirsFirst puts folders before files, ignoring case, and hidden entries appear only when
    // hidden is set.
    const QFileInfoList entries = QDir(path).entryInfoList(filters, QDir::DirsFirst | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            // Folders are counted before addNode, so a name the parent refuses still counts.
            dirs += 1;
            XNodeDir *dir = creator->createNodeDir(entry.fileName());
            if (!dir)
                nullPointerHandling(__FILE__, __LINE__, "nDir == NULL");
            const QString dirPath = entry.absoluteFilePath();
            dir->setPath(dirPath);
            // A refused node is not owned by the parent, so it is deleted here.
            if (!node->addNode(dir, false)) {
                delete dir;
                continue;
            }
            // With depth 1, sub-folders are entered and recorded but listed at depth 0, so they
            // stay unread.
            if (depth > 0) {
                if (enter(dirPath))
                    list(dir, dirPath, depth - 1);
                else
                    logDebug("XDir::scanDir, '$' was listed before, not again", dirPath);
            }
            continue;
        }
        // An empty or absent set keeps all files. suffix() is the text after the last dot,
        // lower-cased here, so "a.TAR.GZ" matches the entry "gz" and set entries need lower case
        // without the dot.
        if (extensions && !extensions->isEmpty() && !extensions->contains(entry.suffix().toLower()))
            continue;
        files += 1;
        XNodeFile *file = creator->createNodeFile(entry.fileName());
        if (!file)
            nullPointerHandling(__FILE__, __LINE__, "nFile == NULL");
        file->setPath(entry.absoluteFilePath());
        // Stored under "size", which contentsLineOf shows as a byte count.
        file->setULong(QStringLiteral("size"), quint64(entry.size()));
        if (!node->addNode(file, false))
            delete file;
    }
}

// One trailing "/" goes, except from the root folder itself.
QString trimmedPath(const QString &path)
{
    // For example, "/data/" becomes "/data", while "/" stays as it is.
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        return path.left(path.size() - 1);
    return path;
}

XNodeDir *createRoot(XDirFileCreator *creator, const QString &path)
{
    XNodeDir *nDir = creator ? creator->createNodeDir(getPureFilename(path)) : nullptr;
    QEL_CHECK_NULL(nDir);
    nDir->setPath(path);
    return nDir;
}

XNodeDir *scanTree(const QString &path, XDirFileCreator *rootCreator, Scan &scan, std::int32_t depth)
{
    const QString trimmed = trimmedPath(path);
    XNodeDir *root = createRoot(rootCreator, trimmed);
    // Recording the root first stops a link back to it from listing it again.
    scan.enter(trimmed);
    scan.list(root, trimmed, depth);
    return root;
}

} // namespace

XNodeDir::XNodeDir() { flagsFile.setFlag(FLAG_DIR, true); }

XNodeDir::~XNodeDir() = default;

QString XNodeDir::toString() const
{
    if (!isDirRead())
        return QStringLiteral("[ %1]").arg(getName());
    // An unread folder shows as "[ name]"; a read one shows as "[+name]:3" when collapsed or
    // "[-name]:3" when open, with its child count.
    return QStringLiteral("[%1%2]:%3").arg(isCollapsed() ? '+' : '-').arg(getName()).arg(countChildren());
}

void XNodeDir::show(unsigned indent) const
{
    if (!isDirRead()) {
        logDebugIndented(indent, "[ $]", getName());
        return;
    }
    if (isCollapsed()) {
        logDebugIndented(indent, "[+$]", getName());
        return;
    }
    logDebugIndented(indent, "[-$]", getName());
    // Lists only direct children, one contentsLineOf line each, at info level; sub-folders are not
    // expanded.
    for (const XNode *child : children()) {
        const auto *file = dynamic_cast<const AbstractFile *>(child);
        if (file)
            Logger::log(new LogMessageString(contentsLineOf(file)), LOG_LEVEL_INFO, indent + 4);
    }
}

// Adds nodes in pre-order: each child, then that child's own contents. A collapsed folder adds
// nothing of its own contents, though it is itself added by its parent.
void XNodeDir::fillVector(std::vector<AbstractFile *> &list)
{
    if (isCollapsed())
        return;
    for (XNode *child : std::as_const(*this).children()) {
        auto *file = dynamic_cast<AbstractFile *>(child);
        if (!file)
            continue;
        list.push_back(file);
        if (auto *dir = dynamic_cast<XNodeDir *>(file))
            dir->fillVector(list);
    }
}

void XNodeDir::search(SearchFilter &filter)
{
    for (XNode *child : std::as_const(*this).children()) {
        // Once a result exists, flagFirstOnly stops before the next child at every level of the
        // recursion.
        if (filter.flagFirstOnly && filter.hasResult())
            return;
        auto *file = dynamic_cast<AbstractFile *>(child);
        if (!file)
            continue;
        filter.match(file);
        if (auto *dir = dynamic_cast<XNodeDir *>(file))
            dir->search(filter);
    }
}

QString XNodeDir::mapToFile(const QString &file)
{
    if (file.startsWith(QLatin1Char('/')))
        return file;
    // Paths like "C:x" are logged and returned unchanged rather than searched.
    if (file.size() >= 2 && file.at(1) == QLatin1Char(':') && file.at(0).isLetter()) {
        logWarn("XDir::mapToFile, strFile contains drive Letter:, strFile '$'", file);
        return file;
    }
    SearchFileName filter;
    filter.searchText = getPureFilename(file);
    filter.flagFirstOnly = true;
    search(filter);
    // Only the first match is looked at, so if that match is a folder the result is empty even
    // when a file further on would match.
    if (filter.hasResult() && !filter.arResult.front()->isDir())
        return filter.arResult.front()->path();
    return QString();
}

XNodeDir *XNodeDir::scanDir(const QString &path, XDirScanParameter &parameter)
{
    Scan scan;
    scan.creator = parameter.creator;
    // noHidden inverts to the hidden flag, and the counts are written back into the parameter.
    scan.hidden = !parameter.noHidden;
    scan.extensions = &parameter.extensions;
    XNodeDir *root = scanTree(path, parameter.creator, scan, parameter.depth);
    parameter.countDirs = scan.dirs;
    parameter.countFiles = scan.files;
    logDebug("XDir::scanDir, directories:$, files:$", scan.dirs, scan.files);
    return root;
}

XNodeDir *XNodeDir::scanDir(const QString &path, std::uint32_t *dirs, std::uint32_t *files, std::int32_t *depth,
                            bool hidden, const QSet<QString> &extensions)
{
    Scan scan;
    scan.creator = XDirFileCreator::standard();
    scan.hidden = hidden;
    scan.extensions = &extensions;
    // A null depth means 1000 levels, and null count pointers are skipped.
    XNodeDir *root = scanTree(path, creatorDirFile, scan, depth ? *depth : 1000);
    if (dirs)
        *dirs = scan.dirs;
    if (files)
        *files = scan.files;
    return root;
}

// Lists dir's own path one level deep into a temporary root, then moves the children into dir,
// deleting any that dir refuses. Sub-folders moved in stay unread.
void XNodeDir::scanDirSpecial(XNodeDir *dir)
{
    if (!dir) {
        logError("XDir::scanDirSpecial, dir == nullptr");
        return;
    }
    Scan scan;
    scan.creator = XDirFileCreator::standard();
    const QString path = trimmedPath(dir->path());
    XNodeDir *level = scanTree(path, creatorDirFile, scan, 1);
    logDebug("XDir::scanDirSpecial, read '$', dirs:$, files:$, total:$", path, scan.dirs, scan.files,
             scan.dirs + scan.files);
    for (XNode *child : level->children()) {
        if (!dir->addNode(child, false))
            delete child; // the folder holds this name already
    }
    // Emptying the temporary root's list leaves the moved nodes held only by dir before the root
    // is deleted.
    level->children().clear();
    dir->setDirRead(true);
    delete level;
}

} // namespace qel
