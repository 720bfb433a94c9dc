// The result table of a main window at its start size: every column shows its
// texts whole, the path is in sight, and the tree keeps its minimum width.
#include "MainWindowFixture.h"

#include "find/FileResult.h"
#include "find/FileResultModel.h"
#include "find/PanelResults.h"
#include "kit/BigFile.h"
#include "kit/PrintQString.h"
#include "qel/vistra/XSplitter.h"
#include "qel/vistra/XTableViewClassic.h"

#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

using sorvik::FileResult;
using sorvik::FileResultModel;
using sorvik::WinSorvik;

namespace {

class ResultColumns : public wintest::MainWindowFixture
{
protected:
    // Adds n marks of two positions each, spaced 4 apart. hits(12345) gives the file with the most
    // hits, whose count the table must still show whole.
    static qel::find::XRamLayer hits(int n)
    {
        qel::find::XRamLayer layer;
        for (int i = 0; i < n; ++i)
            layer.add_mark(qel::find::XRam(i * 4, i * 4 + 2));
        return layer;
    }

    // The widest the column's cells and header ask for.
    static int needed(const QTableView *table, int column)
    {
        // Starts from the header's own hint, so a column with short cells still fits its title.
        int need = table->horizontalHeader()->sectionSizeHint(column);
        for (int row = 0; row < table->model()->rowCount(); ++row)
            need = std::max(need, table->sizeHintForIndex(table->model()->index(row, column)).width());
        return need;
    }
};

TEST_F(ResultColumns, AtTheStartSizeEveryColumnShowsWholeAndThePathIsInSight)
{
    // Names that repeat in many folders, one file of 1 GiB, one with many hits.
    const QString big = path("usr/include/x86_64-linux-gnu/openssl/big.bin");
    // The folder must exist before the sparse file is made, and 1 << 30 is 1073741824 bytes.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(big).absolutePath()));
    ASSERT_TRUE(kit::makeSparseFile(big, std::int64_t(1) << 30));
    std::vector<FileResult> results;
    results.emplace_back(hits(3), QFileInfo(big));
    // Three files named crypto.h in different folders, so the name alone does not tell them apart.
    for (const char *folder : {"usr/include/openssl", "usr/include/x86_64-linux-gnu/openssl",
             "usr/lib/python3/dist-packages/cryptography/hazmat/bindings/openssl"})
        results.emplace_back(hits(2), QFileInfo(writeFile(QString::fromLatin1(folder) + "/crypto.h", "malloc\n")));
    results.emplace_back(hits(12345), QFileInfo(writeFile("usr/include/malloc.h", "malloc\n")));

    // Runs both result kinds in turn: content results with their hit layers first, then file names
    // only.
    for (bool names : {false, true}) {
        SCOPED_TRACE(names ? "names" : "content");
        WinSorvik *win = window();
        win->resize(1200, 600);
        QCoreApplication::processEvents();
        if (names) {
            std::vector<QFileInfo> infos;
            for (const FileResult &r : results)
                infos.push_back(r.fi);
            win->findResults->setFileResultsSimple(std::move(infos), false);
        } else {
            // This is a copy because setFileResults takes the vector by move, and the names pass
            // still reads results.
            std::vector<FileResult> copy = results;
            win->findResults->setFileResults(std::move(copy));
        }
        win->show_results_panel();
        QCoreApplication::processEvents();

        const QTableView *table = win->findResults->table();
        const QHeaderView *header = table->horizontalHeader();
        // Every visible column left of the path must be at least as wide as needed() says and must
        // end inside the viewport.
        for (int column = 0; column < FileResultModel::COL_PATH; ++column) {
            if (header->isSectionHidden(column))
                continue;
            SCOPED_TRACE(column);
            EXPECT_GE(header->sectionSize(column), needed(table, column));
            EXPECT_LE(header->sectionViewportPosition(column) + header->sectionSize(column), table->viewport()->width())
                << "in sight";
        }
        // Measures what remains of the viewport from the path column's start, and at least 200
        // pixels must be left.
        const int pathShown = table->viewport()->width() - header->sectionViewportPosition(FileResultModel::COL_PATH);
        EXPECT_GE(pathShown, 200) << "table " << table->width();
        EXPECT_GE(win->treeView->width(), win->treeView->minimumSizeHint().width());
        EXPECT_GE(win->treeView->width(), WinSorvik::kTreeMinWidth);
        // Each pass makes its own window through window() and deletes it.
        delete win;
    }
}

} // namespace
