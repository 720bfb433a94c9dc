/*
 * Checks the find results panel and its table model. FileResultModel is tested directly for cell
 * text, alignment, row shading, out-of-range rows, and sorting in content mode (FileResult records
 * with hit marks) and in names mode (plain QFileInfo lists). ShownPanel then shows a real
 * PanelResults window to check the default sort for each mode, header clicks, bulk hand-overs, the
 * text and hex previews with their hit layer, and the summary page. marks builds a layer of search
 * marks, and ResultPanel writes files with a chosen size and modification time into a temporary
 * folder.
 */
#include "find/FileResultModel.h"
#include "find/PanelResults.h"

#include "kit/BigFile.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "kit/gui/DarkStyleScope.h"

#include "qel/QelTime.h"
#include "qel/XFindStats.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/PreviewHex.h"
#include "qel/vistra/XBrowser.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XTableViewClassic.h"
#include "qel/vistra/XTextView.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QHeaderView>
#include <QPalette>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using sorvik::FileResult;
using sorvik::FileResultModel;
using sorvik::PanelResults;

namespace {

// Each mark is 3 bytes wide and starts step bytes after the previous one, so n = 3 gives starts 0,
// 10, 20 and ends 3, 13, 23. Most callers care only about the count, which becomes the hit total.
qel::find::XRamLayer marks(int n, std::int64_t step = 10)
{
    qel::find::XRamLayer layer;
    for (int i = 0; i < n; ++i) {
        qel::find::XRam r;
        r.start = i * step;
        r.end = i * step + 3;
        r.category = qel::find::XRam::CATEGORY_SEARCH;
        layer.add_mark(r);
    }
    return layer;
}

class ResultPanel : public kit::TempDirTest
{
protected:
    QString file(const QString &name, const QByteArray &bytes, const QDateTime &modified = QDateTime())
    {
        const QString p = writeFile(name, bytes);
        if (modified.isValid()) {
            QFile f(p);
            EXPECT_TRUE(f.open(QIODevice::ReadWrite));
            // The time is set after writing, since writing the file would move it again.
            EXPECT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        return p;
    }
    // Three results: b.txt 5 hits, A.txt 1 hit, c.txt 3 hits; sizes 30, 10, 20.
    std::vector<FileResult> three()
    {
        // Ordered so that no two of name, size and hit count rank the files alike as given.
        std::vector<FileResult> v;
        v.emplace_back(marks(5), QFileInfo(file("b.txt", QByteArray(30, 'b'))));
        v.emplace_back(marks(1), QFileInfo(file("A.txt", QByteArray(10, 'a'))));
        v.emplace_back(marks(3), QFileInfo(file("c.txt", QByteArray(20, 'c'))));
        return v;
    }
    static QStringList column(const QAbstractItemModel &m, int c)
    {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r)
            out << m.data(m.index(r, c)).toString();
        return out;
    }
};

TEST_F(ResultPanel, ModelShowsGroupedNumbersDatesAlignmentAndAlternatingRows)
{
    const std::int64_t size = 1234567;
    const QString big = path("big.bin");
    // A sparse file reaches a seven-digit size without writing the bytes.
    ASSERT_TRUE(kit::makeSparseFile(big, size));
    const QDateTime when(QDate(2024, 3, 9), QTime(7, 5, 0));
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    FileResultModel m;
    m.setColumnCount(5);
    m.setRowCount(2);
    std::vector<FileResult> v;
    v.emplace_back(marks(1234), QFileInfo(big));
    v.emplace_back(marks(2), QFileInfo(file("x.txt", "x")));
    m.setResults(std::move(v));
    EXPECT_EQ("big.bin", m.data(m.index(0, 0)).toString());
    // Sizes and hit counts are grouped in threes with dots, so 1234567 shows as 1.234.567 and 1234
    // shows as 1.234.
    EXPECT_EQ("1.234.567", m.data(m.index(0, 1)).toString());
    EXPECT_EQ("2024/03/09 - 07:05", m.data(m.index(0, 2)).toString());
    EXPECT_EQ("1.234", m.data(m.index(0, 3)).toString());
    // The path column shows the containing folder, not the full file path.
    EXPECT_EQ(path(), m.data(m.index(0, 4)).toString());
    EXPECT_FALSE(m.data(m.index(0, 0), Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_FALSE(m.data(m.index(0, 1), Qt::DecorationRole).isValid());
    for (int c = 0; c < 5; ++c) {
        const QVariant a = m.data(m.index(0, c), Qt::TextAlignmentRole);
        // Only the size and hits columns (1 and 3) carry an alignment, and it is right and
        // vertically centred.
        if (c == 1 || c == 3)
            EXPECT_EQ(int(Qt::AlignRight | Qt::AlignVCenter), a.toInt()) << c;
        else
            EXPECT_FALSE(a.isValid()) << c;
    }
    const QPalette pal = QGuiApplication::palette();
    // Row 0 uses AlternateBase and row 1 uses Base, so the shading alternates starting with the
    // alternate brush.
    EXPECT_EQ(pal.brush(QPalette::AlternateBase), m.data(m.index(0, 2), Qt::BackgroundRole).value<QBrush>());
    EXPECT_EQ(pal.brush(QPalette::Base), m.data(m.index(1, 2), Qt::BackgroundRole).value<QBrush>());
    // hits() sums the marks of all results: 1234 + 2 = 1236.
    EXPECT_EQ(1236u, m.hits());
    // Outside the rows, the columns and the roles: nothing.
    EXPECT_FALSE(m.data(m.index(0, 0), Qt::ToolTipRole).isValid());
    EXPECT_FALSE(m.data(QModelIndex()).isValid());
    kit::LogCapture log;
    // Rows out of range give an invalid result or an empty file info and log the offending row
    // against rowCount().
    EXPECT_FALSE(m.fileResultFromRow(2).isValid());
    EXPECT_FALSE(m.fileResultFromRow(-1).isValid());
    EXPECT_TRUE(m.fromRow(7).filePath().isEmpty());
    EXPECT_TRUE(log.contains("FileResultModel::fileResultFromRow, row:2, but rowCount():2"));
    EXPECT_TRUE(log.contains("FileResultModel::fromRow, row:7, but rowCount():2"));
}

TEST_F(ResultPanel, NamesModeShowsZeroHitsAndRefusesResults)
{
    FileResultModel m;
    m.setColumnCount(5);
    m.setRowCount(1);
    m.setResultsSimple({QFileInfo(file("n.txt", "12345"))});
    kit::LogCapture log;
    EXPECT_EQ("n.txt", m.data(m.index(0, 0)).toString());
    // In names mode the hits column reads 0, while asking for hits or for a FileResult logs a line
    // and returns 0 or the shared empty result.
    EXPECT_EQ("5", m.data(m.index(0, 1)).toString());
    EXPECT_EQ("0", m.data(m.index(0, 3)).toString());
    EXPECT_EQ(0u, m.hits());
    EXPECT_EQ(&FileResultModel::emptyResult(), &m.fileResultFromRow(0));
    EXPECT_EQ("n.txt", m.fromRow(0).fileName());
    // Flushes captured lines before they are searched.
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("FileResultModel::data_simple, SHOULD NOT BE HERE"));
    EXPECT_TRUE(log.contains("FileResultModel::hits(), we are in basic mode !"));
    EXPECT_TRUE(log.contains("FileResultModel::fileResultFromRow, row:0 - BASIC MODE VORBIDDEN"));
}

TEST_F(ResultPanel, ModelSortsEachColumnBothWays)
{
    FileResultModel m;
    m.setColumnCount(5);
    m.setRowCount(3);
    std::vector<FileResult> v = three();
    // The modification times make date order c, b, A, which differs from every other column's
    // order.
    v[0].fi.setFile(file("b.txt", QByteArray(30, 'b'), QDateTime(QDate(2024, 1, 2), QTime(0, 0))));
    v[1].fi.setFile(file("A.txt", QByteArray(10, 'a'), QDateTime(QDate(2024, 1, 3), QTime(0, 0))));
    v[2].fi.setFile(file("c.txt", QByteArray(20, 'c'), QDateTime(QDate(2024, 1, 1), QTime(0, 0))));
    m.setResults(std::move(v));
    struct Row
    {
        int column;
        bool ascending;
        QStringList names;
    };
    // Name order ignores case, so A.txt leads. Sizes 10, 20, 30 and hits 1, 3, 5 rank the files
    // alike, so columns 1 and 3 agree. Column 4 comes out in name order since the files share one
    // folder.
    const Row rows[] = {
        {0, true, {"A.txt", "b.txt", "c.txt"}},  {0, false, {"c.txt", "b.txt", "A.txt"}},
        {1, true, {"A.txt", "c.txt", "b.txt"}},  {1, false, {"b.txt", "c.txt", "A.txt"}},
        {2, true, {"c.txt", "b.txt", "A.txt"}},  {2, false, {"A.txt", "b.txt", "c.txt"}},
        {3, true, {"A.txt", "c.txt", "b.txt"}},  {3, false, {"b.txt", "c.txt", "A.txt"}},
        {4, true, {"A.txt", "b.txt", "c.txt"}},  {4, false, {"c.txt", "b.txt", "A.txt"}},
    };
    for (const Row &row : rows) {
        m.sort(row.column, row.ascending);
        EXPECT_EQ(row.names, column(m, 0)) << row.column << " " << row.ascending;
    }
    // Names mode keeps its order for the Hits column.
    m.setResultsSimple({QFileInfo(path("b.txt")), QFileInfo(path("A.txt"))});
    // In names mode, sorting by hits leaves the given order in place.
    m.sort(3, true);
    EXPECT_EQ(QStringList({"b.txt", "A.txt"}), column(m, 0).mid(0, 2));
}

TEST_F(ResultPanel, LargeListsSortAsTheCaseInsensitiveCompareOfEachEntry)
{
    // Mixed case, non-ASCII names whose case differs, unclean and relative
    // paths; enough rows for the sort to work in parts.
    const QStringList names = {"b.txt", "B.txt", "a.TXT", "\u00c4pfel.md", "\u00e4pfel.md", "\u03a3\u03bf.txt",
                               "\u03c3\u03bf.txt", "stra\u00dfe", "Z", "_x", "0"};
    const QStringList folders = {"/r/Data", "/r/data", "/r/./mixed", "/r//twice", "/r/up/../Down", "rel/Ative",
                                 "/r/\u00c4rger", "/r/data-x", "/r/data/x"};
    std::vector<QFileInfo> entries;
    for (int i = 0; i < 30000; ++i) {
        // For example i = 100 gives folder 100 mod 9 = 1 ("/r/data"), subfolder d(100 mod 97) =
        // d3, names[(100/7) mod 11] = names[3], and suffix 100 mod 13 = 9.
        const QString folder = folders[i % folders.size()] + QString("/d%1").arg(i % 97);
        entries.emplace_back(folder + "/" + names[(i / 7) % names.size()] + QString::number(i % 13));
    }
    const auto byPath = [](const QFileInfo &a, const QFileInfo &b) {
        return QString::compare(a.absoluteFilePath(), b.absoluteFilePath(), Qt::CaseInsensitive) < 0;
    };
    const auto byName = [](const QFileInfo &a, const QFileInfo &b) {
        return QString::compare(a.fileName(), b.fileName(), Qt::CaseInsensitive) < 0;
    };
    QStringList all;
    for (const QFileInfo &fi : entries)
        all << fi.filePath();
    // The sorted list of all input paths is the reference set that each sorted result is compared
    // with.
    all.sort();
    FileResultModel m;
    m.setResultsSimple(std::vector<QFileInfo>(entries));
    for (int column : {int(FileResultModel::COL_PATH), int(FileResultModel::COL_NAME)}) {
        for (bool ascending : {true, false}) {
            SCOPED_TRACE(QString("column %1 ascending %2").arg(column).arg(ascending).toStdString());
            m.sort(column, ascending);
            const auto less = [&](const QFileInfo &a, const QFileInfo &b) {
                return column == FileResultModel::COL_PATH ? byPath(a, b) : byName(a, b);
            };
            if (ascending)
                EXPECT_TRUE(std::is_sorted(m.arNames.begin(), m.arNames.end(), less));
            else
                EXPECT_TRUE(std::is_sorted(m.arNames.rbegin(), m.arNames.rend(), less));
            QStringList rows;
            for (const QFileInfo &fi : m.arNames)
                rows << fi.filePath();
            // Re-sorting the rows and comparing them with the reference shows that the sort
            // neither drops nor duplicates entries.
            rows.sort();
            EXPECT_EQ(all, rows);
        }
    }
    // Sorted where the names are listed: the same order, kept by the table;
    // one row out of place at the end is still found.
    std::vector<QFileInfo *> listed;
    for (QFileInfo &fi : entries)
        listed.push_back(&fi);
    // Sorts pointers in place, leaving the entries themselves where they are.
    FileResultModel::sortNamesByPath(listed);
    EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(),
                               [&](const QFileInfo *a, const QFileInfo *b) { return byPath(*a, *b); }));
    std::vector<QFileInfo> ordered;
    for (const QFileInfo *fi : listed)
        ordered.push_back(*fi);
    // Rotating by one moves the first entry to the end, so the list is in order except for its
    // last row.
    std::rotate(ordered.begin(), ordered.begin() + 1, ordered.end());
    m.setResultsSimple(std::vector<QFileInfo>(ordered));
    m.sort(FileResultModel::COL_PATH, true);
    EXPECT_TRUE(std::is_sorted(m.arNames.begin(), m.arNames.end(), byPath));
    EXPECT_EQ(ordered.size(), m.arNames.size());

