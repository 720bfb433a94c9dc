/*
 * Tests for XFileFilter's matching of files by size range, modification-time range, text suffix
 * and include or exclude wildcard patterns, plus its pattern parsing and text forms, and the text
 * forms of the XFilter request that holds a file filter and a content filter. The fixture's make
 * writes real files with a chosen size and modification time, so match reads values from disk.
 * Most tests are tables of rows, each row one filter setting and the answer expected for one file.
 */
#include "kit/LogCapture.h"

#include "kit/TempDir.h"
#include "qel/FileTools.h"
#include "qel/XFileFilter.h"
#include "qel/find/XFilter.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

using qel::XFileFilter;

namespace {

// Base time of the fixture: whole seconds, so every file system keeps it exactly.
constexpr std::uint64_t T = 1600000000000ull;

class FileFilterFixture : public kit::TempDirTest
{
protected:
    // A file of `size` bytes modified at `mtimeMs`.
    QFileInfo make(const QString &name, int size, std::uint64_t mtimeMs = T)
    {
        // writeFile returns the full path of the file it wrote.
        const QString full = writeFile(name, QByteArray(size, 'x'));
        // Index 0 sets the access time and index 1 the modification time; both get the same value.
        struct timespec times[2];
        times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(mtimeMs / 1000);
        // Splits milliseconds into seconds and nanoseconds: 1500 ms becomes 1 s and 500000000 ns.
        times[0].tv_nsec = times[1].tv_nsec = static_cast<long>(mtimeMs % 1000) * 1000000L;
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(full).constData(), times, 0), 0);
        return QFileInfo(full);
    }
};

TEST_F(FileFilterFixture, SizeAreas)
{
    struct Row
    {
        XFileFilter::Area area;
        std::uint64_t size1, size2;
        int fileSize;
        bool pass;
    };
    // BEFORE passes sizes below size1 and AFTER sizes above it, both strictly; BETWEEN includes
    // both bounds; NO_AREA, MARK and an unknown value 17 pass every size.
    const Row rows[] = {
        {XFileFilter::BEFORE, 100, 0, 99, true},    {XFileFilter::BEFORE, 100, 0, 100, false},
        {XFileFilter::EQUAL, 100, 0, 100, true},    {XFileFilter::EQUAL, 100, 0, 101, false},
        {XFileFilter::EQUAL, 0, 0, 0, true},
        {XFileFilter::BETWEEN, 100, 101, 99, false}, {XFileFilter::BETWEEN, 100, 101, 100, true},
        {XFileFilter::BETWEEN, 100, 101, 101, true}, {XFileFilter::BETWEEN, 100, 101, 102, false},
        // AFTER compares with the first bound; the second one plays no part.
        {XFileFilter::AFTER, 100, 0, 100, false},   {XFileFilter::AFTER, 100, 0, 101, true},
        {XFileFilter::AFTER, 100, 500, 101, true},
        {XFileFilter::NO_AREA, 100, 0, 5, true},    {XFileFilter::MARK, 100, 0, 5, true},
        {static_cast<XFileFilter::Area>(17), 100, 0, 5, true},
    };
    int i = 0;
    for (const Row &row : rows) {
        XFileFilter filter;
        filter.areaSize = row.area;
        filter.size1 = row.size1;
        filter.size2 = row.size2;
        // A distinct name per row, so each file is created fresh with the row's size.
        const QFileInfo file = make(QStringLiteral("s%1.bin").arg(i++), row.fileSize);
        EXPECT_EQ(filter.match(file), row.pass)
            << XFileFilter::area_to_String(row.area).toStdString() << " " << row.size1 << " file " << row.fileSize;
    }
}

