/*
 * Decides whether a file passes a search's file criteria: optional size and modification-time
 * comparisons, an optional set of text suffixes, and include and exclude wildcard patterns matched
 * without regard to case against the absolute path. setPattern splits user text into patterns and
 * appends them to the include or exclude list, and pattern() joins a list back with commas. match
 * applies the tests in a fixed order and stops at the first one that fails. toString and the two
 * area_to_String helpers render the active criteria for display.
 */
#include "qel/XFileFilter.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"

#include <QDateTime>

namespace qel {

namespace {

// Space, comma and semicolon are the only separators, so a single pattern can never contain any of
// them.
bool isPatternSeparator(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char(';');
}

// The `*` wildcard match on texts that are already lower-cased: the first
// literal is anchored at the start, the last at the end, every literal in
// between is taken at its first occurrence after the previous one (no
// backtracking); a pattern without `*` must equal the whole path. The filter
// lower-cases the path once for all its patterns instead of once per pattern.
bool wildMatchLower(const QString &path, const QString &pattern)
{
    // An empty path or pattern never matches, so even the pattern "*" rejects an empty path.
    if (path.isEmpty() || pattern.isEmpty())
        return false;
    const QChar star(QLatin1Char('*'));
    const int n = pattern.size();
    int i = 0;
    int pos = 0;
    // first stays true only until a star or a literal has been seen, so only a literal at index 0
    // is anchored to the start of the path.
    bool first = true;
    // Example: pattern "*src*.cpp" on "/a/src/x.cpp" skips the star, finds "src" at 3 so pos
    // becomes 6, skips the next star, then accepts ".cpp" because 12 - 4 >= 6 and the path ends
    // with it.
    while (i < n) {
        if (pattern.at(i) == star) {
            ++i;
            first = false;
            continue;
        }
        int j = pattern.indexOf(star, i);
        if (j < 0)
            j = n;
        const QStringRef literal = pattern.midRef(i, j - i);
        const bool last = j == n;
        if (first) {
            if (!path.startsWith(literal))
                return false;
            pos = literal.size();
            // A pattern with no star must cover the whole path.
            if (last)
                return pos == path.size();
        } else if (!last) {
            const int found = path.indexOf(literal, pos);
            if (found < 0)
                return false;
            pos = found + literal.size();
        } else {
            // The size check stops the last literal from reusing consumed characters: pattern
            // "ab*b" on "ab" leaves pos at 2, and 2 - 1 >= 2 fails.
            return path.size() - literal.size() >= pos && path.endsWith(literal);
        }
        first = false;
        i = j;
    }
    // Reached only when the pattern ends in a star, so the rest of the path is free.
    return true;
}

// Each pattern is lower-cased on every call, while the path arrives already lower-cased from
// match; returns true at the first pattern that matches.
bool matchesAny(const QString &lowerPath, const std::vector<QString> &patterns)
{
    for (const QString &p : patterns) {
        if (wildMatchLower(lowerPath, p.toLower()))
            return true;
    }
    return false;
}

// Renders milliseconds since the epoch as a local-time day, dropping the time of day.
QString dateText(std::uint64_t msecs)
{
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(msecs), Qt::LocalTime)
        .toString(QStringLiteral("yyyy/MM/dd"));
}

} // namespace

// Appends to the existing list rather than replacing it; for example "*.cpp, *.h;  foo" adds three
// patterns.
void XFileFilter::setPattern(const QString &text, bool negative)
{
    if (text.isEmpty())
        return;
    std::vector<QString> &list = negative ? arNotPattern : arPattern;
    const QString trimmed = text.trimmed();
    int start = 0;
    const int n = trimmed.size();
    while (start < n) {
        while (start < n && isPatternSeparator(trimmed.at(start)))
            ++start;
        int end = start;
        while (end < n && !isPatternSeparator(trimmed.at(end)))
            ++end;
        if (end > start) {
            // Trimming again strips whitespace other than a space, such as tabs, and a part made
            // only of such whitespace is dropped.
            const QString part = trimmed.mid(start, end - start).trimmed();
            if (!part.isEmpty())
                list.push_back(part);
        }
        start = end;
    }
}

// Joins with commas, which setPattern treats as separators, so the text splits back into the same
// patterns.
QString XFileFilter::pattern(bool negative) const
{
    const std::vector<QString> &list = negative ? arNotPattern : arPattern;
    QString s;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i)
            s += QLatin1Char(',');
        s += list[i];
    }
    return s;
}

bool XFileFilter::isTextFile(const QFileInfo &file) const
{
    // A file without a suffix is never a text file; the suffix is lower-cased before lookup, so
    // only lower-case entries in textSuffixes can match.
    const QString suffix = file.suffix().toLower();
    return !suffix.isEmpty() && textSuffixes.count(suffix) != 0;
}

