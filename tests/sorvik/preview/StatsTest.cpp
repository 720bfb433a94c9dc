/*
 * Tests the Stats preview, which counts either the characters or the words of at least a chosen
 * length in a file on the thread pool and shows the result as an HTML page. The fixture drives the
 * private part as a user would: it sets the count and length controls, calls on_go, waits until
 * is_running turns false and reads page(). reportRows turns the report table into plain strings so
 * expected rows can be compared directly. StatsRunTest adds a 200 MiB sparse file, so a run lasts
 * long enough to be cancelled, destroyed or overtaken by another open_file while it reads.
 */
#include "preview/Stats.h"
#include "preview/private_Stats.h"

#include "kit/BigFile.h"
#include "kit/BytesRead.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "kit/gui/DarkStyleScope.h"

#include "qel/Logger.h"
#include "qel/XDelimiter.h"
#include "qel/XThreadPool.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTypedComboBox.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <thread>

using sorvik::private_Stats;
using sorvik::Stats;

namespace {

// One row of a report as "text|count|percent|bytes" (no bytes for words).
QStringList reportRows(const QString &page)
{
    QStringList rows;
    // Only the centred data cells match; header cells are th and give no values.
    const QRegularExpression cells(QStringLiteral("<td style='text-align:center;'>([^<]*)</td>"));
    // The summary before the table is skipped, and pages without a table (problems page, stopped
    // page) give no rows.
    const int from = page.indexOf(QStringLiteral("<table width='100%'"));
    if (from < 0)
        return rows;
    // Splitting at the row end gives one part per table row, plus the tail after the last row.
    const QStringList parts = page.mid(from).split(QStringLiteral("</tr>"));
    for (const QString &part : parts) {
        QStringList values;
        auto it = cells.globalMatch(part);
        while (it.hasNext())
            values << it.next().captured(1);
        // Parts with fewer than four cells (header, tail) are dropped. A character row "1, a, 2,
        // 50.000 , 61" becomes "a|2|50.000 |61"; a word row has no bytes cell and keeps three
        // values.
        if (values.size() >= 4) {
            values.removeFirst(); // the row number
            rows << values.join(QLatin1Char('|'));
        }
    }
    return rows;
}

class StatsTest : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        // Each test gets a fresh preview, and ini runs before any other call.
        stats = std::make_unique<Stats>();
        stats->ini();
    }
    void TearDown() override
    {
        stats.reset();
        // A cancelled run may still be on the pool; nothing of this test may outlive it.
        EXPECT_TRUE(qel::XThreadPool::wait_for_all(kit::kHangGuardMs));
        // Results that finished runs posted to the GUI thread are handled here, before the next
        // test starts.
        QCoreApplication::processEvents();
    }

    // The private part holds the widgets and on_go that the tests drive directly.
    private_Stats &d() { return stats->d_ptr(); }

    // Opens the file, asks for the statistics and waits for the report.
    QString report(const QString &file, int wordLen, const QString &count = QStringLiteral("50"))
    {
        stats->open_file(QFileInfo(file));
        // The count is set after open_file, and the run reads the count, length and file only when
        // on_go is called.
        d().editCount->setText(count);
        d().comboLen->select(wordLen);
        d().on_go();
        // A run still going after the hang guard fails the test instead of blocking it.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !d().is_running(); }, kit::kHangGuardMs));
        // The button back on its create text shows the run ended by itself, not by a cancel.
        EXPECT_EQ(d().btGo->text(), private_Stats::TEXT_CREATE);
        return d().page();
    }

    std::unique_ptr<Stats> stats;
};

