#include "data/Bookmarks.h"

#include "qel/Logger.h"

namespace sorvik {

namespace Bookmarks {

void ini()
{
    load();
}

void load()
{
    qel::logDebug("Bookmarks::load");
    qel::logDebug("Bookmarks::load - empty ?");
}

void save()
{
    qel::logDebug("Bookmarks::save");
    // An empty list has no image to write; the file on disk stays as it is.
    qel::logDebug("Bookmarks::save, mem ?");
}

} // namespace Bookmarks

} // namespace sorvik
