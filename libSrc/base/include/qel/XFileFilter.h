#pragma once

// Which files of a scanned tree take part in a search: name patterns,
// exclusion patterns, size and modification-time ranges, text suffixes.
// A plain value; `match` only reads it, so copies may be used on any thread.

#include "qel/BaseExport.h"

#include <QFileInfo>
#include <QHash>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace qel {

// Hash of a text, for the system's sets of texts (exact comparison).
struct BASE_EXPORT QHashString
{
    std::size_t operator()(const QString &text) const { return static_cast<std::size_t>(qHash(text, 0)); }
};

// Hash of a file record by its lower-cased absolute path; entries whose paths
// differ only in case hash alike (the sets still compare with QFileInfo equality).
struct BASE_EXPORT QHashFileInfo
{
    std::size_t operator()(const QFileInfo &info) const
    {
        return static_cast<std::size_t>(qHash(info.absoluteFilePath().toLower(), 0));
    }
};

class BASE_EXPORT XFileFilter
{
public:
    enum Area : std::int32_t { NO_AREA = 0, BEFORE = 1, EQUAL = 2, BETWEEN = 3, AFTER = 4, MARK = 5 };

    std::vector<QString> arPattern;    // a file must match one of them (when any)
    std::vector<QString> arNotPattern; // a file must match none of them
    std::uint64_t time1 = 0;           // milliseconds since 1970-01-01 UTC
    std::uint64_t time2 = 0;
    Area areaTime = NO_AREA;
    std::uint64_t size1 = 0;           // bytes
    std::uint64_t size2 = 0;
    Area areaSize = NO_AREA;
    // Lower-case suffixes without the dot; when not empty only these files pass.
    std::unordered_set<QString, QHashString> textSuffixes;

    // Splits `text` at blanks, commas and semicolons and appends the parts.
    void setPattern(const QString &text, bool negative);
    // The chosen list joined by ",".
    QString pattern(bool negative) const;
    bool has_Pattern() const { return !arPattern.empty(); }
    bool has_not_Pattern() const { return !arNotPattern.empty(); }
    bool has_size_filter() const { return areaSize != NO_AREA; }
    bool has_time_filter() const { return areaTime != NO_AREA; }

    bool is_size_smaller(std::uint64_t v) const { return v < size1; }
    bool is_size_equals(std::uint64_t v) const { return v == size1; }
    bool is_size_between(std::uint64_t v) const { return size1 <= v && v <= size2; }
    bool is_size_bigger(std::uint64_t v) const { return v > size2; }
    bool is_time_before(std::uint64_t v) const { return v < time1; }
    bool is_time_equals(std::uint64_t v) const { return v == time1; }
    bool is_time_between(std::uint64_t v) const { return time1 <= v && v <= time2; }
    bool is_time_after(std::uint64_t v) const { return v > time2; }

    bool isTextFile(const QFileInfo &file) const;
    // Size, time, text suffix, name patterns, exclusions, in this order.
    bool match(const QFileInfo &file) const;

    static QString area_to_String(std::int32_t area);
    static QString area_to_String_operator(std::int32_t area);
    QString toString() const;
};

} // namespace qel
