#pragma once

namespace sorvik {

// The process-wide bookmark list, kept in the configuration folder's
// "sorvik-bookmarks.bin". For now an empty list in memory: nothing is written
// while it never held a bookmark. GUI thread.
namespace Bookmarks {

// Creates the list and loads it; the start context's entry.
void ini();
void load();
void save();

} // namespace Bookmarks

} // namespace sorvik