TEST_F(FileFilterFixture, TimeAreasAreInclusive)
{
    kit::LogCapture log;
    struct Row
    {
        XFileFilter::Area area;
        std::uint64_t time1, time2, mtime;
        bool pass;
    };
    // Unlike the size rows, BEFORE and AFTER pass a time equal to the bound; a step of 1000 ms is
    // one second on either side of T.
    const Row rows[] = {
        {XFileFilter::BEFORE, T, 0, T - 1000, true},     {XFileFilter::BEFORE, T, 0, T, true},
        {XFileFilter::BEFORE, T, 0, T + 1000, false},
        {XFileFilter::EQUAL, T, 0, T, true},             {XFileFilter::EQUAL, T, 0, T + 1000, false},
        {XFileFilter::BETWEEN, T, T + 1000, T - 1000, false}, {XFileFilter::BETWEEN, T, T + 1000, T, true},
        {XFileFilter::BETWEEN, T, T + 1000, T + 1000, true},  {XFileFilter::BETWEEN, T, T + 1000, T + 2000, false},
        {XFileFilter::AFTER, T, 0, T, true},             {XFileFilter::AFTER, T, 0, T + 1000, true},
        {XFileFilter::NO_AREA, T, 0, T - 5000, true},    {XFileFilter::MARK, T, 0, T - 5000, true},
    };
    int i = 0;
    for (const Row &row : rows) {
        XFileFilter filter;
        filter.areaTime = row.area;
        filter.time1 = row.time1;
        filter.time2 = row.time2;
        const QFileInfo file = make(QStringLiteral("t%1.bin").arg(i++), 10, row.mtime);
        EXPECT_EQ(filter.match(file), row.pass)
            << XFileFilter::area_to_String(row.area).toStdString() << " mtime " << row.mtime;
    }
    // None of these rows may log a negative time difference.
    EXPECT_EQ(log.countText(QStringLiteral("negative")), 0);

    XFileFilter after;
    after.areaTime = XFileFilter::AFTER;
    after.time1 = T;
    // An older file fails AFTER, and the check logs a debug line containing "negative".
    EXPECT_FALSE(after.match(make(QStringLiteral("old.bin"), 10, T - 1000)));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("negative")));

    // The size test comes first: a file it rejects is never time-tested.
    log.clear();
    after.areaSize = XFileFilter::BEFORE;
    after.size1 = 5;
    // The 10-byte file fails the size bound of 5, so no time check runs and nothing is logged.
    EXPECT_FALSE(after.match(make(QStringLiteral("old2.bin"), 10, T - 1000)));
    EXPECT_EQ(log.countText(QStringLiteral("negative")), 0);
}

TEST_F(FileFilterFixture, TextSuffixes)
{
    XFileFilter filter;
    filter.textSuffixes.insert(QStringLiteral("txt"));
    filter.textSuffixes.insert(QStringLiteral("md"));
    struct Row
    {
        const char *name;
        bool pass;
    };
    // The suffix is what follows the last dot of the file name, compared without case; "e.txt.gz"
    // has suffix gz, "trail." an empty one, and a suffix on the folder of "dir.txt/f" does not
    // count.
    const Row rows[] = {{"a.txt", true},   {"b.TXT", true},       {"c.Md", true},     {"noext", false},
                        {"d.log", false},  {"e.txt.gz", false},   {"dir.txt/f", false}, {"trail.", false},
                        {".txt", true}}; // a dot file: its suffix is the text after the dot
    for (const Row &row : rows) {
        const QFileInfo file = make(QString::fromLatin1(row.name), 3);
        EXPECT_EQ(filter.isTextFile(file), row.pass) << row.name;
        // With suffixes set, match rejects exactly the files isTextFile rejects.
        EXPECT_EQ(filter.match(file), row.pass) << row.name;
    }
}

TEST_F(FileFilterFixture, NameAndExclusionPatterns)
{
    const QFileInfo cpp = make(QStringLiteral("src/Main.CPP"), 1);
    const QFileInfo header = make(QStringLiteral("src/main.h"), 1);
    const QFileInfo text = make(QStringLiteral("doc/read me.txt"), 1);
    const QFileInfo object = make(QStringLiteral("build/main.o"), 1);

    struct Row
    {
        const char *include;
        const char *exclude;
        bool cpp, header, text, object;
    };
    // Space, comma and semicolon separate patterns, empty pieces are dropped, an exclusion wins
    // over an inclusion, and patterns are matched against the whole absolute path.
    const Row rows[] = {
        {"", "", true, true, true, true},
        {"*.cpp", "", true, false, false, false},
        {"*.CPP", "", true, false, false, false},     // case ignored on both sides
        {"*.cpp *.h", "", true, true, false, false},
        {"*.cpp,*.h;*.txt", "", true, true, true, false},
        {"  *.cpp ;, ;*.o  ", "", true, false, false, true},
        {"main.cpp", "", false, false, false, false},  // the whole absolute path is compared
        {"*/src/*", "", true, true, false, false},
        {"", "*.o", true, true, true, false},
        {"", "*/build/* *.h", true, false, true, false},
        {"*.cpp", "*.cpp", false, false, false, false}, // the same pattern on both lists
        {"*", "*main*", false, false, true, false},
    };
    for (const Row &row : rows) {
        XFileFilter filter;
        filter.setPattern(QString::fromLatin1(row.include), false);
        filter.setPattern(QString::fromLatin1(row.exclude), true);
        const std::string what = std::string(row.include) + " / " + row.exclude;
        EXPECT_EQ(filter.match(cpp), row.cpp) << what;
        EXPECT_EQ(filter.match(header), row.header) << what;
        EXPECT_EQ(filter.match(text), row.text) << what;
        EXPECT_EQ(filter.match(object), row.object) << what;
    }
}

