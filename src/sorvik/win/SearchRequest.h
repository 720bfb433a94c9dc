#pragma once

#include "config/WinSorvikConfig.h"
#include "qel/find/XFilter.h"

#include <QDate>
#include <QString>

#include <cstdint>

namespace sorvik {

// The find panel's state as plain values, and the rules that turn it into one
// search request. Only the parts whose switch bit is set take part. The main
// window copies its controls into this record, so the rules run (and are
// tested) without a window. A value; `build` changes nothing but its result.
class SearchRequest
{
public:
    // The filter switch bits of the find panel.
    static constexpr std::uint32_t BIT_PATTERN = 2;
    static constexpr std::uint32_t BIT_NOT_PATTERN = 4;
    static constexpr std::uint32_t BIT_TIME = 8;
    static constexpr std::uint32_t BIT_SIZE = 16;
    static constexpr std::uint32_t BIT_TEXT_FILES = 32;
    static constexpr std::uint32_t BIT_HIDDEN_FILES = 64;
    static constexpr std::uint32_t BIT_CONTENT = 128;
    // The items of the time and size area boxes; YEAR only in the time box.
    enum Area : std::uint32_t { NO_AREA = 0, BEFORE = 1, EQUAL = 2, BETWEEN = 3, AFTER = 4, YEAR = 5 };
    // The input whose text makes the request unusable.
    enum Field { NO_FIELD, FIELD_SIZE1, FIELD_SIZE2, FIELD_CONTENT };

    std::uint32_t bits = 0;
    QString pattern;
    QString notPattern;
    std::uint32_t timeArea = NO_AREA;
    QDate date1;
    QDate date2;
    std::uint32_t sizeArea = NO_AREA;
    QString size1;
    QString size2;
    QString content;
    // 0 file, 1 paragraph, 2 sentence; anything else reads as paragraph.
    std::uint32_t scope = 1;
    bool regex = false;
    ExtensionSet textExtensions;

    // Fills `request` (expected empty) and returns the first field whose
    // text made it unusable, NO_FIELD when the request may run. Empty size
    // texts and an empty content text leave their criterion out (WARN).
    Field build(qel::find::XFilter &request) const;

    // A size text as a byte count: a number, optionally followed by kb, mb,
    // gb, tb or pb (any case, powers of 1000), a comma reading as a decimal
    // point. False for anything else (no number, an unknown unit, more than
    // 30 characters, a count that does not fit 64 bits).
    static bool byte_count(const QString &text, std::uint64_t &bytes);
    // Milliseconds since 1970 of the first moment of the day in local time
    // (where a clock change skips midnight, the first time that exists);
    // days before 1970 give 0.
    static std::uint64_t day_start(const QDate &date);
    // The time criterion of an area and its dates: "=" covers the whole day,
    // "year" the whole year of the first date, both as a between range.
    static void set_time(qel::XFileFilter &filter, std::uint32_t area, const QDate &first, const QDate &second);
};

} // namespace sorvik