// Size, time, suffix and patterns are tested in that order, and the first failing test returns
// false; an area value outside the four compared cases sets no limit.
bool XFileFilter::match(const QFileInfo &file) const
{
    if (areaSize != NO_AREA) {
        const std::uint64_t size = static_cast<std::uint64_t>(file.size());
        switch (areaSize) {
        // Size bounds: BEFORE and AFTER are strict and BETWEEN is inclusive, so with size1 at
        // 1000, BEFORE rejects a 1000-byte file.
        case BEFORE:
            if (!(size < size1))
                return false;
            break;
        case EQUAL:
            if (size != size1)
                return false;
            break;
        case BETWEEN:
            if (!(size1 <= size && size <= size2))
                return false;
            break;
        case AFTER:
            if (!(size > size1))
                return false;
            break;
        default:
            break;
        }
    }
    if (areaTime != NO_AREA) {
        // Modification time in milliseconds since the epoch; unlike the size tests, BEFORE and
        // AFTER here accept time1 itself.
        const std::uint64_t time = static_cast<std::uint64_t>(file.lastModified().toMSecsSinceEpoch());
        switch (areaTime) {
        case BEFORE:
            if (!(time <= time1))
                return false;
            break;
        case EQUAL:
            if (time != time1)
                return false;
            break;
        case BETWEEN:
            if (!(time1 <= time && time <= time2))
                return false;
            break;
        case AFTER:
            if (!(time >= time1)) {
                logDebug("negative");
                return false;
            }
            break;
        default:
            break;
        }
    }
    if (!textSuffixes.empty() && !isTextFile(file))
        return false;
    // With no patterns, the path is never built or lower-cased.
    if (arPattern.empty() && arNotPattern.empty())
        return true;
    const QString lowerPath = file.absoluteFilePath().toLower();
    // When include patterns exist, the path must match at least one of them, and it must match
    // none of the exclude patterns.
    if (!arPattern.empty() && !matchesAny(lowerPath, arPattern))
        return false;
    if (!arNotPattern.empty() && matchesAny(lowerPath, arNotPattern))
        return false;
    return true;
}

QString XFileFilter::area_to_String(std::int32_t area)
{
    switch (area) {
    case NO_AREA:
        return QStringLiteral("NO_AREA");
    case BEFORE:
        return QStringLiteral("BEFORE");
    case EQUAL:
        return QStringLiteral("EQUAL");
    case BETWEEN:
        return QStringLiteral("BETWEEN");
    case AFTER:
        return QStringLiteral("AFTER");
    case MARK:
        return QStringLiteral("MARK");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

// BETWEEN and MARK share the same symbol.
QString XFileFilter::area_to_String_operator(std::int32_t area)
{
    switch (area) {
    case NO_AREA:
        return QStringLiteral("NO_AREA");
    case BEFORE:
        return QStringLiteral("<");
    case EQUAL:
        return QStringLiteral("=");
    case BETWEEN:
    case MARK:
        return QStringLiteral("<.>");
    case AFTER:
        return QStringLiteral(">");
    default:
        return QStringLiteral("UNKNOWN");
    }
}

// Emits include patterns in braces, exclude patterns as ~{...}, then SIZE:{...} and TIME:{...}
// parts only for areas that are set.
QString XFileFilter::toString() const
{
    QString s;
    if (!arPattern.empty()) {
        s += QLatin1Char('{');
        for (const QString &p : arPattern)
            s += p;
        s += QLatin1Char('}');
    }
    if (!arNotPattern.empty()) {
        s += QLatin1String("~{");
        for (const QString &p : arNotPattern)
            s += p;
        s += QLatin1Char('}');
    }
    if (areaSize != NO_AREA) {
        s += QLatin1String("SIZE:{");
        // BETWEEN shows both bounds; every other area shows its operator followed by each bound
        // that is non-zero, so a zero bound prints nothing.
        if (areaSize == BETWEEN) {
            s += QLatin1String(">= ") + format1000(static_cast<std::int64_t>(size1)) + QLatin1String(" & <=")
                + format1000(static_cast<std::int64_t>(size2));
        } else {
            s += area_to_String_operator(areaSize) + QLatin1Char(' ');
            if (size1 != 0)
                s += format1000(static_cast<std::int64_t>(size1));
            if (size2 != 0)
                s += QLatin1String(", ") + format1000(static_cast<std::int64_t>(size2));
        }
        s += QLatin1Char('}');
    }
    if (areaTime != NO_AREA) {
        s += QLatin1String("TIME:{");
        if (areaTime == BETWEEN) {
            // Times print as days only, so an EQUAL time that is compared to the millisecond still
            // displays as a plain date.
            s += QLatin1String(">= ") + dateText(time1) + QLatin1String("  <= ") + dateText(time2);
        } else {
            s += area_to_String_operator(areaTime) + QLatin1Char(' ');
            if (time1 != 0)
                s += dateText(time1);
            if (time2 != 0)
                s += QLatin1String(", ") + dateText(time2);
        }
        s += QLatin1Char('}');
    }
    return s;
}

} // namespace qel