TEST_F(StatsTest, PreviewOfNoFileOfItsOwn)
{
    // The category, type and names are fixed, and toString is empty.
    EXPECT_EQ(stats->get_category(), 0x10000u);
    EXPECT_EQ(stats->type(), "Stats");
    EXPECT_EQ(stats->name(), "Stats");
    EXPECT_TRUE(stats->toString().isEmpty());
    // can_handle_file refuses an ordinary text file, yet open_file accepts it and file_info stays
    // empty: the preview keeps no file info of its own.
    EXPECT_FALSE(stats->can_handle_file(QFileInfo(writeFile("a.txt", "x"))));
    EXPECT_TRUE(stats->open_file(QFileInfo(path("a.txt"))));
    EXPECT_TRUE(stats->file_info().filePath().isEmpty());
    EXPECT_EQ(d().btGo->text(), "Create word len statistics");
    EXPECT_EQ(d().editCount->text(), "50");
    // The length choice starts at 3 out of 20 entries, and the count starts at 50.
    EXPECT_EQ(d().comboLen->selected(), 3);
    EXPECT_EQ(d().comboLen->count(), 20);
    // Checking "all" disables the count field, because the count is then not used.
    d().boxAll->setChecked(true);
    EXPECT_FALSE(d().editCount->isEnabled());
    d().boxAll->setChecked(false);
    EXPECT_TRUE(d().editCount->isEnabled());
}

TEST_F(StatsTest, CharacterReportHasTheExactRowsAndSummary)
{
    // In "abca", a is 2 of 4 symbols (50.000) and b and c are 1 each (25.000). The bytes column is
    // each character's UTF-8 bytes in hex. Rows are ordered by count, then by code.
    const QString page = report(writeFile("abca.txt", "abca"), 1);
    const QString td = QStringLiteral("<td style='text-align:center;'>");
    auto row = [&td](const char *n, const char *c, const char *count, const char *pct, const char *bytes) {
        return QStringLiteral("<tr>") + td + n + "</td>" + td + c + "</td>" + td + count + "</td>" + td + pct + "</td>"
            + td + bytes + "</td></tr>";
    };
    const QString expected = QStringLiteral("<hr/>\n<table width='100%' style='border: 1px solid black'>"
                                            "<tr><th>Number</th><th>Char</th><th>Count</th><th>Percentage</th>"
                                            "<th>Bytes</th></tr>")
        + row("1", "a", "2", "50.000 ", "61") + row("2", "b", "1", "25.000 ", "62") + row("3", "c", "1", "25.000 ", "63")
        + QStringLiteral("</table></body>\n</html>\n");
    EXPECT_TRUE(page.endsWith(expected)) << page.toStdString();
    // The run time differs from run to run, so only the text around it is checked.
    EXPECT_TRUE(page.contains("<hr/>\nread 1 lines, found 4 symbols, 3 are unique ( in ")) << page.toStdString();
    EXPECT_TRUE(page.contains(" sec)\n<hr/>\n"));
    // With no dark style, the head uses the light colours.
    EXPECT_TRUE(page.startsWith("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\n<html>\n<head>\n"
                                "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>\n"
                                "<title>Statistics</title>\n</head>\n"
                                "<body style=\"background-color:#dedede;color:#000000;\">\n"));
}

TEST_F(StatsTest, PercentagesHaveThreeDecimalsAndTwoDigitsBeforeThePoint)
{
    // format_percent pads to at least two digits before the point and three after it, and appends
    // a space; 100 keeps all three digits.
    const struct
    {
        double percent;
        const char *text;
    } cases[] = {{5.25, "05.250 "}, {12.5, "12.500 "}, {100.0, "100.000 "}, {0.0, "00.000 "}, {33.3333, "33.333 "}};
    for (const auto &c : cases)
        EXPECT_EQ(private_Stats::format_percent(c.percent), QString::fromLatin1(c.text)) << c.percent;
    // 1 of 27 is below ten per cent.
    const QStringList rows = reportRows(report(writeFile("p.txt", "aaaaaaab\nccccccccccccccccccd"), 1, "0"));
    EXPECT_TRUE(rows.contains("b|1|03.704 |62")) << rows.join("\n").toStdString();
}

