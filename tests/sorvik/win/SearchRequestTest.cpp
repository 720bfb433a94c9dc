/*
 * Checks the rules of SearchRequest that turn the search form's values into a qel::find::XFilter.
 * set_time converts dates into UTC millisecond bounds using the process's local time zone, which
 * ZoneScope sets through TZ for each case, and the file test checks XFileFilter::match against
 * real modification times. byte_count reads size texts. build takes only the parts whose bits are
 * on and returns the first field it cannot read. with() fills dates and text extensions into every
 * request, so the build cases also show those stay unused unless switched on.
 */
#include "win/SearchRequest.h"

#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "qel/Logger.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

using sorvik::SearchRequest;

namespace {

// Rules in POSIX form, so no time-zone database is needed: Central Europe
// (clocks go forward at 02:00 on the last Sunday of March) and Cuba (forward
// at midnight on the second Sunday of March, so that day has no 00:00).
const char *const kRequestBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";
const char *const kHavana = "CST5CDT,M3.2.0/0,M11.1.0/1";

// The local time zone of the process for the life of the object.
class ZoneScope
{
public:
    explicit ZoneScope(const char *zone)
    {
        // The old value is copied before setenv, which may change what getenv returned.
        const char *old = std::getenv("TZ");
        // Records whether TZ was set at all, so an unset variable is unset again rather than set
        // to an empty text.
        m_had = old != nullptr;
        if (old)
            m_old = old;
        setenv("TZ", zone, 1);
        // tzset makes the C library read the new TZ before any local time is computed.
        tzset();
    }
    ~ZoneScope()
    {
        if (m_had)
            setenv("TZ", m_old.constData(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    // Copying is removed so that only one object restores TZ.
    ZoneScope(const ZoneScope &) = delete;
    ZoneScope &operator=(const ZoneScope &) = delete;

private:
    bool m_had = false;
    QByteArray m_old;
};

std::uint64_t utc(const char *iso)
{
    // The text has no zone, and setTimeSpec then takes its figures as UTC without shifting them.
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
    t.setTimeSpec(Qt::UTC);
    // Milliseconds since 1970 in UTC, the unit of the filter's time1 and time2.
    return static_cast<std::uint64_t>(t.toMSecsSinceEpoch());
}

QDate day(const char *iso)
{
    return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate);
}

struct TimeCase
{
    const char *name;
    const char *zone;
    std::uint32_t area;
    const char *first;
    const char *second;
    qel::XFileFilter::Area expectArea;
    const char *t1; // UTC
    const char *t2; // UTC, null: 0
};

} // namespace

// Worked example for the first case: Berlin is UTC+2 in June, so 15 June starts at 22:00 UTC on
// the 14th. The year case starts on 1 January at UTC+1, which is 23:00 UTC the day before, and
// ends at 23:59:59.999 local, which is 22:59:59.999 UTC.
TEST(SearchRequestRules, TimeAreasGiveLocalDayBoundaries)
{
    // 28 March 2021 is the last Sunday of March, starting at 00:00 UTC+1 and ending at
    // 23:59:59.999 UTC+2, 23 hours later. 14 March 2021 in Havana is the second Sunday: clocks
    // jump from 00:00 to 01:00 at UTC-4, so the day starts at 05:00 UTC and the day before, at
    // UTC-5, ends just before it.
    const TimeCase cases[] = {
        {"before", kRequestBerlin, SearchRequest::BEFORE, "2021-06-15", "2021-01-01", qel::XFileFilter::BEFORE,
            "2021-06-14T22:00:00.000", nullptr},
        {"after", kRequestBerlin, SearchRequest::AFTER, "2021-06-15", "2021-01-01", qel::XFileFilter::AFTER,
            "2021-06-14T22:00:00.000", nullptr},
        {"between ends at the second day's midnight", kRequestBerlin, SearchRequest::BETWEEN, "2021-06-15", "2021-07-01",
            qel::XFileFilter::BETWEEN, "2021-06-14T22:00:00.000", "2021-06-30T22:00:00.000"},
        {"equal is the whole day", kRequestBerlin, SearchRequest::EQUAL, "2021-06-15", "2021-01-01",
            qel::XFileFilter::BETWEEN, "2021-06-14T22:00:00.000", "2021-06-15T21:59:59.999"},
        {"year counts its last second", kRequestBerlin, SearchRequest::YEAR, "2021-06-15", "2021-01-01",
            qel::XFileFilter::BETWEEN, "2020-12-31T23:00:00.000", "2021-12-31T22:59:59.999"},
        {"equal on a 23-hour day", kRequestBerlin, SearchRequest::EQUAL, "2021-03-28", "2021-01-01",
            qel::XFileFilter::BETWEEN, "2021-03-27T23:00:00.000", "2021-03-28T21:59:59.999"},
        {"a day without midnight starts at 01:00", kHavana, SearchRequest::EQUAL, "2021-03-14", "2021-01-01",
            qel::XFileFilter::BETWEEN, "2021-03-14T05:00:00.000", "2021-03-15T03:59:59.999"},
        {"the day before ends where that one starts", kHavana, SearchRequest::EQUAL, "2021-03-13", "2021-01-01",
            qel::XFileFilter::BETWEEN, "2021-03-13T05:00:00.000", "2021-03-14T04:59:59.999"},
        {"1970 east of Greenwich does not wrap", kRequestBerlin, SearchRequest::BEFORE, "1970-01-01", "2021-01-01",
            qel::XFileFilter::BEFORE, "1970-01-01T00:00:00.000", nullptr},
        {"1969 as a year stays at 0", kRequestBerlin, SearchRequest::YEAR, "1969-05-01", "2021-01-01",
            qel::XFileFilter::BETWEEN, "1970-01-01T00:00:00.000", "1970-01-01T00:00:00.000"},
        {"2100", kRequestBerlin, SearchRequest::YEAR, "2100-02-28", "2021-01-01", qel::XFileFilter::BETWEEN,
            "2099-12-31T23:00:00.000", "2100-12-31T22:59:59.999"},
    };
    // In the 1970 case, local midnight in Berlin lies one hour before the epoch, a negative count,
    // and the expected bound is 0. In the 1969 case both ends lie before the epoch and both expect
    // 0.
    for (const TimeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets its own zone, and the zone is restored at the end of each pass.
        ZoneScope zone(c.zone);
        qel::XFileFilter filter;
        // For BEFORE and AFTER only the first bound is set and time2 stays 0. EQUAL and YEAR come
        // out as BETWEEN, with both bounds taken from the first date.
        SearchRequest::set_time(filter, c.area, day(c.first), day(c.second));
        EXPECT_EQ(filter.areaTime, c.expectArea);
        EXPECT_EQ(filter.time1, utc(c.t1));
        EXPECT_EQ(filter.time2, c.t2 ? utc(c.t2) : 0u);
    }
}

TEST(SearchRequestRules, YearAndDayMatchFilesAtTheirEdges)
{
    // The whole test runs in Berlin time, so the local file times below and the day bounds agree.
    ZoneScope zone(kRequestBerlin);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct FileCase
    {
        const char *name;
        const char *local; // local modification time
        bool inYear2021;
        bool onJune15;
    } files[] = {
        {"last", "2021-12-31T23:59:59.500", true, false},
        {"next", "2022-01-01T00:00:00.000", false, false},
        {"late", "2021-06-15T23:30:00.000", true, true},
        {"first", "2021-06-15T00:00:00.000", true, true},
        {"eve", "2021-06-14T23:59:59.999", true, false},
    };
    qel::XFileFilter year;
    // The second date is an invalid QDate, and YEAR and EQUAL take both bounds from the first
    // date.
    SearchRequest::set_time(year, SearchRequest::YEAR, day("2021-06-15"), QDate());
    qel::XFileFilter june15;
    SearchRequest::set_time(june15, SearchRequest::EQUAL, day("2021-06-15"), QDate());
    for (const FileCase &f : files) {
        SCOPED_TRACE(f.name);
        const QString path = dir.filePath(QString::fromLatin1(f.name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        // The text has no zone, so it is read as local Berlin time.
        const QDateTime local = QDateTime::fromString(QString::fromLatin1(f.local), Qt::ISODateWithMs);
        ASSERT_TRUE(local.isValid());
        const qint64 ms = local.toMSecsSinceEpoch();
        // Access and modification get the same time. For example, ".500" is 500 ms past the whole
        // second, written as 500000000 nanoseconds.
        const struct timespec times[2] = {{ms / 1000, (ms % 1000) * 1000000}, {ms / 1000, (ms % 1000) * 1000000}};
        ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        const QFileInfo info(path);
        // Confirms the file system kept millisecond precision, so the cases below really sit at
        // the edges.
        ASSERT_EQ(info.lastModified().toMSecsSinceEpoch(), ms);
        // "last" at 23:59:59.500 on 31 December falls inside 2021, and "eve", one millisecond
        // before 15 June, falls outside that day. Each upper bound therefore includes its final
        // millisecond and no more.
        EXPECT_EQ(year.match(info), f.inYear2021);
        EXPECT_EQ(june15.match(info), f.onJune15);
    }
}

TEST(SearchRequestRules, SizeTextsReadAsByteCounts)
{
    struct
    {
        const char *text;
        bool ok;
        std::uint64_t bytes;
    } cases[] = {
        {"0", true, 0},
        {"0 kb", true, 0},
        {"1500", true, 1500},
        {"1,5 mb", true, 1500000},
        {"1.5MB", true, 1500000},
        {"5 gb", true, 5000000000ULL},
        {" 12 Kb ", true, 12000},
        {"2tb", true, 2000000000000ULL},
        {"3 PB", true, 3000000000000000ULL},
        {"", false, 0},
        {"abc", false, 0},
        {"kb", false, 0},
        {"12 zb", false, 0},
        {"1.2.3 kb", false, 0},
        {"-5", false, 0},
        {"99999999999999999999pb", false, 0},
        {"20000000000000000000", false, 0},
        {"0000000000000000000000000000001", false, 0}, // 31 characters
    };
    // Units are decimal and a comma may serve as the decimal point, so "1,5 mb" is 1.5 × 1000000 =
    // 1500000, and letter case and surrounding spaces do not matter. Refused: no number, a unit
    // alone, an unknown unit, two points, a sign, values past 2^64 - 1, and the 31-character text
    // even though its value is 1.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Seeded with 77 so that a success which left the output untouched fails the "0" cases.
        std::uint64_t bytes = 77;
        EXPECT_EQ(SearchRequest::byte_count(QString::fromLatin1(c.text), bytes), c.ok);
        if (c.ok) {
            EXPECT_EQ(bytes, c.bytes);
        }
    }
}

namespace {

struct BuildCase
{
    const char *name;
    SearchRequest input;
    SearchRequest::Field field;
    std::vector<QString> patterns;
    std::vector<QString> notPatterns;
    qel::XFileFilter::Area sizeArea;
    std::uint64_t size1;
    bool contentQuery;
    const char *warn; // a WARN line the case must log, or null
};

// Every request gets the same two dates and the extensions txt and md whatever its bits. A case
// only shows them in its filter if a switch takes them in.
SearchRequest with(std::uint32_t bits, std::function<void(SearchRequest &)> fill)
{
    SearchRequest r;
    r.bits = bits;
    r.date1 = QDate(2021, 6, 15);
    r.date2 = QDate(2021, 7, 1);
    r.textExtensions = {QStringLiteral("txt"), QStringLiteral("md")};
    fill(r);
    return r;
}

} // namespace

TEST(SearchRequestRules, BuildTakesOnlySwitchedOnParts)
{
    using F = SearchRequest::Field;
    using A = qel::XFileFilter::Area;
    // 300 opening brackets, "a" and 300 closing brackets: balanced, yet the case expects
    // FIELD_CONTENT.
    const QString nested = QString(300, QLatin1Char('(')) + QStringLiteral("a") + QString(300, QLatin1Char(')'));
    // Ten characters and a comma, repeated 1000 times, give 1000 patterns, and the trailing comma
    // adds no empty one.
    const QString longPattern = QStringLiteral("*abcdefghi,").repeated(1000); // 11 000 characters
    const BuildCase cases[] = {
        {"three positive patterns", with(2, [](SearchRequest &r) { r.pattern = QStringLiteral(" *.txt, *.md; a* "); }),
            F::NO_FIELD, {QStringLiteral("*.txt"), QStringLiteral("*.md"), QStringLiteral("a*")}, {}, A::NO_AREA, 0,
            false, nullptr},
        {"a NOT pattern", with(4, [](SearchRequest &r) { r.notPattern = QStringLiteral("*.o"); }), F::NO_FIELD, {},
            {QStringLiteral("*.o")}, A::NO_AREA, 0, false, nullptr},
        {"separators only", with(6, [](SearchRequest &r) {
             // Only separators and spaces, so both pattern lists come out empty.
             r.pattern = QStringLiteral(",; ");
             r.notPattern = QStringLiteral(";;");
         }),
            F::NO_FIELD, {}, {}, A::NO_AREA, 0, false, nullptr},
        {"texts of switched-off boxes", with(1 | 8 | 64, [](SearchRequest &r) {
             r.pattern = QStringLiteral("*.txt");
             r.notPattern = QStringLiteral("*.o");
             // Texts in boxes whose switches are off, even unreadable ones, neither fill the
             // filter nor produce an error field.
             r.sizeArea = SearchRequest::AFTER;
             r.size1 = QStringLiteral("abc");
             r.content = QStringLiteral("(a");
         }),
            F::NO_FIELD, {}, {}, A::NO_AREA, 0, false, nullptr},
        {"size at most", with(16, [](SearchRequest &r) {
             r.sizeArea = SearchRequest::BEFORE;
             // Read as 1500000 bytes with the area BEFORE.
             r.size1 = QStringLiteral("1,5 mb");
         }),
            F::NO_FIELD, {}, {}, A::BEFORE, 1500000, false, nullptr},
        {"zero bytes", with(16, [](SearchRequest &r) {
             r.sizeArea = SearchRequest::EQUAL;
             r.size1 = QStringLiteral("0");
         }),
            F::NO_FIELD, {}, {}, A::EQUAL, 0, false, nullptr},
        {"empty first size", with(16, [](SearchRequest &r) { r.sizeArea = SearchRequest::AFTER; }), F::NO_FIELD, {},
            {}, A::NO_AREA, 0, false, "WinSorvik::filter_from_GUI, size 1 - empty"},
        {"between without its second size", with(16, [](SearchRequest &r) {
             r.sizeArea = SearchRequest::BETWEEN;
             // BETWEEN without a second size: size1 is still read as 5000000000, but the area
             // stays NO_AREA, a warning is logged and no field is returned.
             r.size1 = QStringLiteral("5 gb");
         }),
            F::NO_FIELD, {}, {}, A::NO_AREA, 5000000000ULL, false, "WinSorvik::filter_from_GUI, size 2 - empty"},
        {"first size not a count", with(16, [](SearchRequest &r) {
             r.sizeArea = SearchRequest::AFTER;
             // An unknown unit in the first size returns FIELD_SIZE1 and sets no area.
             r.size1 = QStringLiteral("12 zb");
         }),
            F::FIELD_SIZE1, {}, {}, A::NO_AREA, 0, false, nullptr},
        {"second size not a count", with(16, [](SearchRequest &r) {
             r.sizeArea = SearchRequest::BETWEEN;
             r.size1 = QStringLiteral("1");
             // The second size goes past 2^64 - 1. The first size, 1, is kept while the area stays
             // unset and FIELD_SIZE2 is returned.
             r.size2 = QStringLiteral("99999999999999999999pb");
         }),
            F::FIELD_SIZE2, {}, {}, A::NO_AREA, 1, false, nullptr},
        {"empty content", with(128, [](SearchRequest &r) { r.content = QStringLiteral("  "); }), F::NO_FIELD, {}, {},
            A::NO_AREA, 0, false, "WinSorvik::filter_from_GUI, search for text but text ist empty"},
        {"content", with(128, [](SearchRequest &r) { r.content = QStringLiteral("alpha & beta"); }), F::NO_FIELD, {},
            {}, A::NO_AREA, 0, true, nullptr},
        {"unbalanced bracket", with(128, [](SearchRequest &r) { r.content = QStringLiteral("(a"); }), F::FIELD_CONTENT,
            {}, {}, A::NO_AREA, 0, false, "WinSorvik::filter_from_GUI, problems with expression '(a'"},
        {"bad regular expression", with(128, [](SearchRequest &r) {
             r.content = QStringLiteral("a(");
             // With regex on, "a(" fails as an expression and returns FIELD_CONTENT.
             r.regex = true;
         }),
            F::FIELD_CONTENT, {}, {}, A::NO_AREA, 0, false, nullptr},
        {"nested 300 deep", with(128, [&nested](SearchRequest &r) { r.content = nested; }), F::FIELD_CONTENT, {}, {},
            A::NO_AREA, 0, false, nullptr},
        {"the size offends before the content", with(16 | 128, [](SearchRequest &r) {
             r.sizeArea = SearchRequest::AFTER;
             r.size1 = QStringLiteral("abc");
             // Both size and content are bad, and FIELD_SIZE1 comes back, so the size is checked
             // before the content.
             r.content = QStringLiteral("(a");
         }),
            F::FIELD_SIZE1, {}, {}, A::NO_AREA, 0, false, nullptr},
    };
    for (const BuildCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture per case, so a warning is searched for only among that case's log lines.
        kit::LogCapture log;
        qel::find::XFilter request;
        EXPECT_EQ(c.input.build(request), c.field);
        const qel::XFileFilter &f = request.fileFilter;
        EXPECT_EQ(f.arPattern, c.patterns);
        EXPECT_EQ(f.arNotPattern, c.notPatterns);
        EXPECT_EQ(f.areaSize, c.sizeArea);
        EXPECT_EQ(f.size1, c.size1);
        EXPECT_EQ(request.has_content_filter(), c.contentQuery);
        // No case here leads to a time filter or text suffixes, although with() fills dates and
        // extensions into every request.
        EXPECT_FALSE(f.has_time_filter());
        EXPECT_TRUE(f.textSuffixes.empty());
        if (c.warn) {
            EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, QString::fromLatin1(c.warn)));
        }
    }
    SearchRequest big = with(2, [&longPattern](SearchRequest &r) { r.pattern = longPattern; });
    qel::find::XFilter request;
    EXPECT_EQ(big.build(request), SearchRequest::NO_FIELD);
    // The long pattern builds without an error field into its 1000 parts.
    EXPECT_EQ(request.fileFilter.arPattern.size(), 1000u);
}

TEST(SearchRequestRules, ContentCarriesScopeAndModeAndTextFilesTheConfiguredSet)
{
    SearchRequest r = with(128 | 32 | 64, [](SearchRequest &s) {
        s.content = QStringLiteral("a.c");
        // Scope 2 becomes Sentence, as entry 2 of the row's scope box does.
        s.scope = 2;
        s.regex = true;
    });
    qel::find::XFilter request;
    ASSERT_EQ(r.build(request), SearchRequest::NO_FIELD);
    EXPECT_EQ(request.contentFilter.scope, qel::find::XContentFilter::Sentence);
    EXPECT_TRUE(request.contentFilter.isRegEx);
    EXPECT_EQ(request.contentFilter.expression, QStringLiteral("a.c"));
    // With these bits the configured extensions reach the file filter unchanged.
    EXPECT_EQ(request.fileFilter.textSuffixes, r.textExtensions);

    r.regex = false;
    // Scope 0 gives File, and regex off clears isRegEx.
    r.scope = 0;
    qel::find::XFilter plain;
    ASSERT_EQ(r.build(plain), SearchRequest::NO_FIELD);
    EXPECT_FALSE(plain.contentFilter.isRegEx);
    EXPECT_EQ(plain.contentFilter.scope, qel::find::XContentFilter::File);
}