    // Content mode by hits, most first.
    std::vector<FileResult> results;
    for (int i = 0; i < 25000; ++i)
        results.emplace_back(marks(1 + (i * 7919) % 50), QFileInfo(QString("/r/h%1").arg(i)));
    m.setResults(std::move(results));
    m.sort(FileResultModel::COL_HITS, false);
    ASSERT_EQ(25000u, m.arResults.size());
    EXPECT_TRUE(std::is_sorted(m.arResults.begin(), m.arResults.end(),
                               [](const FileResult &a, const FileResult &b) { return a.hits() > b.hits(); }));
    EXPECT_EQ(50u, m.arResults.front().hits());
}

TEST_F(ResultPanel, SizesAndDatesSortAsTheFilesSayAndAMissingFileComesFirst)
{
    std::vector<QFileInfo> entries;
    for (int i = 0; i < 40; ++i) {
        // k = 17i mod 40 runs through 0 to 39 once, because 17 and 40 share no factor. The hour
        // offset 11k mod 40 does the same, so all sizes and times are distinct but not in index
        // order.
        const int k = (i * 17) % 40;
        entries.emplace_back(file(QString("s%1.txt").arg(i), QByteArray(1 + k * 3, 'x'),
                                  QDateTime(QDate(2020, 1, 1), QTime(0, 0)).addSecs(3600 * ((k * 11) % 40))));
    }
    // A path with no file behind it has no size and no modification time.
    entries.emplace_back(path("missing.txt"));
    FileResultModel m;
    m.setResultsSimple(std::vector<QFileInfo>(entries));
    m.sort(FileResultModel::COL_DATE, true);
    EXPECT_EQ("missing.txt", m.arNames.front().fileName());
    EXPECT_TRUE(std::is_sorted(m.arNames.begin() + 1, m.arNames.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified() < b.lastModified();
    }));
    m.sort(FileResultModel::COL_SIZE, false);
    EXPECT_TRUE(std::is_sorted(m.arNames.begin(), m.arNames.end(),
                               [](const QFileInfo &a, const QFileInfo &b) { return a.size() > b.size(); }));
    // 41 is the 40 written files plus the missing one.
    EXPECT_EQ(41u, m.arNames.size());
}

