/*
 * Keeps the bookmark list in a function-local static typed tree and moves it to and from a binary
 * file. load reads the whole file image into a local tree and takes it over only when one tree
 * fills the image exactly. A file that exists but fails is moved aside, or, when the move fails,
 * saves are refused until the next load. Additions and removals go through from_tree and to_tree,
 * which rebuild the whole "bookmarks" array from a vector, while lookups and title changes walk
 * the array's elements in place.
 */
#include "data/Bookmarks.h"

#include "qel/Logger.h"
#include "qel/XMem.h"
#include "qel/XMemoryWrapper.h"
#include "qel/XTree.h"
#include "qel/XTypeSupporter.h"
#include "qel/vistra/XTools.h"

#include <QDateTime>
#include <QFile>

#include <utility>

namespace sorvik {

namespace Bookmarks {

namespace {

// The file name and the tree's key names; renaming any of them leaves existing files or their
// entries unread.
const QString kFileName = QStringLiteral("sorvik-bookmarks.bin");
const QString kKey = QStringLiteral("bookmarks");
const QString kPath = QStringLiteral("path");
const QString kTitle = QStringLiteral("title");

// Set while a damaged file could not be moved aside: saving would destroy
// the only copy of its bytes.
bool s_saveRefused = false;
// Where the last load moved a damaged file.
QString s_movedAside;
QString s_filePath;

const qel::XTypeSupporter &supporter() { return qel::XTypeSupporter::basicTypes(); }

// The tree elements of the "bookmarks" array, in array order; none when the
// key is missing or holds no array of trees.
std::vector<qel::XTree *> elements(const qel::XTree &tree)
{
    std::vector<qel::XTree *> out;
    if (!tree.containsKey(kKey))
        return out;
    const qel::XVal &val = tree.getVal(kKey);
    if (!val.isArray() || !val.hasData())
        return out;
    const auto *array = static_cast<const qel::XTreeArray *>(val.object());
    if (!array->isCategoryTree() || !array->getArray())
        return out;
    out.reserve(std::size_t(array->size()));
    // Elements that are not trees are skipped, so the result can be shorter than the array; the
    // pointers last only until to_tree rebuilds the array or load replaces the tree.
    for (std::uint64_t i = 0; i < array->size(); ++i)
        if (auto *element = dynamic_cast<qel::XTree *>(array->elementObject(i)))
            out.push_back(element);
    return out;
}

// Reads the whole image; false for anything but exactly one bookmark tree.
bool readImage(qel::XMem &block, qel::XTree &into)
{
    qel::XMemoryWrapper device(block, QIODevice::ReadOnly);
    if (!into.readFromDevice(&device, supporter()))
        return false;
    // Anything left after the tree fails the read, e.g. a valid tree followed by 10 stray bytes,
    // and the partly filled tree is cleared.
    if (device.pos() != device.size()) {
        qel::logError("Bookmarks::load, $ bytes after the tree", device.size() - device.pos());
        into.clear();
        return false;
    }
    return true;
}

// Moves the file that could not be read out of the way, so that the next
// save writes a fresh file beside the user's bytes instead of over them.
void moveAside(const QString &path, const char *why)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString aside = path + QStringLiteral(".broken-") + stamp;
    // QFileInfo::exists is false for a symbolic link whose target is missing, so the link check
    // keeps such a name from being taken; collisions add -1, -2 and so on after the stamp, which
    // has one-second resolution.
    for (int n = 1; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = path + QStringLiteral(".broken-") + stamp + QLatin1Char('-') + QString::number(n);
    // On failure s_movedAside stays empty, and s_saveRefused stays set until the next load resets
    // it.
    if (!QFile::rename(path, aside)) {
        s_saveRefused = true;
        qel::logError("Bookmarks::load, '$' $ and cannot be moved aside to '$': bookmarks are not saved in this run",
            path, why, aside);
        return;
    }
    s_movedAside = aside;
    qel::logError("Bookmarks::load, '$' $, moved aside to '$'", path, why, aside);
}

} // namespace

qel::XTree &tree()
{
    // Built on the first call, with initialization made thread-safe by the language, and destroyed
    // at exit.
    static qel::XTree bookmarks;
    return bookmarks;
}

QFileInfo file_path()
{
    return s_filePath.isEmpty() ? qel::XTools::get_absolute_config_file_path(kFileName) : QFileInfo(s_filePath);
}

void set_file_path(const QString &path) { s_filePath = path; }

QString moved_aside_to() { return s_movedAside; }

bool is_save_refused() { return s_saveRefused; }

void ini()
{
    tree();
    load();
}

bool load()
{
    qel::logDebug("Bookmarks::load");
    // Reset first, so once the damaged file has been removed by hand, a new load allows saving
    // again.
    s_saveRefused = false;
    s_movedAside.clear();
    const QFileInfo info = file_path();
    const QString path = info.absoluteFilePath();
    // Only a path with neither a file nor a link counts as missing; a dangling link goes on, fails
    // isFile below and is moved aside as no regular file.
    if (!info.exists() && !info.isSymLink()) {
        qel::logDebug("Bookmarks::load - empty ?");
        return true;
    }
    qel::XMem block;
    if (!info.isFile() || !block.loadMem(path)) {
        qel::logDebug("Bookmarks::load - empty ?");
        tree().clear();
        moveAside(path, info.isFile() ? "cannot be read" : "is no regular file");
        return false;
    }
    // Read into a local tree so a failing read never leaves the process-wide tree half filled.
    qel::XTree loaded;
    if (!readImage(block, loaded)) {
        tree().clear();
        moveAside(path, "is damaged");
        return false;
    }
    qel::logDebug("Bookmarks::load - ok");
    // set_parent_recursive follows the move so the nodes taken from the local tree are linked
    // under the process-wide one.
    tree() = std::move(loaded);
    tree().set_parent_recursive();
    return true;
}

bool save()
{
    qel::logDebug("Bookmarks::save");
    if (s_saveRefused) {
        qel::logWarn("Bookmarks::save, refused: the damaged file could not be moved aside");
        return false;
    }
    // Only a tree with no keys at all counts as empty; removing the last bookmark leaves an empty
    // "bookmarks" array, and that tree is still written.
    qel::XMem image = tree().isEmpty() ? qel::XMem() : tree().createMem(supporter());
    if (image.isEmpty() || !image.isOK()) {
        qel::logDebug("Bookmarks::save, mem ?");
        return false;
    }
    const QFileInfo info = file_path();
    if (!image.saveToFile(info.absoluteFilePath(), 0)) {
        qel::logDebug("Bookmarks::save <<<$>>>", info);
        return false;
    }
    return true;
}

bool contains(const QString &path)
{
    // An empty path is never bookmarked; otherwise each element's path is compared exactly in
    // array order.
    if (path.isEmpty())
        return false;
    for (const qel::XTree *element : elements(tree()))
        if (element->get<QString>(kPath, QString()) == path)
            return true;
    return false;
}

void add_bookmark(const QString &title, const QString &path)
{
    if (contains(path)) {
        qel::logDebug("Bookmarks::add_bookmark, '$' => '$', already added !", title, path);
        return;
    }
    qel::logDebug("Bookmarks::add_bookmark, '$' => '$'", title, path);
    // The whole array is rebuilt from the list so the new bookmark lands after all existing ones;
    // each addition copies every bookmark.
    BookmarkList list = from_tree(tree());
    list.push_back(Bookmark{title, path});
    to_tree(tree(), list);
}

void add_bookmark(const Bookmark &bookmark) { add_bookmark(bookmark.title, bookmark.path); }

Bookmark get_bookmark(const QString &path)
{
    for (const qel::XTree *element : elements(tree()))
        if (element->get<QString>(kPath, QString()) == path)
            return Bookmark{element->get<QString>(kTitle, QString()), path};
    return Bookmark();
}

void set_bookmark(const Bookmark &bookmark)
{
    // Changes the title in place without rebuilding; a path that is not bookmarked changes nothing
    // and adds nothing.
    for (qel::XTree *element : elements(tree()))
        if (element->get<QString>(kPath, QString()) == bookmark.path)
            element->setString(kTitle, bookmark.title);
}

void remove_bookmark(const QString &path)
{
    if (!contains(path)) {
        qel::logDebug("Bookmarks::remove_bookmark, '$' ?", path);
        return;
    }
    BookmarkList list = from_tree(tree());
    // Only the first match is erased; the contains check above ensures there is one, so to_tree
    // runs only on a list that shrank.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->path == path) {
            list.erase(it);
            break;
        }
    }
    to_tree(tree(), list);
}

BookmarkList from_tree(const qel::XTree &source)
{
    const std::vector<qel::XTree *> trees = elements(source);
    if (trees.empty()) {
        qel::logDebug("Bookmarks::from_tree - empty");
        return BookmarkList();
    }
    BookmarkList list;
    list.reserve(trees.size());
    for (const qel::XTree *element : trees)
        list.push_back(Bookmark{element->get<QString>(kTitle, QString()), element->get<QString>(kPath, QString())});
    return list;
}

void to_tree(qel::XTree &target, const BookmarkList &list)
{
    // The old key is erased first so the new array replaces it rather than merging; an empty list
    // still leaves an empty array under the key.
    if (target.containsKey(kKey))
        target.erase(kKey);
    qel::XTreeArray &array = target[kKey].createArray<qel::XTree>(list.size());
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto *element = static_cast<qel::XTree *>(array.elementObject(i));
        element->setString(kTitle, list[i].title);
        element->setString(kPath, list[i].path);
    }
    // The array and its elements are linked to the target only after they are filled.
    array.setParent(&target);
    array.setParentToChildren();
}

QString toString(const Bookmark &bookmark) { return qel::xformat("$,$", bookmark.title, bookmark.path); }

} // namespace Bookmarks

} // namespace sorvik
