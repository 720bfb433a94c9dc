#include "qel/XCacheDirInfo.h"

#include "qel/Logger.h"

#include <QFile>

#include <algorithm>
#include <utility>

namespace qel {

namespace {

XCacheDirInfo::Listing listingOf(const std::vector<QFileInfo> &files)
{
    XCacheDirInfo::Listing listing;
    listing.reserve(files.size());
    for (const QFileInfo &info : files) {
        const std::int64_t size = info.size();
        listing.append(info.filePath(), size);
        listing.countBytes += size;
    }
    return listing;
}

std::vector<QFileInfo> filesOf(const XCacheDirInfo::Listing &listing)
{
    std::vector<QFileInfo> files;
    files.reserve(listing.size());
    for (std::size_t i = 0; i < listing.size(); ++i)
        files.emplace_back(listing.path(i));
    return files;
}

} // namespace

void XCacheDirInfo::Listing::reserve(std::size_t count)
{
    entries.reserve(count);
    names.reserve(count * 16);
}

void XCacheDirInfo::Listing::append(const QString &path, std::int64_t size)
{
    // A listing runs folder by folder, so a folder is mostly the last one.
    // Names are kept as the file system's bytes, made as the walk makes them.
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const QStringRef folder = path.leftRef(slash + 1);
    if (folders.empty() || folders.back() != folder)
        folders.push_back(folder.toString());
    const QChar *name = path.constData() + slash + 1;
    const int length = path.size() - slash - 1;
    int ascii = 0;
    while (ascii < length && name[ascii].unicode() < 0x80)
        ++ascii;
    if (ascii == length) {
        const std::size_t at = names.size();
        names.resize(at + std::size_t(length));
        for (int i = 0; i < length; ++i)
            names[at + std::size_t(i)] = char(name[i].unicode());
    } else {
        const QByteArray native = QFile::encodeName(path.mid(slash + 1));
        names.append(native.constData(), std::size_t(native.size()));
    }
    appendName(nullptr, 0, size);
}

void XCacheDirInfo::Listing::appendName(const char *name, std::size_t length, std::int64_t size)
{
    names.append(name, length);
    Entry entry;
    entry.nameEnd = names.size();
    entry.size = size;
    entry.folder = std::uint32_t(folders.size() - 1);
    entries.push_back(entry);
}

QString XCacheDirInfo::Listing::path(std::size_t index) const
{
    const Entry &entry = entries[index];
    const std::size_t start = index == 0 ? 0 : entries[index - 1].nameEnd;
    const char *name = names.data() + start;
    const int length = int(entry.nameEnd - start);
    const QString &folder = folders[entry.folder];
    for (int i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(name[i]) >= 0x80)
            return folder + QFile::decodeName(QByteArray::fromRawData(name, length));
    }
    QString path(folder.size() + length, Qt::Uninitialized);
    QChar *out = path.data();
    std::copy(folder.constData(), folder.constData() + folder.size(), out);
    out += folder.size();
    for (int i = 0; i < length; ++i)
        out[i] = QLatin1Char(name[i]);
    return path;
}

void XCacheDirInfo::put(const QString &path, const std::vector<QFileInfo> &listing, bool hidden)
{
    Listing entry = listingOf(listing);
    std::lock_guard<std::mutex> lock(mutexCache);
    mapCache[Key{path, hidden}] = std::move(entry);
}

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
        logDebugIndented(indent, "elements [$] - key '$'", entry.second.size(), key);
    }
}

void XCacheDirInfo::putListing(const QString &path, bool hidden, Listing listing)
{
    std::lock_guard<std::mutex> lock(mutexCache);
    mapCache[Key{path, hidden}] = std::move(listing);
}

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
