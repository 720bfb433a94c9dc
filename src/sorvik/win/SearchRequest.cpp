/*
 * Turns the find panel's values into a search request. build checks the switch bits in a fixed
 * order: name pattern, exclusion pattern, time, size, content, text suffixes. It fills only the
 * parts whose bit is set and whose text is usable. A bad size or content text is skipped and
 * noted, and the first field noted is returned. byte_count checks a size text before it is
 * converted, and day_start and set_time turn dates into millisecond bounds in local time.
 */
#include "win/SearchRequest.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"

#include <QDateTime>

#include <cmath>

namespace sorvik {

namespace {

// Counts at or above 2^64 do not fit a byte count.
constexpr double kByteLimit = 18446744073709551616.0;
// Longer texts are refused before any parsing.
constexpr int kMaxSizeText = 30;

bool unitFactor(const QString &unit, double &factor)
{
    // Matched after the text is lowered and trimmed, so "KB" and " kb" both match. The factors are
    // decimal: "2 kb" gives 2 × 1000 = 2000. The empty unit lets "1,5" through as 1.5.
    static const struct
    {
        const char *name;
        double factor;
    } units[] = {{"", 1}, {"kb", 1e3}, {"mb", 1e6}, {"gb", 1e9}, {"tb", 1e12}, {"pb", 1e15}};
    for (const auto &u : units) {
        if (unit == QLatin1String(u.name)) {
            factor = u.factor;
            return true;
        }
    }
    return false;
}

bool isNumberChar(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.');
}

// The first moment after the day, less one millisecond: the day's last moment.
std::uint64_t day_end(const QDate &date)
{
    // A next day that starts at 0 (before 1970) gives an end of 0 as well, not a wrap below zero.
    const std::uint64_t next = SearchRequest::day_start(date.addDays(1));
    return next > 0 ? next - 1 : 0;
}

} // namespace

bool SearchRequest::byte_count(const QString &text, std::uint64_t &bytes)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > kMaxSizeText)
        return false;
    bool ok = false;
    double value = trimmed.toDouble(&ok);
    if (!ok) {
        // Fallback: a number prefix, then a unit. For example "1,5 MB" becomes "1.5 mb", end is 3,
        // the number is 1.5, the unit is "mb", and the value is 1.5e6.
        QString lower = trimmed.toLower();
        lower.replace(QLatin1Char(','), QLatin1Char('.'));
        int end = 0;
        while (end < lower.size() && isNumberChar(lower.at(end)))
            ++end;
        // A text that does not start with a digit or a point, such as "kb5", is refused.
        if (end == 0)
            return false;
        const double number = lower.left(end).toDouble(&ok);
        double factor = 0;
        if (!ok || !unitFactor(lower.mid(end).trimmed(), factor))
            return false;
        value = number * factor;
    }
    // Refuses infinite or NaN values, negatives and counts past the limit: "20000 pb" is 2e19 and
    // fails.
    if (!std::isfinite(value) || value < 0 || value >= kByteLimit)
        return false;
    // The program's one reading of size texts gives the count itself.
    bytes = qel::get_bytes_number(trimmed);
    return true;
}

std::uint64_t SearchRequest::day_start(const QDate &date)
{
    const qint64 ms = date.startOfDay(Qt::LocalTime).toMSecsSinceEpoch();
    return ms > 0 ? static_cast<std::uint64_t>(ms) : 0;
}

void SearchRequest::set_time(qel::XFileFilter &filter, std::uint32_t area, const QDate &first, const QDate &second)
{
    // With no area, the filter's time fields are left untouched.
    if (area == NO_AREA)
        return;
    // Only BETWEEN needs the second date. An invalid date logs a warning and leaves the time
    // criterion off.
    if (!first.isValid() || (area == BETWEEN && !second.isValid())) {
        qel::logWarn("WinSorvik::filter_from_GUI, time area $ without a valid date", area);
        return;
    }
    switch (area) {
    // The area number is cast straight to the filter's Area. Only time1 is set; time2 keeps its
    // value.
    case BEFORE:
    case AFTER:
        filter.areaTime = static_cast<qel::XFileFilter::Area>(area);
        filter.time1 = day_start(first);
        break;
    case EQUAL:
        filter.areaTime = qel::XFileFilter::BETWEEN;
        filter.time1 = day_start(first);
        // The whole day as a range: a day starting at t gives t to t + 86,399,999 when no clock
        // change falls on it.
        filter.time2 = day_end(first);
        break;
    case BETWEEN:
        filter.areaTime = qel::XFileFilter::BETWEEN;
        filter.time1 = day_start(first);
        // Unlike EQUAL and YEAR, the range ends at the second date's first moment, not its last.
        filter.time2 = day_start(second);
        break;
    case YEAR:
        filter.areaTime = qel::XFileFilter::BETWEEN;
        // Only the first date's year is used, from the start of January 1 to the end of December
        // 31.
        filter.time1 = day_start(QDate(first.year(), 1, 1));
        filter.time2 = day_end(QDate(first.year(), 12, 31));
        break;
    default:
        // Areas above 5 only log a warning and add no time criterion.
        qel::logWarn("WinSorvik::filter_from_GUI, unknown time area $", area);
        break;
    }
}

