#pragma once

#include <QString>

namespace sorvik {

class WinSorvik;

// The menus "sorvik.main --menu <name>" opens over its folder, at the place a
// right click would be: "tree" (the tree menu of the text file), "right" (the
// right-hand menu of the bookmarked folder docs), "bookmarks" and "config".
// Sample bookmarks live in a file of their own while the menu is open; the
// bookmarks of the run come back afterwards. False for another name.
bool open_main_menu(WinSorvik *win, const QString &name, const QString &file);

} // namespace sorvik
