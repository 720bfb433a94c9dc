#include "qel/XCacheDirInfo.h"

#include "qel/Logger.h"

#include <utility>

namespace qel {

namespace {

// A QFileInfo copy shares its private data, and QFileInfo fills its caches
// lazily inside that shared data, so two threads reading "their" copies could
// write the same memory. A non-const touch detaches a copy from its source.
std::vector<QFileInfo> detachedCopy(const std::vector<QFileInfo> &source)
{
    std::vector<QFileInfo> copy(source);
    for (QFileInfo &info : copy)
        info.setCaching(true);
    return copy;
}

} // namespace

void XCacheDirInfo::put(const QString &path, const std::vector<QFileInfo> &listing, bool hidden)
{
    Listing entry;
    for (const QFileInfo &info : listing)
        entry.countBytes += info.size();
    std::lock_guard<std::mutex> lock(mutexCache);
    entry.files = detachedCopy(listing);
    mapCache[Key{path, hidden}] = std::move(entry);
}

void XCacheDirInfo::move(const QString &path, std::vector<QFileInfo> &listing, bool hidden)
{
    std::lock_guard<std::mutex> lock(mutexCache);
    const Key key{path, hidden};
    if (mapCache.count(key))
        return;
    Listing entry;
    for (QFileInfo &info : listing) {
        info.setCaching(true);
        entry.countBytes += info.size();
    }
    entry.files = std::move(listing);
    listing.clear();
    mapCache.emplace(key, std::move(entry));
}

std::vector<QFileInfo> XCacheDirInfo::get(const QString &path, bool hidden) const
{
    std::lock_guard<std::mutex> lock(mutexCache);
    const auto it = mapCache.find(Key{path, hidden});
    if (it == mapCache.end())
        return {};
    return detachedCopy(it->second.files);
}

bool XCacheDirInfo::containsKey(const QString &path, bool hidden) const
{
    std::lock_guard<std::mutex> lock(mutexCache);
    return mapCache.count(Key{path, hidden}) != 0;
}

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
        logDebugIndented(indent, "elements [$] - key '$'", entry.second.files.size(), key);
    }
}

void XCacheDirInfo::putListing(const QString &path, bool hidden, const Listing &listing)
{
    std::lock_guard<std::mutex> lock(mutexCache);
    Listing entry;
    entry.files = detachedCopy(listing.files);
    entry.countDirs = listing.countDirs;
    entry.countBytes = listing.countBytes;
    mapCache[Key{path, hidden}] = std::move(entry);
}

bool XCacheDirInfo::getListing(const QString &path, bool hidden, Listing &out) const
{
    std::lock_guard<std::mutex> lock(mutexCache);
    const auto it = mapCache.find(Key{path, hidden});
    if (it == mapCache.end())
        return false;
    out.files = detachedCopy(it->second.files);
    out.countDirs = it->second.countDirs;
    out.countBytes = it->second.countBytes;
    return true;
}

} // namespace qel
