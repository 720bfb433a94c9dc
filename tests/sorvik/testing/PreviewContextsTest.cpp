// The four single-preview contexts, run in-process through the registry:
// their exit codes and log lines, what each window shows and what its
// controls do.
#include "ContextRun.h"

#include "kit/BigFile.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "vistra/kernelGui/KernelAccess.h"

#include "qel/XNode.h"
#include "qel/vistra/LineComponent.h"
#include "qel/vistra/XBrowser.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XRuler.h"
#include "qel/vistra/XSplitter.h"
#include "qel/vistra/XTableViewClassic.h"

#include <QAbstractItemModel>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Fixture for the preview contexts: each run captures the log lines it writes and whether a window
// was shown, and the helpers locate widgets inside the window handed to a check.
class SorvikPreviewContexts : public kit::TempDirTest
{
protected:
    // The log is cleared before the run so a test's assertions see only this run's lines, and
    // synced after so lines written during the run can be read. The check is empty by default, and
    // contextRun::run sets `shown` through the pointer it is given.
    int run(const QString &commandLine, const std::function<void(qel::XTestWindow &)> &check = {})
    {
        m_log.clear();
        const int code = contextRun::run(commandLine, check, &shown);
        m_log.sync();
        return code;
    }
    // Returns the first child, in findChildren order, that dynamic_cast accepts as T, so
    // subclasses match too; returns nullptr when there is none.
    template <typename T> static T *find(QWidget &window)
    {
        for (QWidget *w : window.findChildren<QWidget *>())
            if (auto *t = dynamic_cast<T *>(w))
                return t;
        return nullptr;
    }
    // The line edit in the row of the label with that text.
    static qel::XLineEdit *field(QWidget &window, const QString &label)
    {
        // The label text must match exactly, and the first XLineEdit found anywhere below the
        // label's parent is returned. A label without a parent is skipped, and nullptr is returned
        // when no row matches.
        for (QLabel *l : window.findChildren<QLabel *>())
            if (l->text() == label && l->parentWidget())
                if (auto *edit = find<qel::XLineEdit>(*l->parentWidget()))
                    return edit;
        return nullptr;
    }
    // Each model row becomes its bytes as lowercase hex pairs separated by spaces. With no model
    // the list is empty, because the condition tests the model on every pass.
    static QStringList rows(qel::hexViewer::LineComponent &view)
    {
        QStringList out;
        auto *model = view.model();
        for (std::uint32_t i = 0; model && i < model->size(); ++i)
            out << QString::fromLatin1(model->getAt(i).toHex(' '));
        return out;
    }

    ProgramNodeScope m_program; // the windows keep their nodes below its test node
    kit::LogCapture m_log;
    // Written by contextRun::run on every call and read after it, so it describes only the latest
    // run.
    bool shown = false;
};

