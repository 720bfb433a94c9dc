#pragma once

// The process-wide cache of folder listings, so that a second search of the
// same folder needs no file-system walk. Keyed by the exact path string and
// the hidden-files switch of the walk that made the listing. Every operation
// holds the cache's mutex for its whole duration. The cache keeps paths and
// sizes, never file records: a QFileInfo fills its caches lazily inside data
// that its copies share, so records handed to several threads must not be
// copies of one another. Every `get` makes fresh records.

#include "qel/BaseExport.h"

#include <QFileInfo>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace qel {

class BASE_EXPORT XCacheDirInfo
{
public:
    struct Key
    {
        QString path;
        bool hidden = false;
        bool operator<(const Key &other) const
        {
            return path < other.path || (path == other.path && hidden < other.hidden);
        }
    };

    // A listing with the folder counters of the walk that made it, so that a
    // listing served from the cache reports what a fresh walk would.
    struct Listing
    {
        std::vector<QString> paths;      // in listing order
        std::vector<std::int64_t> sizes; // one per path
        std::uint32_t countDirs = 0;
        std::int64_t countBytes = 0;     // files and folders
        std::uint32_t countSkippedNames = 0;
    };

    std::map<Key, Listing> mapCache;
    mutable std::mutex mutexCache;

    // Stores a copy, replacing what is stored under the key.
    void put(const QString &path, const std::vector<QFileInfo> &listing, bool hidden = false);
    // Takes the listing over (leaving the caller's vector empty) only when the
    // key is absent; otherwise neither side changes.
    void move(const QString &path, std::vector<QFileInfo> &listing, bool hidden = false);
    // A copy of the stored listing, or an empty one.
    std::vector<QFileInfo> get(const QString &path, bool hidden = false) const;
    bool containsKey(const QString &path, bool hidden = false) const;
    // Removes the listings of the path (with and without hidden entries).
    void deleteEntry(const QString &path);
    void clear();
    std::size_t countEntries() const;
    void show(std::uint32_t indent) const;

    // The scanner's forms, with the folder counters.
    void putListing(const QString &path, bool hidden, Listing listing);
    bool getListing(const QString &path, bool hidden, Listing &out) const;
};

} // namespace qel