// The filter matches with its own copy of the wildcard rule (it lower-cases
// the path once for all patterns); it must answer as the shared function does.
TEST(XFileFilterWildcard, AgreesWithTheSharedMatch)
{
    // Each pair of path and pattern is checked both ways.
    const char *paths[] = {"/a/b/readme.txt", "/a/b/README.TXT", "/x/abab", "/x/ab", "/x/a.txt.bak", "/", "/é/Ü.txt"};
    const char *patterns[] = {"*.txt", "*.TXT", "/a/*", "/a/b/readme.txt", "/a/b/readme", "*ab", "*ab*ab",
                              "*a*b", "/x/*b*", "*", "**", "/x/a*", "*.txt*", "a*", "/*/*.txt", "*ü.TXT",
                              "*b*b*b", "/x/ab*ab"};
    for (const char *p : paths) {
        for (const char *pat : patterns) {
            const QString path = QString::fromUtf8(p);
            XFileFilter filter;
            // Pushed straight into arPattern, so the pattern is used as written without being
            // split.
            filter.arPattern.push_back(QString::fromUtf8(pat));
            // QFileInfo of an absolute path that does not exist keeps the path as given.
            EXPECT_EQ(filter.match(QFileInfo(path)), qel::pattern_match_wild_card(path, QString::fromUtf8(pat)))
                << p << " ~ " << pat;
        }
    }
}

TEST(XFileFilterPatterns, SetPatternAndListTexts)
{
    XFileFilter filter;
    EXPECT_FALSE(filter.has_Pattern());
    // Comma, space and semicolon all split, giving three patterns.
    filter.setPattern(QStringLiteral("*.cpp, *.h;*.txt"), false);
    EXPECT_EQ(filter.arPattern.size(), 3u);
    filter.setPattern(QStringLiteral("*.md"), false);
    // A second setPattern appends, and pattern(false) joins the list with commas.
    EXPECT_EQ(filter.pattern(false), QStringLiteral("*.cpp,*.h,*.txt,*.md"));
    filter.setPattern(QString(), false);
    filter.setPattern(QStringLiteral(" ;, ,"), false);
    // A null text and a text of separators alone add nothing, so the count stays 4.
    EXPECT_EQ(filter.arPattern.size(), 4u);
    EXPECT_TRUE(filter.has_Pattern());
    EXPECT_FALSE(filter.has_not_Pattern());
    // No exclusions, so the exclusion text is empty.
    EXPECT_EQ(filter.pattern(true), QString());
    filter.setPattern(QStringLiteral("*.o\t*.a"), true); // a tab is no separator
    ASSERT_EQ(filter.arNotPattern.size(), 1u);
    EXPECT_EQ(filter.arNotPattern[0], QStringLiteral("*.o\t*.a"));
}

TEST(XFileFilterPatterns, SingleRangeTests)
{
    // Bounds 10 and 20 for size and 100 and 200 for time test the single-range helpers directly.
    XFileFilter f;
    f.size1 = 10;
    f.size2 = 20;
    f.time1 = 100;
    f.time2 = 200;
    EXPECT_TRUE(f.is_size_smaller(9));
    EXPECT_FALSE(f.is_size_smaller(10));
    EXPECT_TRUE(f.is_size_equals(10));
    EXPECT_TRUE(f.is_size_between(10));
    EXPECT_TRUE(f.is_size_between(20));
    EXPECT_FALSE(f.is_size_between(21));
    EXPECT_FALSE(f.is_size_bigger(20)); // second bound, unlike match's AFTER
    EXPECT_TRUE(f.is_size_bigger(21));
    // is_time_before is strict: 100 is not before the bound 100.
    EXPECT_FALSE(f.is_time_before(100));
    EXPECT_TRUE(f.is_time_equals(100));
    EXPECT_TRUE(f.is_time_between(200));
    EXPECT_FALSE(f.is_time_after(200));
    EXPECT_TRUE(f.is_time_after(201));
    // The size area is still NO_AREA, so there is no size filter.
    EXPECT_FALSE(f.has_size_filter());
    // MARK counts as a time filter.
    f.areaTime = XFileFilter::MARK;
    EXPECT_TRUE(f.has_time_filter());
}