// Each row gives a command line, its expected exit code and an optional exact log line. Code 6 is
// expected where a required key is left out, 4 where the path is missing or of the wrong kind, and
// 1 where the file is empty in memory mode.
TEST_F(SorvikPreviewContexts, ExitCodesOfMissingKeysMissingFilesAndAnEmptyMemoryCopy)
{
    const QString text = writeFile("a.txt", "text\n");
    const QString empty = writeFile("empty.bin", QByteArray());
    const QString fifo = path("pipe");
    // A named pipe exists on disk but is not a regular file; both --flagMemory spellings must
    // still report it as not existing.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString missing = path("missing.txt");
    struct Row
    {
        QString commandLine;
        int code;
        QString logged; // an exact line, or empty
    } const table[] = {
        {"preview.ascii", 6, {}},
        {"preview.stats --closeAfterMs 5", 6, {}},
        {"preview.hex --file " + text, 6, {}},
        {"preview.dir --dir " + path(), 6, {}},
        {"preview.ascii --file " + missing, 4, "file '" + missing + "' does not exist"},
        {"preview.stats --file " + path(), 4, "file '" + path() + "' does not exist"},
        {"preview.hex --file " + fifo + " --flagMemory TRUE", 4, "file '" + fifo + "' does not exist"},
        {"preview.hex --file " + fifo + " --flagMemory false", 4, "file '" + fifo + "' does not exist"},
        {"preview.dir --dir " + text + " --hiddenFiles true", 4, "file '" + text + "' does not exist"},
        {"preview.dir --dir " + missing + " --hiddenFiles true", 4, "file '" + missing + "' does not exist"},
        {"preview.hex --file " + empty + " --flagMemory TRUE", 1, "cannot load mem '" + empty + "'"},
    };
    for (const Row &row : table) {
        const std::string name = row.commandLine.toStdString();
        // Every row fails before any window opens, so `shown` must stay false.
        EXPECT_EQ(run(row.commandLine), row.code) << name;
        EXPECT_FALSE(shown) << name << ": no window";
        if (!row.logged.isEmpty()) {
            // On failure the message carries every captured line, so the actual wording can be
            // compared with the expected one.
            EXPECT_TRUE(m_log.hasText(row.logged)) << name << "\n" << m_log.texts().join('\n').toStdString();
        }
        // Rows that leave out a key are expected to log a usage example.
        if (row.code == 6) {
            EXPECT_TRUE(m_log.contains("example:")) << name;
        }
    }
    // The log is cleared at the start of each run, so this line can only come from the last row:
    // the empty file goes down the XMem path before failing with "cannot load mem".
    EXPECT_TRUE(m_log.hasText("load indirectly via XMem"));
}

TEST_F(SorvikPreviewContexts, HexShowsTheSameRowsFromTheFileAndFromItsMemoryCopy)
{
    // 300 bytes of i*37 truncated to char: 16 bytes per row gives 18 full rows plus one of 12
    // bytes, which is the 19 rows asserted below.
    QByteArray bytes;
    for (int i = 0; i < 300; ++i)
        bytes.append(char(i * 37));
    const QString file = writeFile("bytes.bin", bytes);
    QStringList direct;
    // First pass with the file read directly; its rows are the reference for the memory copy.
    EXPECT_EQ(run("preview.hex --file " + file + " --flagMemory false",
                  [&](qel::XTestWindow &w) {
                      EXPECT_EQ(w.windowTitle(), "preview.hex");
                      auto *view = find<qel::hexViewer::LineComponent>(w);
                      ASSERT_NE(view, nullptr);
                      direct = rows(*view);
                  }),
        0);
    EXPECT_TRUE(m_log.hasText("load directly via file"));
    ASSERT_EQ(direct.size(), 19);
    // The first row is the first 16 bytes in the same hex form that rows() produces.
    EXPECT_EQ(direct.front(), QString::fromLatin1(bytes.left(16).toHex(' ')));

    QStringList copied, later;
    // "on" has to be read as true here, since the indirect XMem load is asserted below.
    EXPECT_EQ(run("preview.hex --file " + file + " --flagMemory on",
                  [&](qel::XTestWindow &w) {
                      auto *view = find<qel::hexViewer::LineComponent>(w);
                      ASSERT_NE(view, nullptr);
                      copied = rows(*view);
                      // The block the context loaded is gone by now; the rows must not be.
                      QTest::qWait(500);
                      later = rows(*view);
                  }),
        0);
    EXPECT_TRUE(m_log.hasText("load indirectly via XMem"));
    EXPECT_TRUE(m_log.hasText("mem:1"));
    // Rows taken right away and again after the wait must both equal the direct rows.
    EXPECT_EQ(copied, direct);
    EXPECT_EQ(later, direct);
}