SearchRequest::Field SearchRequest::build(qel::find::XFilter &request) const
{
    // offend keeps the first field reported, so later errors do not replace it.
    Field offending = NO_FIELD;
    auto offend = [&offending](Field field) {
        if (offending == NO_FIELD)
            offending = field;
    };
    qel::XFileFilter &files = request.fileFilter;

    // Blank patterns are left out. The second setPattern argument is false here and true for the
    // exclusion pattern below.
    if (bits & BIT_PATTERN) {
        const QString text = pattern.trimmed();
        if (!text.isEmpty())
            files.setPattern(text, false);
    }
    if (bits & BIT_NOT_PATTERN) {
        const QString text = notPattern.trimmed();
        if (!text.isEmpty())
            files.setPattern(text, true);
    }
    if (bits & BIT_TIME)
        set_time(files, timeArea, date1, date2);

    // YEAR belongs to the time box, so a size area set to it adds no size criterion.
    if ((bits & BIT_SIZE) && sizeArea != NO_AREA && sizeArea != YEAR) {
        const QString first = size1.trimmed();
        std::uint64_t bytes = 0;
        // An empty first size only logs a warning and is not reported as the offending field.
        if (first.isEmpty()) {
            qel::logWarn("WinSorvik::filter_from_GUI, size 1 - empty");
        } else if (!byte_count(first, bytes)) {
            qel::logWarn("WinSorvik::filter_from_GUI, size 1 '$' is not a byte count", first);
            offend(FIELD_SIZE1);
        } else {
            // The area is set only after the first size parses, so a bad first size leaves no size
            // criterion.
            files.areaSize = static_cast<qel::XFileFilter::Area>(sizeArea);
            files.size1 = bytes;
            if (sizeArea == BETWEEN) {
                const QString second = size2.trimmed();
                if (second.isEmpty()) {
                    qel::logWarn("WinSorvik::filter_from_GUI, size 2 - empty");
                    // A missing or bad second size resets areaSize to NO_AREA; size1 keeps the
                    // value just written.
                    files.areaSize = qel::XFileFilter::NO_AREA;
                } else if (!byte_count(second, bytes)) {
                    qel::logWarn("WinSorvik::filter_from_GUI, size 2 '$' is not a byte count", second);
                    files.areaSize = qel::XFileFilter::NO_AREA;
                    offend(FIELD_SIZE2);
                } else {
                    files.size2 = bytes;
                }
            }
        }
    }

    if (bits & BIT_CONTENT) {
        const QString text = content.trimmed();
        if (text.isEmpty()) {
            qel::logWarn("WinSorvik::filter_from_GUI, search for text but text ist empty");
        } else {
            qel::find::XContentFilter query;
            query.scope = scope <= 2 ? static_cast<qel::find::XContentFilter::Scope>(scope)
                                     : qel::find::XContentFilter::Paragraph;
            // The filter goes into the request only when createSymbols succeeds; otherwise the
            // request has no content filter and FIELD_CONTENT is reported.
            if (query.createSymbols(text, regex)) {
                request.contentFilter = std::move(query);
            } else {
                qel::logWarn("WinSorvik::filter_from_GUI, problems with expression '$'", text);
                offend(FIELD_CONTENT);
            }
        }
    }

    // The extension set is copied into the file filter as it stands.
    if (bits & BIT_TEXT_FILES)
        files.textSuffixes = textExtensions;
    // Criteria that parsed stay filled in even when a field is returned; the caller decides
    // whether to run.
    return offending;
}

} // namespace sorvik