class ShownPanel : public ResultPanel
{
protected:
    void SetUp() override
    {
        ResultPanel::SetUp();
        panel.setup();
        // setup runs before the window is shown.
        panel.resize(1600, 500); // the Hits section in view
        panel.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, kit::kHangGuardMs));
    }
    void clickHeader(int section)
    {
        QHeaderView *h = panel.table()->horizontalHeader();
        // The repaint lays out the header, so the section positions are current before the click
        // point in the middle of the section is computed.
        h->viewport()->repaint();
        const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    }
    const qel::XHeaderView::Column &active() { return panel.table()->header()->activeColumn(); }
    PanelResults panel;
};

TEST_F(ShownPanel, ContentResultsAreByHitsAndHeaderClicksToggleEachSection)
{
    // Content results arrive sorted by the Hits section (index 3), marked SORT::UP, with the most
    // hits first: 5, 3, 1.
    panel.setFileResults(three());
    EXPECT_TRUE(panel.isFullMode());
    EXPECT_EQ(3, active().index);
    EXPECT_EQ(qel::XHeaderView::SORT::UP, active().sorting);
    EXPECT_EQ(QStringList({"b.txt", "c.txt", "A.txt"}), column(panel.model(), 0));
    EXPECT_EQ(QStringList({"5", "3", "1"}), column(panel.model(), 3));
    EXPECT_FALSE(panel.table()->isColumnHidden(3));

    // A first click on another section sorts it ascending, and a second click on the same section
    // reverses it. Going back to Hits then gives 1, 3, 5.
    clickHeader(0);
    EXPECT_EQ(0, active().index);
    EXPECT_EQ(QStringList({"A.txt", "b.txt", "c.txt"}), column(panel.model(), 0));
    clickHeader(0);
    EXPECT_EQ(QStringList({"c.txt", "b.txt", "A.txt"}), column(panel.model(), 0));
    clickHeader(3);
    EXPECT_EQ(3, active().index);
    EXPECT_EQ(QStringList({"1", "3", "5"}), column(panel.model(), 3));
}