TEST_F(StatsTest, CharactersAreCodePointsAndDelimitersAreNeverCounted)
{
    // Every delimiter character is put before x, and none of them may show up as a row.
    QByteArray text = qel::XDelimiter::sDelimAll.toUtf8() + "x\n";
    // Each multi-byte character counts once: 5 characters in all, so the one seen twice is 40.000
    // and the rest are 20.000 each. Characters are written as HTML numeric references, and ties
    // are ordered by code point.
    text += "\xC3\xA4\xF0\x9F\x98\x80\t\xC3\xA4\xE6\xBC\xA2\n";
    const QStringList rows = reportRows(report(writeFile("u.txt", text), 1, "0"));
    EXPECT_EQ(rows,
        QStringList({"&#228;|2|40.000 |C3 A4", "x|1|20.000 |78", "&#28450;|1|20.000 |E6 BC A2",
            "&#128512;|1|20.000 |F0 9F 98 80"}));
}

TEST_F(StatsTest, InvalidUtf8AndBinaryDataAreCountedAsTheyShow)
{
    // Each invalid byte is one replacement character, as the text view shows it.
    const QString invalid = writeFile("bad.txt", "a\xFF" "b\xC3 ab\xFF" "cd ab\xFF" "cd\n");
    EXPECT_EQ(reportRows(report(invalid, 1, "0")),
        QStringList({"&#65533;|4|28.571 |EF BF BD", "a|3|21.429 |61", "b|3|21.429 |62", "c|2|14.286 |63",
            "d|2|14.286 |64"}));
    // At length 5 the first token, a, replacement, b, replacement, has only 4 characters and is
    // dropped. The two "ab?cd" tokens give 100 per cent.
    EXPECT_EQ(reportRows(report(invalid, 5, "0")), QStringList({"ab&#65533;cd|2|100.000 "}));
    // Binary data reads as its printable ASCII; every other byte separates.
    const QString binary = writeFile("bin.dat", QByteArray("\x00\x01" "abc def\xFF" "gh\x02", 12));
    // Here FF separates words, unlike in the text file above, where it became a replacement
    // character.
    EXPECT_EQ(reportRows(report(binary, 2, "0")), QStringList({"abc|1|33.333 ", "def|1|33.333 ", "gh|1|33.333 "}));
    // In word mode the symbols counted are words.
    EXPECT_TRUE(d().page().contains("found 3 symbols, 3 are unique"));
}

TEST_F(StatsTest, WordsOfAtLeastTheLengthByCountThenCodeOrder)
{
    // Only "not" has at least three letters.
    EXPECT_EQ(reportRows(report(writeFile("w.txt", "to be or not to be"), 3)), QStringList({"not|1|100.000 "}));
    // Commas, full stops, semicolons, spaces and newlines separate the 7 words. Zz sorts first
    // among the ties because upper case has lower codes. 2 of 7 is 28.571 and 1 of 7 is 14.286.
    const QString page = report(writeFile("w2.txt", "bb aa, bb.aa\ncc;Zz Zz\n"), 2);
    EXPECT_EQ(reportRows(page), QStringList({"Zz|2|28.571 ", "aa|2|28.571 ", "bb|2|28.571 ",
                                    "cc|1|14.286 "}));
    // Word reports have no Bytes column.
    EXPECT_TRUE(page.contains("<tr><th>Number</th><th>Word</th><th>Count</th><th>Percentage</th></tr>"));
    EXPECT_TRUE(page.contains("read 2 lines, found 7 symbols, 4 are unique ( in "));
}

TEST_F(StatsTest, CountLimitsTheRowsAndAllShowsEvery)
{
    const QString file = writeFile("c.txt", "abcdefghij");
    // Ten distinct characters, and a count of 3 keeps 3 rows.
    EXPECT_EQ(reportRows(report(file, 1, "3")).size(), 3);
    d().boxAll->setChecked(true);
    // With "all" checked, the same count of 3 is ignored and all 10 rows show.
    EXPECT_EQ(reportRows(report(file, 1, "3")).size(), 10);
}

TEST_F(StatsTest, AnInvalidCountStartsNothing)
{
    stats->open_file(QFileInfo(writeFile("a.txt", "abc")));
    d().comboLen->select(1);
    // The three cases are letters, a value far past the integer range and a negative value. Each
    // must log at debug level and leave the preview idle.
    for (const char *count : {"abc", "99999999999999999999", "-1"}) {
        kit::LogCapture log;
        d().editCount->setText(QString::fromLatin1(count));
        d().on_go();
        EXPECT_FALSE(d().is_running()) << count;
        EXPECT_EQ(d().btGo->text(), private_Stats::TEXT_CREATE);
        EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG,
            QStringLiteral("private_Stats::ini, <<<%1>>> is not a valid number").arg(QString::fromLatin1(count))))
            << count;
    }
}

