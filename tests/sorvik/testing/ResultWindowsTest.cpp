// The two result test windows, run in-process through the registry on the
// test's kernel: what they find, what their status rows say, what they log.
#include "find/FileResultModel.h"
#include "find/PanelResults.h"
#include "testing/basic/pd/WinResult.h"
#include "testing/basic/pdScan/WinResult.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "vistra/kernelGui/KernelAccess.h"

#include "qel/TestContext.h"
#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XTableViewClassic.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Fixture for both result windows. Four of the five files hold "zebra"; sub/d.md holds none. That
// gives the name search a file that the content search never reports.
class ResultWindows : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        // With "zebra" three times in this file, a total count differs from a line count: grep -o
        // yields three lines here, plain grep would yield two.
        writeFile("a.txt", "zebra one\nzebra two zebra\n");
        writeFile("b.cpp", "int zebra;\n");
        writeFile("c.bin", "zebra\n");
        writeFile("sub/d.md", "no stripes here\n");
        writeFile("sub/e.txt", "zebra\n");
    }

    // Runs the context named first in `commandLine`; `check` sees its window
    // once it shows, then the window is closed. Returns the context's code.
    template <typename Window>
    int run(const QString &commandLine, const std::function<void(Window &)> &check)
    {
        // fromString parses the line into the kernel, and getCommand then names the context to
        // look up. The log is cleared only after parsing, so m_log holds just what the context
        // itself writes.
        qel::KernelGUI &kernel = *qel::KernelGUI::kernelGui();
        EXPECT_TRUE(kernel.fromString(commandLine));
        m_shown = false;
        QTimer timer; // dies with this call: a context that shows nothing leaves no stray check
        timer.setSingleShot(true);
        // The check runs on every visible top-level widget that casts to Window. Closing the
        // window is what lets the context's exec return. A context that fails before showing
        // anything never turns the event loop, so the timer never fires and m_shown stays false.
        QObject::connect(&timer, &QTimer::timeout, [this, &check]() {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *window = dynamic_cast<Window *>(w);
                if (!window || !window->isVisible())
                    continue;
                m_shown = true;
                check(*window);
                window->close();
            }
        });
        // A zero timeout fires on the first turn of the event loop that the context's exec runs,
        // which comes after the window has been shown.
        timer.start(0);
        m_log.clear();
        const int code = qel::TestContextAdder::getTestContext(kernel.getCommand()).exec(kernel);
        // sync pulls the captured lines into m_log so that hasText and contains see everything
        // logged during exec.
        m_log.sync();
        return code;
    }

    // The files grep finds with the term, limited to the text preview's suffixes.
    QStringList grepFiles(const QString &term)
    {
        QProcess grep;
        // -r searches the tree, -l prints each matching file once and -F takes the term literally.
        // The suffix filter then mirrors what the content search is expected to consider.
        grep.start("grep", {"-rlF", term, path()});
        EXPECT_TRUE(grep.waitForFinished(kit::kHangGuardMs));
        const auto suffixes = qel::PreviewAscii::get_text_file_extensions();
        QStringList files;
        // Suffixes are lowercased before the lookup, so "X.TXT" matches a "txt" entry. Both this
        // list and modelFiles are sorted, so the order of the view does not matter.
        for (const QString &line : QString::fromLocal8Bit(grep.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
            if (suffixes.count(QFileInfo(line).suffix().toLower()))
                files << QFileInfo(line).absoluteFilePath();
        files.sort();
        return files;
    }
    int grepCount(const QString &term, const QStringList &files)
    {
        QProcess grep;
        // -o prints one line per match even when several share a line, so the newline count is the
        // number of hits. For example, "zebra two zebra" contributes 2.
        grep.start("grep", QStringList({"-oF", term}) + files);
        EXPECT_TRUE(grep.waitForFinished(kit::kHangGuardMs));
        return QString::fromLocal8Bit(grep.readAllStandardOutput()).count('\n');
    }
    // Absolute paths are used so they compare directly with grepFiles, which also resolves each
    // line to an absolute path.
    static QStringList modelFiles(sorvik::PanelResults &panel)
    {
        QStringList files;
        for (int row = 0; row < panel.model().rowCount(); ++row)
            files << panel.model().fromRow(row).absoluteFilePath();
        files.sort();
        return files;
    }

    ProgramNodeScope m_program; // the windows keep their bounds below its test node
    kit::LogCapture m_log;
    // Set only by the timer's check, so it tells whether any matching window became visible during
    // the run.
    bool m_shown = false;
};

TEST_F(ResultWindows, ContentSearchFindsWhatGrepFindsAndSaysHowMuch)
{
    const QStringList expected = grepFiles("zebra");
    // Four files contain the term; the suffix filter is expected to leave three of them. A
    // different count means the fixture or the suffix list changed, and every expectation below
    // would be off.
    ASSERT_EQ(expected.size(), 3);
    const int total = grepCount("zebra", expected);
    QStringList found;
    QString status;
    EXPECT_EQ(run<testSorvik::pd::WinResult>("result_full_Window --open " + path() + " --find zebra",
                  [&](testSorvik::pd::WinResult &w) {
                      found = modelFiles(*w.panel);
                      status = w.status->text();
                      EXPECT_EQ(w.windowTitle(), "result_full_Window");
                      // The right stack shows something other than the results container, meaning
                      // the summary page is up when the window first appears.
                      EXPECT_NE(w.panel->rightStack()->currentWidget(), w.panel->container()) << "summary page";
                      // Selecting row 1 produces the "row 1 selected" log line. The current index
                      // is then moved to row 0 before the context menu request, so the menu is
                      // asked for on a real entry.
                      w.panel->table()->selectRow(1);
                      w.panel->table()->setCurrentIndex(w.panel->model().index(0, 0));
                      emit w.panel->table()->customContextMenuRequested(QPoint(1, 1));
                  }),
        0);
    ASSERT_TRUE(m_shown);
    EXPECT_EQ(found, expected);
    // Status format is "<folder>, '<term>', <files> file hits, total hits:<occurrences>". The
    // total comes from grep -o, so it counts every occurrence, not every line.
    EXPECT_EQ(status, QString("%1, 'zebra', 3 file hits, total hits:%2").arg(path()).arg(total));
    EXPECT_TRUE(m_log.hasText("ROW SEL - RESULT"));
    EXPECT_TRUE(m_log.hasText("WinResult::setup, row 1 selected"));
    EXPECT_TRUE(m_log.contains("WinResult::setup, context menu for <")) << m_log.texts().join('\n').toStdString();
    EXPECT_TRUE(m_log.hasText("sFind <<<zebra>>>"));
}

TEST_F(ResultWindows, ContentSearchWithoutHitsAndWithBadInput)
{
    QString status;
    EXPECT_EQ(run<testSorvik::pd::WinResult>("result_full_Window --open " + path() + " --find zzzq",
                  [&](testSorvik::pd::WinResult &w) { status = w.status->text(); }),
        0);
    // With no hits the window still shows, and both counts read 0.
    EXPECT_EQ(status, path() + ", 'zzzq', 0 file hits, total hits:0");

    // Bad inputs: an unbalanced "(a" fails as a search expression with code 4. A missing --find or
    // --dir fails argument checking with code 6 and logs a usage example.
    struct Row
    {
        QString commandLine;
        int code;
        QString message;
    } const table[] = {
        {"result_full_Window --open " + path() + " --find (a", 4, "WinTextView::onSearch, problems with symbols"},
        {"result_full_Window --open " + path(), 6, "--open /data/myData --find hallo"},
        {"result_scan_Window --sPattern *.txt", 6, "--dir /data/myData [--sPattern *bla* --snPattern mist --flagTextFiles true]"},
    };
    for (const Row &row : table) {
        // run<QWidget> matches any visible top-level widget. EXPECT_FALSE(m_shown) therefore
        // proves that no window at all appeared, not just no result window.
        EXPECT_EQ(run<QWidget>(row.commandLine, [](QWidget &) {}), row.code) << row.commandLine.toStdString();
        EXPECT_FALSE(m_shown) << row.commandLine.toStdString();
        EXPECT_TRUE(m_log.contains(row.message)) << row.commandLine.toStdString() << "\n" << m_log.texts().join('\n').toStdString();
    }
}

// Name search table. No keys keep all five files. --flagTextFiles drops c.bin. --sPattern keeps
// names that match, --snPattern drops paths that match, and together they intersect down to a.txt.
TEST_F(ResultWindows, NameSearchKeepsWhatItsPatternsAndSuffixesAllow)
{
    struct Row
    {
        const char *keys;
        QStringList files;
    } const table[] = {
        {"", {"a.txt", "b.cpp", "c.bin", "sub/d.md", "sub/e.txt"}},
        {" --flagTextFiles true", {"a.txt", "b.cpp", "sub/d.md", "sub/e.txt"}},
        {" --sPattern *.txt", {"a.txt", "sub/e.txt"}},
        {" --snPattern *sub*", {"a.txt", "b.cpp", "c.bin"}},
        {" --sPattern *.txt --snPattern *sub*", {"a.txt"}},
    };
    for (const Row &row : table) {
        // Row paths are relative to the temporary folder. path(f) turns them into the absolute
        // paths that modelFiles returns.
        QStringList expected;
        for (const QString &f : row.files)
            expected << path(f);
        QStringList found;
        QString status;
        bool summary = false;
        EXPECT_EQ(run<testSorvik::pdScan::WinResult>(QStringLiteral("result_scan_Window --dir ") + path() + row.keys,
                      [&](testSorvik::pdScan::WinResult &w) {
                          found = modelFiles(*w.panel);
                          status = w.status->text();
                          summary = w.panel->rightStack()->currentWidget() != w.panel->container();
                      }),
            0)
            << row.keys;
        EXPECT_EQ(found, expected) << row.keys;
        // The scan window's status names 'sFind' as its term and has no total-hits part, unlike
        // the content window.
        EXPECT_EQ(status, QString("%1, 'sFind', %2 file hits").arg(path()).arg(expected.size())) << row.keys;
        EXPECT_TRUE(summary) << row.keys;
    }
}

TEST_F(ResultWindows, NameSearchLogsSelectionsDoubleClicksAndContextRequests)
{
    EXPECT_EQ(run<testSorvik::pdScan::WinResult>("result_scan_Window --dir " + path(),
                  [&](testSorvik::pdScan::WinResult &w) {
                      qel::XTableViewClassic *table = w.panel->table();
                      // The window must be exposed before visualRect gives a real position for the
                      // simulated mouse events.
                      ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, kit::kHangGuardMs));
                      const QModelIndex cell = w.panel->model().index(1, 2);
                      // A double click follows a click, as the view expects of a mouse.
                      QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
                      QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
                      // An invalid index is emitted directly, since no click can produce one. This
                      // checks that the log prints it as QModelIndex-not-valid.
                      emit table->doubleClicked(QModelIndex());
                      table->setCurrentIndex(w.panel->model().index(0, 0));
                      emit table->customContextMenuRequested(QPoint(1, 1));
                  }),
        0);
    EXPECT_TRUE(m_log.hasText("WinResult::setup, row 1 selected")) << m_log.texts().join('\n').toStdString();
    // Both windows log selections, but only the content window adds the "ROW SEL - RESULT" line.
    EXPECT_FALSE(m_log.hasText("ROW SEL - RESULT")) << "only the content window says that";
    EXPECT_TRUE(m_log.hasText("WinResult::setup, double click <row:1, column:2>"));
    EXPECT_TRUE(m_log.hasText("WinResult::setup, double click <QModelIndex-not-valid>"));
    EXPECT_TRUE(m_log.contains("WinResult::setup, context menu for <")) << m_log.texts().join('\n').toStdString();
}

} // namespace