TEST_F(ShownPanel, NamesResultsAreByPathWithoutHits)
{
    std::vector<QFileInfo> names{QFileInfo(file("z/b.txt", "1")), QFileInfo(file("Y/c.txt", "1")),
                                 QFileInfo(file("a.txt", "1"))};
    panel.setFileResultsSimple(std::move(names));
    EXPECT_FALSE(panel.isFullMode());
    // Names results are sorted by the path section (index 4), marked SORT::DOWN, with the Hits
    // section hidden.
    EXPECT_EQ(4, active().index);
    EXPECT_EQ(qel::XHeaderView::SORT::DOWN, active().sorting);
    EXPECT_TRUE(panel.table()->isColumnHidden(3));
    // Full paths compared without case: the file a.txt at the root sorts before folder Y, and Y
    // sorts before z.
    EXPECT_EQ(QStringList({"a.txt", "c.txt", "b.txt"}), column(panel.model(), 0));
}

TEST_F(ShownPanel, LargeResultsAreHandedToTheTableWithoutWorkPerRow)
{
    // 100 000 names in path order (as the scan hands them over) and 30 000
    // content results already by hits, handed over three times in a row. The
    // model keeps no rows of items, and names said to be in path order are
    // taken as they are (below). The time of a hand-over is a benchmark
    // figure (bench_guisearch handover), not a check here.
    constexpr int NAMES = 100000;
    constexpr int RESULTS = 30000;
    std::vector<QFileInfo> names;
    names.reserve(NAMES);
    for (int i = 0; i < NAMES; ++i)
        names.emplace_back(QString("/gone/d%1/f%2.txt").arg(i / 1000, 3, 10, QChar('0')).arg(i, 6, 10, QChar('0')));
    std::vector<FileResult> results;
    results.reserve(RESULTS);
    for (int i = 0; i < RESULTS; ++i)
        results.emplace_back(marks(1 + (RESULTS - i) / 1000), QFileInfo(QString("/gone/r%1.txt").arg(i)));

    // The repaint and the event pass make the table fetch the rows it shows, so the hand-over
    // includes the table's own work.
    const auto handOver = [this](auto fill) {
        fill();
        panel.table()->viewport()->repaint();
        QCoreApplication::processEvents();
    };
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A fresh copy for each attempt, since the panel takes the vector by move.
        std::vector<QFileInfo> namesCopy = names;
        handOver([&]() { panel.setFileResultsSimple(std::move(namesCopy), true); });
        // Rows of the item store would stand behind the table's rows.
        EXPECT_EQ(0, panel.model().invisibleRootItem()->rowCount());
        EXPECT_EQ(NAMES, panel.table()->model()->rowCount());
        EXPECT_EQ("f000000.txt", panel.model().data(panel.model().index(0, 0)).toString());
        EXPECT_EQ("/gone/d099", panel.model().data(panel.model().index(NAMES - 1, 4)).toString());
        EXPECT_TRUE(panel.table()->isColumnHidden(FileResultModel::COL_HITS));

        std::vector<FileResult> resultsCopy = results;
        handOver([&]() {
            panel.setFileResults(std::move(resultsCopy));
            // Selecting a row inside the hand-over puts the preview's work into the same step.
            panel.table()->selectRow(0);
        });
        EXPECT_EQ(RESULTS, panel.table()->model()->rowCount());
        EXPECT_EQ(0, panel.model().invisibleRootItem()->rowCount());
        EXPECT_EQ("r0.txt", panel.model().data(panel.model().index(0, 0)).toString());
        EXPECT_EQ("31", panel.model().data(panel.model().index(0, 3)).toString());
        EXPECT_EQ(0, panel.table()->currentIndex().row());
        EXPECT_FALSE(panel.table()->isColumnHidden(FileResultModel::COL_HITS));
    }

    // Neither checked nor sorted again: a list out of order stays as given
    // (the lister's promise is trusted); without the promise it is sorted.
    std::vector<QFileInfo> swapped = {names[1], names[0], names[2]};
    // With the flag, the swapped order is shown as given. Without it the list is sorted, so
    // f000000.txt comes first again.
    panel.setFileResultsSimple(std::vector<QFileInfo>(swapped), true);
    EXPECT_EQ("f000001.txt", panel.model().data(panel.model().index(0, 0)).toString());
    panel.setFileResultsSimple(std::move(swapped));
    EXPECT_EQ("f000000.txt", panel.model().data(panel.model().index(0, 0)).toString());
    EXPECT_EQ(3, panel.table()->model()->rowCount());
}