TEST_F(StatsTest, FilesThatCannotBeReadGiveTheProblemsPage)
{
    const QString fifo = path("pipe");
    // mkfifo makes a named pipe in the test folder, which can be opened but is not a normal file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString gone = writeFile("gone.txt", "abc");
    // The three cases are an empty file, the pipe, and a file that is removed after it was opened.
    for (const QString &file : {writeFile("empty.txt", QByteArray()), fifo, gone}) {
        stats->open_file(QFileInfo(file));
        // The file is removed after open_file, so the preview holds the path of a file that is
        // gone.
        if (file == gone)
            QFile::remove(gone);
        // Both character mode (1) and word mode (4) must end on the problems page. ASSERT stops
        // the loop at the first hang.
        for (int len : {1, 4}) {
            d().comboLen->select(len);
            d().on_go();
            ASSERT_TRUE(QTest::qWaitFor([this] { return !d().is_running(); }, kit::kHangGuardMs));
            EXPECT_TRUE(d().page().contains("<hr/>\n<p>Problems with '" + QFileInfo(file).absoluteFilePath()))
                << d().page().toStdString();
            EXPECT_TRUE(d().page().endsWith("'</p></body>\n</html>\n"));
        }
    }
}

TEST_F(StatsTest, HeadPageInLightAndDarkStyle)
{
    // The file name holds HTML characters, to check that the heading escapes them.
    const QString file = writeFile("x <b>&.txt", QByteArray(1234, 'a'));
    stats->open_file(QFileInfo(file));
    // Before any run, the page is only the head with the file's name, time and size.
    const QString page = d().page();
    EXPECT_TRUE(page.contains("<body style=\"background-color:#dedede;color:#000000;\">\n"));
    EXPECT_TRUE(page.contains("<h2>\"" + file.toHtmlEscaped() + "\"</h2>"));
    EXPECT_FALSE(page.contains("<b>&"));
    const QDateTime changed = QFileInfo(file).lastModified();
    // The 1234 bytes are shown as "1.234 bytes  ~1.23 KB", with a dot as the thousands separator.
    EXPECT_TRUE(page.contains("<h3><table><tr><td style=\"padding-right:20px;padding-left:20px;\">Timestamp:</td><td>"
        + changed.toString("yyyy/MM/dd") + " - " + changed.toString("hh:mm") + "</td></tr>"
        + "<tr><td style=\"padding-right:20px;padding-left:20px;\">Size:</td><td>1.234 bytes  ~1.23 KB</td></tr>"
          "</table></h3></body>\n</html>\n"))
        << page.toStdString();

    // While the scope lives, the dark style is active, and a Stats made inside it takes the dark
    // colours.
    kit::DarkStyleScope dark;
    Stats darkStats;
    darkStats.ini();
    darkStats.open_file(QFileInfo(file));
    EXPECT_TRUE(darkStats.d_ptr().page().contains("<body style=\"background-color:#000000;color:#ffffff;\">\n"));
}

TEST_F(StatsTest, StopFlagEndsTheCoreWithBreak)
{
    const QString file = writeFile("s.txt", "alpha beta\ngamma\n");
    // With the stop flag already set, create_statistics returns "break!" in both modes instead of
    // a page.
    const std::atomic<bool> stop{true};
    for (int len : {1, 2})
        EXPECT_EQ(private_Stats::create_statistics(QFileInfo(file), stop, 50, len, "#dedede", "#000000"), "break!");
}

class StatsRunTest : public StatsTest
{
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        big = path("big.log");
        // 200 << 20 is 209715200 bytes. The file is sparse except for one line at its start, so it
        // costs no disk space but takes long to read.
        ASSERT_TRUE(kit::makeSparseFile(big, std::int64_t(200) << 20, {{0, "alpha beta gamma\n"}}));
    }
    QString big;
};

