#pragma once

#include <QFileInfo>
#include <QString>

#include <vector>

namespace qel {
class XTree;
}

namespace sorvik {

// The process-wide list of bookmarked folders and files, kept in one typed
// tree under the key "bookmarks" (an array of trees with the text keys "path"
// and "title") and stored as the tree's plain memory image in the
// configuration folder's "sorvik-bookmarks.bin". A path identifies its
// bookmark: paths compare exactly, case-sensitively, and occur once.
//
// Nothing saves by itself: callers save after a change and at exit. A file
// that exists but cannot be read back is moved aside before the list starts
// empty, so its bytes are never saved over. GUI thread only; the tree is
// made once, on first use, from any thread.
namespace Bookmarks {

struct Bookmark
{
    QString title;
    QString path;

    bool operator==(const Bookmark &other) const { return title == other.title && path == other.path; }
    bool operator!=(const Bookmark &other) const { return !(*this == other); }
};

using BookmarkList = std::vector<Bookmark>;

qel::XTree &tree();
// Creates the tree and loads the file; the start context's entry.
void ini();
// Replaces the tree by the file's. False when the file exists but could not be
// read as a bookmark tree: it has then been moved aside (or, where it could
// not be, saving is refused for the rest of the run) and the list is empty.
// A missing file is no failure and leaves the tree as it was.
bool load();
// Writes the tree's image (temporary file and rename). False when nothing
// could be written: a tree that never held a bookmark, a refused or failed
// write; the old file then stays as it was.
bool save();
// The file the list is kept in.
QFileInfo file_path();
// Where the last load moved a damaged file; "" when it moved none.
QString moved_aside_to();
// True after a load that could not move a damaged file aside: saves are refused.
bool is_save_refused();
// Keeps the list in another file (demonstrations, tests); an empty path
// goes back to the configuration folder's.
void set_file_path(const QString &path);

// Appends the bookmark unless its path is bookmarked already (the stored title stays).
void add_bookmark(const QString &title, const QString &path);
void add_bookmark(const Bookmark &bookmark);
bool contains(const QString &path);
// The stored title with the path; two empty texts for a path not bookmarked.
Bookmark get_bookmark(const QString &path);
// Sets the title of the bookmark with the same path.
void set_bookmark(const Bookmark &bookmark);
void remove_bookmark(const QString &path);

// The "bookmarks" array of any tree as a list (missing keys read as empty
// texts), and back: to_tree replaces the array by one element per bookmark.
BookmarkList from_tree(const qel::XTree &tree);
void to_tree(qel::XTree &tree, const BookmarkList &list);

// "title,path".
QString toString(const Bookmark &bookmark);

} // namespace Bookmarks

} // namespace sorvik