TEST_F(ShownPanel, TheFirstRowShowsItsHitsInGreenWithTheFirstActive)
{
    // "one " is 4 characters and "one Quasar two\n" plus "three " is 21, so the marks below cover
    // the two 6-letter words.
    const QString text = file("t.txt", "one Quasar two\nthree Quasar\n");
    qel::find::XRamLayer layer;
    for (std::int64_t start : {4, 21}) {
        qel::find::XRam r;
        r.start = start;
        r.end = start + 6;
        r.category = qel::find::XRam::CATEGORY_SEARCH;
        layer.add_mark(r);
    }
    std::vector<FileResult> v;
    v.emplace_back(std::move(layer), QFileInfo(text));
    panel.setFileResults(std::move(v));
    panel.table()->selectRow(0);
    QCoreApplication::processEvents();
    // Selecting a row with hits opens the text preview.
    ASSERT_EQ(panel.textPreview(), panel.currentPreview());
    EXPECT_EQ(text, panel.textPreview()->file_info().absoluteFilePath());
    auto &group = panel.textPreview()->get_XTextView().layerGroupSearch();
    ASSERT_TRUE(group.contains_layer(PanelResults::LAYER_HITS));
    const qel::find::XRamLayer &hits = group.layer_by_ID(PanelResults::LAYER_HITS);
    ASSERT_EQ(2u, hits.size());
    EXPECT_EQ(PanelResults::COLOR_HITS, hits.color_background());
    EXPECT_EQ(0, hits.active_mark_index());
    EXPECT_EQ(0, panel.rightStack()->indexOfWidget(panel.rightStack()->currentWidget())); // the preview page
    QTest::qWait(250); // the scroll to the active mark follows
}