TEST_F(StatsRunTest, CancelShowsTheStoppedPageAndDropsTheLateResult)
{
    stats->open_file(QFileInfo(big));
    d().comboLen->select(2);
    d().on_go();
    // Reading the big file keeps the run going, so the button offers to cancel.
    EXPECT_TRUE(d().is_running());
    EXPECT_EQ(d().btGo->text(), "Cancel...");
    // A second on_go while running cancels at once: the stopped page shows before the pool has
    // finished.
    d().on_go();
    EXPECT_FALSE(d().is_running());
    EXPECT_EQ(d().btGo->text(), "Go");
    const QString cancelled = d().page();
    EXPECT_TRUE(cancelled.endsWith("</h3><hr/>\n<br/>\n<h3>Generating Statistics Stopped</h3>\n</body>\n</html>\n"))
        << cancelled.toStdString();
    // Once the pool is empty and the posted events are handled, the page must still be the stopped
    // page: the cancelled run's result is dropped.
    ASSERT_TRUE(qel::XThreadPool::wait_for_all(kit::kHangGuardMs));
    QTest::qWait(20);
    QCoreApplication::processEvents();
    EXPECT_EQ(d().page(), cancelled);
    EXPECT_EQ(d().btGo->text(), "Go");

    // A new run after the cancel shows its report.
    const QString page = report(writeFile("small.txt", "one two two"), 3);
    EXPECT_EQ(reportRows(page), QStringList({"two|2|66.667 ", "one|1|33.333 "}));
}

// The end of the preview stops its run: the reader on the pool stops at its
// next check instead of reading on through the 200 MiB, which the file's
// pages in the page cache tell (only the run reads the file, and its pages
// start out of the cache). The late result is dropped: it could reach only
// the freed preview, which AddressSanitizer, the suite's build, reports.
TEST_F(StatsRunTest, DestroyedMidRunStopsReadingAndDeliversNothing)
{
    auto gone = std::make_unique<Stats>();
    gone->ini();
    gone->open_file(QFileInfo(big));
    gone->d_ptr().comboLen->select(1);
    kit::LogCapture log;
    gone->d_ptr().on_go();
    // The preview is destroyed while its run is still on the pool.
    gone.reset();
    ASSERT_TRUE(qel::XThreadPool::wait_for_all(kit::kHangGuardMs));
    // cachedFileBytes measures how much of the big file sits in the page cache. Under half means
    // the reader stopped early; a negative value means the measure failed.
    const std::int64_t cached = kit::cachedFileBytes(big);
    ASSERT_GE(cached, 0);
    EXPECT_LT(cached, (std::int64_t(200) << 20) / 2) << "read on to the file's end";
    // The finished run posted its result before the pool was empty; a call
    // posted from another thread now comes after it.
    bool past = false;
    std::thread([&past]() { qel::XTools::run_in_gui_thread([&past]() { past = true; }, 0); }).join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return past; }, kit::kHangGuardMs));
    // Neither the stopped run nor its dropped result may log an error or a warning.
    EXPECT_TRUE(log.texts(qel::LOG_LEVEL_ERROR | qel::LOG_LEVEL_WARNING).isEmpty())
        << log.texts().join(QLatin1Char('\n')).toStdString();
}

TEST_F(StatsRunTest, AnotherFileOpenedDuringARunGetsTheRunsReport)
{
    const QString first = writeFile("first.txt", "aab");
    stats->open_file(QFileInfo(first));
    d().comboLen->select(1);
    d().on_go();
    const QString second = writeFile("second.txt", "zzz");
    // Opening another file mid-run shows the new file's heading at once.
    stats->open_file(QFileInfo(second));
    EXPECT_TRUE(d().page().contains("<h2>\"" + second + "\"</h2>"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !d().is_running(); }, kit::kHangGuardMs));
    // When the run ends, its report replaces the page under the first file's heading, with "aab"
    // counted as a 2 and b 1.
    EXPECT_TRUE(d().page().contains("<h2>\"" + first + "\"</h2>"));
    EXPECT_EQ(reportRows(d().page()), QStringList({"a|2|66.667 |61", "b|1|33.333 |62"}));
}

} // namespace