TEST(XFileFilterText, AreaNames)
{
    // Indexes 0 to 5 are the known areas; 6 and -1 are unknown, and MARK shows the same operator
    // as BETWEEN.
    const char *names[] = {"NO_AREA", "BEFORE", "EQUAL", "BETWEEN", "AFTER", "MARK", "UNKNOWN"};
    const char *ops[] = {"NO_AREA", "<", "=", "<.>", ">", "<.>", "UNKNOWN"};
    for (int a = 0; a < 7; ++a) {
        EXPECT_EQ(XFileFilter::area_to_String(a), QString::fromLatin1(names[a]));
        EXPECT_EQ(XFileFilter::area_to_String_operator(a), QString::fromLatin1(ops[a]));
    }
    EXPECT_EQ(XFileFilter::area_to_String(-1), QStringLiteral("UNKNOWN"));
}

TEST(XFileFilterText, ToString)
{
    const auto localMs = [](int y, int m, int d) {
        // Noon local time, so the printed date stays on the same day.
        return static_cast<std::uint64_t>(QDateTime(QDate(y, m, d), QTime(12, 0), Qt::LocalTime).toMSecsSinceEpoch());
    };
    XFileFilter f;
    // A filter with nothing set prints as an empty string.
    EXPECT_EQ(f.toString(), QString());
    f.setPattern(QStringLiteral("*.txt *.md"), false);
    f.setPattern(QStringLiteral("*.o"), true);
    // Include patterns are run together inside braces and exclusions follow after a tilde.
    EXPECT_EQ(f.toString(), QStringLiteral("{*.txt*.md}~{*.o}"));

    XFileFilter s;
    s.areaSize = XFileFilter::BETWEEN;
    s.size1 = 1000;
    s.size2 = 2000000;
    // Both bounds are printed with dots as thousand separators.
    EXPECT_EQ(s.toString(), QStringLiteral("SIZE:{>= 1.000 & <=2.000.000}"));
    s.areaSize = XFileFilter::BEFORE;
    s.size2 = 0;
    EXPECT_EQ(s.toString(), QStringLiteral("SIZE:{< 1.000}"));
    s.areaSize = XFileFilter::AFTER;
    s.size1 = 0;
    s.size2 = 5;
    // A zero first bound prints as empty, followed by the second bound after a comma.
    EXPECT_EQ(s.toString(), QStringLiteral("SIZE:{> , 5}"));

    XFileFilter t;
    t.areaTime = XFileFilter::BETWEEN;
    t.time1 = localMs(2024, 3, 5);
    t.time2 = localMs(2025, 1, 1);
    EXPECT_EQ(t.toString(), QStringLiteral("TIME:{>= 2024/03/05  <= 2025/01/01}"));
    t.areaTime = XFileFilter::EQUAL;
    t.time2 = 0;
    t.areaSize = XFileFilter::EQUAL;
    t.size1 = 7;
    // The size part comes before the time part, and EQUAL prints only the first bound.
    EXPECT_EQ(t.toString(), QStringLiteral("SIZE:{= 7}TIME:{= 2024/03/05}"));
}

TEST(XFilterRequest, TextFormsAndContent)
{
    qel::find::XFilter request;
    EXPECT_EQ(request.toString(), QString());
    EXPECT_FALSE(request.has_content_filter());
    // A new request uses paragraph scope for its content filter.
    EXPECT_EQ(request.contentFilter.scope, qel::find::XContentFilter::Paragraph);

    request.fileFilter.setPattern(QStringLiteral("*.txt"), false);
    EXPECT_EQ(request.toString(), QStringLiteral("file: \"{*.txt}\""));

    qel::find::XFilter contentOnly;
    // The second argument false asks for a plain pattern; true, below, asks for a regular
    // expression.
    ASSERT_TRUE(contentOnly.contentFilter.createSymbols(QStringLiteral("a & b"), false));
    EXPECT_TRUE(contentOnly.has_content_filter());
    // toString(true) prints the file part even when it is empty.
    EXPECT_EQ(contentOnly.toString(true), QStringLiteral("file: \"\", content: \"scope:Paragraph, pattern 'a & b'\""));

    request.contentFilter.createSymbols(QStringLiteral("x.*y"), true);
    EXPECT_TRUE(request.has_content_filter());
    EXPECT_EQ(request.toString(), QStringLiteral("file: \"{*.txt}\", content: \"scope:Paragraph, reg-ex pattern 'x.*y'\""));

    // The moved-to request keeps both the file pattern and the regular-expression content filter.
    qel::find::XFilter moved(std::move(request));
    EXPECT_EQ(moved.fileFilter.pattern(false), QStringLiteral("*.txt"));
    EXPECT_TRUE(moved.contentFilter.isRegEx);
}

} // namespace