TEST_F(ShownPanel, NoHitsLeavesTheLayerEmptyAndBinaryFilesOpenInHex)
{
    // The explicit length of 9 keeps the leading zero byte, which a plain C-string constructor
    // would stop at.
    const QString bin = file("b.bin", QByteArray("\x00\x01 Quasar", 9));
    const QString plain = file("p.txt", "nothing here\n");
    qel::find::XRamLayer binLayer = marks(1, 3);
    binLayer.set_binary_file(true);
    std::vector<FileResult> v;
    v.emplace_back(std::move(binLayer), QFileInfo(bin));
    // A default FileResult has no marks.
    FileResult none;
    none.fi.setFile(plain);
    v.push_back(none);
    panel.setFileResults(std::move(v));
    kit::LogCapture log;
    panel.table()->selectRow(1); // by hits: the file without hits is last
    QCoreApplication::processEvents();
    ASSERT_TRUE(log.sync());
    // A file without hits logs a line and leaves the hit layer empty.
    EXPECT_TRUE(log.contains("PanelResults::on_jump_to_result, NIX"));
    EXPECT_EQ(0u, panel.textPreview()->get_XTextView().layerGroupSearch().layer_by_ID(PanelResults::LAYER_HITS).size());

    panel.table()->selectRow(0);
    QCoreApplication::processEvents();
    // A layer flagged as binary opens in the hex preview and logs a line.
    ASSERT_NE(nullptr, dynamic_cast<qel::PreviewHex *>(panel.currentPreview()));
    EXPECT_EQ(bin, panel.currentPreview()->file_info().absoluteFilePath());
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.contains("PanelResults::on_jump_to_result, BIN FILE !"));
}