TEST_F(SorvikPreviewContexts, HexShowsA2GiBSparseFileAtOnceReadingOnlyTheRowsInSight)
{
    const QString big = path("big.bin");
    // 2^31 + 5 = 2147483653 bytes, made sparse so it takes almost no disk; only "HEAD" is written,
    // at offset 0.
    const std::int64_t size = (std::int64_t(1) << 31) + 5;
    if (!kit::makeSparseFile(big, size, {{0, "HEAD"}}))
        GTEST_SKIP() << "no sparse files here";
    std::uint64_t rowCount = 0;
    QByteArray first;
    EXPECT_EQ(run("preview.hex --file " + big + " --flagMemory false",
                  [&](qel::XTestWindow &w) {
                      auto *view = find<qel::hexViewer::LineComponent>(w);
                      ASSERT_NE(view, nullptr);
                      ASSERT_NE(view->model(), nullptr);
                      rowCount = view->model()->size();
                      first = view->model()->getAt(0);
                  }),
        0);
    // The view stops at its limit of 2 000 000 000 bytes.
    EXPECT_EQ(rowCount, 2000000000u / 16);
    // The first row is the four bytes "HEAD" followed by 12 zero bytes from the sparse hole, 16
    // bytes in all.
    EXPECT_EQ(first, QByteArray("HEAD").append(QByteArray(12, '\0')));
}

TEST_F(SorvikPreviewContexts, AsciiRulerBoxSwitchesTheRulerAlsoOnABinaryFile)
{
    // A text line, 200 NUL bytes, non-ASCII bytes and a tail line: a binary file that must get the
    // same ruler behaviour as the plain text file.
    QByteArray binary("text\n");
    binary.append(QByteArray(200, '\0'));
    binary.append("\xff\xfe\x01 tail\n");
    for (const QString &file : {writeFile("lines.txt", "one\ntwo\nthree\n"), writeFile("b.bin", binary)}) {
        // Each starts as the opposite of its expected value, so a check that never runs makes the
        // assertions fail.
        bool rulerShown = true, rulerAfterClick = false, rulerAfterSecond = true;
        EXPECT_EQ(run("preview.ascii --file " + file,
                      [&](qel::XTestWindow &w) {
                          auto *box = find<qel::XCheckBox>(w);
                          auto *ruler = find<qel::XRuler>(w);
                          ASSERT_NE(box, nullptr);
                          ASSERT_NE(ruler, nullptr);
                          EXPECT_EQ(box->text(), "Ruler");
                          EXPECT_FALSE(box->isChecked());
                          // The box starts unchecked with the ruler hidden, and each click toggles
                          // the ruler: hidden, shown, then hidden again.
                          rulerShown = ruler->isVisible();
                          box->click();
                          rulerAfterClick = ruler->isVisible();
                          box->click();
                          rulerAfterSecond = ruler->isVisible();
                      }),
            0)
            << file.toStdString();
        EXPECT_TRUE(shown);
        EXPECT_FALSE(rulerShown);
        EXPECT_TRUE(rulerAfterClick);
        EXPECT_FALSE(rulerAfterSecond);
        EXPECT_TRUE(m_log.contains("needed ")) << "first-shown time";
    }
}

TEST_F(SorvikPreviewContexts, StatsShowsTheFilesReportHeadAlsoForABinaryFile)
{
    for (const QString &file :
        {writeFile("words.txt", "alpha beta alpha\n"), writeFile("x.bin", QByteArray("\0\1\2\3", 4))}) {
        QString page;
        EXPECT_EQ(run("preview.stats --file " + file,
                      [&](qel::XTestWindow &w) {
                          auto *browser = find<qel::XBrowser>(w);
                          ASSERT_NE(browser, nullptr);
                          page = browser->toPlainText();
                      }),
            0)
            << file.toStdString();
        // For both the text and the binary file, the report must name the file and show a "Size:"
        // entry.
        EXPECT_TRUE(page.contains(file)) << page.toStdString();
        EXPECT_TRUE(page.contains("Size:")) << page.toStdString();
    }
}

