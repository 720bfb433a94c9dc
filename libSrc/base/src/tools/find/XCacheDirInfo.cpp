/*
 * Caches folder listings under a key made of the folder path and whether hidden files were listed,
 * with every call holding the one mutex. A listing keeps each file's path and size, plus
 * `countBytes` with their sum. Callers either hand over vectors of QFileInfo, which are turned
 * into a listing, or pass `Listing` values directly through `putListing` and `getListing`. `get`
 * turns a listing back into QFileInfo objects built from the paths alone.
 */
#include "qel/XCacheDirInfo.h"

#include "qel/Logger.h"

#include <utility>

namespace qel {

namespace {

// Reserves both arrays once, then adds each size to `countBytes`, so the total matches the stored
// sizes.
XCacheDirInfo::Listing listingOf(const std::vector<QFileInfo> &files)
{
    XCacheDirInfo::Listing listing;
    listing.paths.reserve(files.size());
    listing.sizes.reserve(files.size());
    for (const QFileInfo &info : files) {
        listing.paths.push_back(info.filePath());
        listing.sizes.push_back(info.size());
        listing.countBytes += listing.sizes.back();
    }
    return listing;
}

// Builds one QFileInfo per stored path; the stored sizes are not passed on.
std::vector<QFileInfo> filesOf(const XCacheDirInfo::Listing &listing)
{
    return std::vector<QFileInfo>(listing.paths.begin(), listing.paths.end());
}

} // namespace

// The listing is converted before the lock is taken, so the conversion does not block other
// callers; an existing entry is replaced.
void XCacheDirInfo::put(const QString &path, const std::vector<QFileInfo> &listing, bool hidden)
{
    Listing entry = listingOf(listing);
    std::lock_guard<std::mutex> lock(mutexCache);
    mapCache[Key{path, hidden}] = std::move(entry);
}

// Inserts only when the key is absent; the caller's vector is cleared only then and is left as it
// was when an entry already exists.
void XCacheDirInfo::move(const QString &path, std::vector<QFileInfo> &listing, bool hidden)
{
    std::lock_guard<std::mutex> lock(mutexCache);
    const Key key{path, hidden};
    if (mapCache.count(key))
        return;
    mapCache.emplace(key, listingOf(listing));
    listing.clear();
}

std::vector<QFileInfo> XCacheDirInfo::get(const QString &path, bool hidden) const
{
    std::lock_guard<std::mutex> lock(mutexCache);
    const auto it = mapCache.find(Key{path, hidden});
    if (it == mapCache.end())
        return {};
    return filesOf(it->second);
}

bool XCacheDirInfo::containsKey(const QString &path, bool hidden) const
{
    std::lock_guard<std::mutex> lock(mutexCache);
    return mapCache.count(Key{path, hidden}) != 0;
}

// Removes the path's entries for both hidden settings, since the caller does not say which one.
void XCacheDirInfo::deleteEntry(const QString &path)
{
    if (path.isEmpty()) {
        logError("XCacheDirInfo::deleteEntry, key is empty or null !");
        return;
    }
    std::lock_guard<std::mutex> lock(mutexCache);
    mapCache.erase(Key{path, false});
    mapCache.erase(Key{path, true});
}

void XCacheDirInfo::clear()
{
    std::lock_guard<std::mutex> lock(mutexCache);
    mapCache.clear();
}

std::size_t XCacheDirInfo::countEntries() const
{
    std::lock_guard<std::mutex> lock(mutexCache);
    return mapCache.size();
}

void XCacheDirInfo::show(std::uint32_t indent) const
{
    std::lock_guard<std::mutex> lock(mutexCache);
    logDebugIndented(indent, "XCacheDirInfo, map entries:$", mapCache.size());
    for (const auto &entry : mapCache) {
        const QString key = entry.first.hidden ? entry.first.path + QLatin1String(" (hidden)") : entry.first.path;
        logDebugIndented(indent, "elements [$] - key '$'", entry.second.paths.size(), key);
    }
}

void XCacheDirInfo::putListing(const QString &path, bool hidden, Listing listing)
{
    std::lock_guard<std::mutex> lock(mutexCache);
    mapCache[Key{path, hidden}] = std::move(listing); // texts are shared with the scanner, not copied
}

// Copies the stored listing into `out`; `out` is untouched when the key is missing.
bool XCacheDirInfo::getListing(const QString &path, bool hidden, Listing &out) const
{
    std::lock_guard<std::mutex> lock(mutexCache);
    const auto it = mapCache.find(Key{path, hidden});
    if (it == mapCache.end())
        return false;
    out = it->second;
    return true;
}

} // namespace qel