TEST(ResultSummary, PagesKeepTheirBytesAndEscapeOutsideText)
{
    qel::XFindStats stats;
    stats.files_total = 1204;
    stats.files = 17;
    stats.hits = 12345;
    const QString head = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\n<html>\n";
    // The first number, 3500000, shows as Time:3,500.000 sec, and 1204 files show as 1.204. With
    // no pattern there is no pattern line.
    EXPECT_EQ(head + "<body style=\"background-color:#dedede;\">\n<h3>Search Results</h3>"
                     "<p style=\"font-size:18px;\">Time:3,500.000 sec <br/>Path:/data <br/>"
                     "Files total:1.204, found in files:17</p></body>\n</html>\n",
              PanelResults::summaryHtml(3500000, stats, "/data", QString(), false, false));
    // With a pattern and the last flag set, the body uses the dark background with white text, and
    // the hit count line appears: 12345 as 12.345.
    EXPECT_EQ(head + "<body style=\"background-color:#2d3339;color:white;\">\n<h3>Search Results</h3>"
                     "<p style=\"font-size:18px;\">Time:3,500.000 sec <br/>Path:/data <br/>"
                     "Pattern <b>'Quasar'</b> found 12.345 times<br/>Files total:1.204, found in files:17</p>"
                     "</body>\n</html>\n",
              PanelResults::summaryHtml(3500000, stats, "/data", "Quasar", true, true));
    stats.files = 0;
    const QString none = PanelResults::summaryHtml(0, stats, "/data", "Quasar", true, false);
    // With zero matching files, a summary with a pattern ends at Files total, while one without a
    // pattern still shows found in files:0.
    EXPECT_TRUE(none.contains("<br/>Files total:1.204</p>")) << none.toStdString();
    EXPECT_TRUE(PanelResults::summaryHtml(0, stats, "/data", QString(), false, false).contains("found in files:0</p>"));
    // The path and the pattern are both HTML-escaped, so & becomes &amp; and < becomes &lt;.
    const QString escaped = PanelResults::summaryHtml(0, stats, "/x/a<b&c", "a&b<i>", true, false);
    EXPECT_TRUE(escaped.contains("Path:/x/a&lt;b&amp;c <br/>")) << escaped.toStdString();
    EXPECT_TRUE(escaped.contains("<b>'a&amp;b&lt;i&gt;'</b>")) << escaped.toStdString();
}

TEST_F(ShownPanel, SummaryPageFollowsTheStyleAndShowsOnRequest)
{
    qel::XFindStats stats;
    stats.files_total = 3;
    stats.files = 2;
    panel.set_summary_simple(qel::getMicroseconds(), stats, path());
    // Both 0 and 5 switch to the summary page at index 1 of the right-hand stack.
    panel.show_right_view(0);
    EXPECT_EQ(1, panel.rightStack()->indexOfWidget(panel.rightStack()->currentWidget())); // the summary page
    EXPECT_TRUE(panel.summaryBrowser()->toPlainText().contains("Files total:3, found in files:2"));
    panel.show_right_view(5);
    EXPECT_EQ(1, panel.rightStack()->indexOfWidget(panel.rightStack()->currentWidget())); // the summary page
    {
        // While the dark style is active, a new summary takes the dark background.
        kit::DarkStyleScope dark;
        panel.set_summary(qel::getMicroseconds(), stats, path(), "x");
        EXPECT_TRUE(panel.summaryBrowser()->toHtml().contains("#2d3339"));
    }
}

} // namespace