TEST_F(SorvikPreviewContexts, DirFillsItsEventFieldsAndKeepsItsViewSettings)
{
    writeFile("a.txt", "a\n");
    writeFile("b.txt", "b\n");
    // A dot file, so the two runs below differ: two rows without hidden files, three with them.
    writeFile(".hidden", "h\n");
    const QString b = path("b.txt");
    QString hovered, selected, doubled;
    QList<int> sizes;
    EXPECT_EQ(run("preview.dir --dir " + path() + " --hiddenFiles false",
                  [&](qel::XTestWindow &w) {
                      auto *table = find<qel::XTableViewClassic>(w);
                      ASSERT_NE(table, nullptr);
                      QAbstractItemModel *model = table->model();
                      ASSERT_NE(model, nullptr);
                      // The folder is listed asynchronously, so the check waits up to the hang
                      // guard for both rows before reading them.
                      EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount() == 2; }, kit::kHangGuardMs))
                          << "the folder's two shown files never listed";
                      ASSERT_EQ(model->rowCount(), 2);
                      int row = 0;
                      // Searches the first column for b.txt; if it is not found, row ends at 2 and
                      // the ASSERT_LT stops the check.
                      while (row < model->rowCount() && !model->index(row, 0).data().toString().contains("b.txt"))
                          ++row;
                      ASSERT_LT(row, 2);
                      const QPoint at = table->visualRect(model->index(row, 0)).center();
                      // A mouse move with no button, sent straight to the viewport, makes the
                      // table report a hover without a real cursor; the global position is mapped
                      // from the viewport point.
                      QMouseEvent move(QEvent::MouseMove, at, table->viewport()->mapToGlobal(at), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
                      QCoreApplication::sendEvent(table->viewport(), &move);
                      // Labels are matched exactly as the window spells them, "hoover" included.
                      hovered = field(w, "hoover")->text();
                      QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                      selected = field(w, "select")->text();
                      QTest::mouseDClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, at);
                      doubled = field(w, "double click")->text();
                      auto *splitter = find<qel::XSplitter>(w);
                      ASSERT_NE(splitter, nullptr);
                      // Splits the sum of the first two panes into a quarter and the rest; for
                      // example, a total of 800 gives 200 and 600.
                      const int total = splitter->sizes().value(0) + splitter->sizes().value(1);
                      splitter->setSizes({total / 4, total - total / 4});
                      sizes = splitter->sizes();
                  }),
        0);
    EXPECT_EQ(hovered, b);
    EXPECT_EQ(selected, b);
    EXPECT_EQ(doubled, b);
    const QStringList lines = m_log.texts();
    // The three event lines must all be logged, and in the order the events were sent.
    const int hoverLine = lines.indexOf("testPreviewDir::testPreviewDir - HOOVER");
    const int selectLine = lines.indexOf("testPreviewDir::testPreviewDir - SELECT");
    const int doubleLine = lines.indexOf("testPreviewDir::testPreviewDir - DOUBLE CLICK");
    EXPECT_GE(hoverLine, 0);
    EXPECT_GT(selectLine, hoverLine);
    EXPECT_GT(doubleLine, selectLine);

    QList<int> restored;
    // A second run over the same folder shows the hidden file too, and must restore the split the
    // first run set.
    EXPECT_EQ(run("preview.dir --dir " + path() + " --hiddenFiles true",
                  [&](qel::XTestWindow &w) {
                      auto *table = find<qel::XTableViewClassic>(w);
                      ASSERT_NE(table, nullptr);
                      // The hidden file too.
                      EXPECT_TRUE(QTest::qWaitFor([&] { return table->model()->rowCount() == 3; }, kit::kHangGuardMs))
                          << "the folder's three files never listed";
                      EXPECT_EQ(table->model()->rowCount(), 3);
                      restored = find<qel::XSplitter>(w)->sizes();
                  }),
        0);
    EXPECT_EQ(restored, sizes) << "the split of the first run";
    // The window's settings are kept in the node Window/PreviewDir below the test node; on failure
    // the whole node tree is printed.
    qel::XNode *test = qel::KernelGUI::kernelGui()->getNodeTest();
    ASSERT_NE(test, nullptr);
    EXPECT_NE(test->query("Window/PreviewDir"), nullptr) << test->allAsString(0).toStdString();
}

} // namespace
