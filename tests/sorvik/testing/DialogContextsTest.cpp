// The dialog and scan contexts "dia.config", "dia.showFirstMessage",
// "dia.editHist" and "dirInfo": in-process where a dialog is answered, as
// children of the built program for the saved configuration and the scan of
// folders another user cannot read.
#include "ContextRun.h"
#include "ProgramRun.h"

#include "app/DiaFirstMessage.h"
#include "config/DiaSorvikConfig.h"
#include "testing/basic/DialogContexts.h"
#include "win/DiaHistory.h"

#include "kit/LogCapture.h"
#include "kit/TempDir.h"
#include "vistra/kernelGui/KernelAccess.h"

#include "qel/XNode.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XTabWidget.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTypedComboBox.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

using sorvikTest::runContext;

// Clicks the first child button whose text matches `text` exactly. If none matches, the test is
// failed and the dialog is closed, so the context's exec still returns instead of waiting on a
// dialog that nobody answers.
void clickButton(QWidget *dialog, const QString &text)
{
    for (QAbstractButton *button : dialog->findChildren<QAbstractButton *>()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
    ADD_FAILURE() << "no button " << qPrintable(text);
    dialog->close();
}

// Each test runs on its own temporary folder with the program's log captured. TearDown puts back
// the language that was read when the fixture was built, because the first-start dialog context
// changes it.
class SorvikDialogContexts : public kit::TempDirTest
{
protected:
    void TearDown() override
    {
        // After the first-start dialog runs, the language is expected to be "de", so it is
        // restored here for the tests that follow.
        qel::XTools::lang = m_lang;
        kit::TempDirTest::TearDown();
    }

    // Every captured line joined with newlines, used for failure messages.
    QString dump() { return m_log.texts().join('\n'); }

    // The lines logged after the last one equal to `marker`.
    QStringList linesAfter(const QString &marker)
    {
        const QStringList texts = m_log.texts();
        // If the marker was logged more than once, only the lines after its last copy are
        // returned. If it was never logged, the list is empty, so a comparison fails instead of
        // reading from the start of the log.
        const int at = texts.lastIndexOf(marker);
        return at < 0 ? QStringList() : texts.mid(at + 1);
    }

    // Runs a context with no user input and returns its code. The log is cleared only after the
    // command line is parsed, so it holds just the context's own lines, and it is synced before
    // the caller reads it.
    int runCode(const QString &commandLine)
    {
        qel::KernelGUI &kernel = *qel::KernelGUI::kernelGui();
        EXPECT_TRUE(kernel.fromString(commandLine));
        m_log.clear();
        const int code = qel::TestContextAdder::getTestContext(kernel.getCommand()).exec(kernel);
        m_log.sync();
        return code;
    }

    // Read when the fixture is built, before the test body can change the language.
    const QString m_lang = qel::XTools::lang;
    ProgramNodeScope m_program; // a configuration on which no context ran
    kit::LogCapture m_log;
};

// Three runs of the settings dialog share one kernel. Cancel, then confirm with 12 threads, which
// stores a "cfg" record below the kernel's test node. The third run must open with that stored
// record.
TEST_F(SorvikDialogContexts, SettingsDialogKeepsAConfirmedRecordInItsTestNode)
{
    // No test node exists yet, so the node checked later can only come from the confirmed run.
    ASSERT_EQ(qel::KernelGUI::kernelGui()->getNodeTest(), nullptr);
    bool fresh = false;
    EXPECT_EQ(runContext<sorvik::DiaSorvikConfig>("dia.config", [&](sorvik::DiaSorvikConfig &d) {
        // True only when the default is not 12. Otherwise reading 12 in the third run would prove
        // nothing about the stored record.
        fresh = d.comboThreads->selected() != 12;
        d.reject();
    }),
        0);
    EXPECT_TRUE(fresh);
    m_log.sync();
    EXPECT_TRUE(m_log.hasText("---------------------"));
    EXPECT_TRUE(m_log.hasText("dialog cancelled")) << qPrintable(dump());

    m_log.clear();
    EXPECT_EQ(runContext<sorvik::DiaSorvikConfig>("dia.config", [](sorvik::DiaSorvikConfig &d) {
        d.comboThreads->select(12);
        d.btOK->click();
    }),
        0);
    m_log.sync();
    EXPECT_FALSE(m_log.hasText("dialog cancelled"));
    qel::XNode *test = qel::KernelGUI::kernelGui()->getNodeTest();
    ASSERT_NE(test, nullptr);
    ASSERT_NE(test->query("cfg"), nullptr);
    // The stored node is read back into a fresh record to compare its thread count.
    sorvik::WinSorvikConfig stored;
    stored.fromNode(test->query("cfg"));
    EXPECT_EQ(stored.countThreads, 12u);

    // The next run starts from the stored record, on the tab asked for.
    std::uint32_t threads = 0;
    int tab = -1;
    EXPECT_EQ(runContext<sorvik::DiaSorvikConfig>("dia.config --tab 2", [&](sorvik::DiaSorvikConfig &d) {
        // Lets queued events run before the combo box and the tab are read.
        QTest::qWait(50);
        threads = d.comboThreads->selected();
        tab = d.tabs->currentIndex();
        d.reject();
    }),
        0);
    EXPECT_EQ(threads, 12u);
    EXPECT_EQ(tab, 2);
}

// Each row answers the dialog differently and names the one "sLang:" line it must log. Every row,
// the Russian one included, expects the language to be "de" afterwards.
TEST_F(SorvikDialogContexts, FirstStartDialogLogsTheAnswerAndTheLanguage)
{
    struct Row
    {
        const char *name;
        std::function<void(sorvik::DiaFirstMessage &)> act;
        const char *logged;
    } const table[] = {
        {"cancel", [](sorvik::DiaFirstMessage &d) { d.reject(); }, "sLang:CANCEL"},
        {"German, OK",
            [](sorvik::DiaFirstMessage &d) {
                d.group()->button(sorvik::DiaFirstMessage::German)->click();
                clickButton(&d, "OK");
            },
            "sLang:OK, return:de"},
        {"Russian, OK + save",
            [](sorvik::DiaFirstMessage &d) {
                d.group()->button(sorvik::DiaFirstMessage::Russian)->click();
                clickButton(&d, "OK + save");
            },
            "sLang:OK_SAVE, return:ru"},
    };
    for (const Row &row : table) {
        m_log.clear();
        EXPECT_EQ(runContext<sorvik::DiaFirstMessage>("dia.showFirstMessage", row.act), 0) << row.name;
        m_log.sync();
        EXPECT_EQ(qel::XTools::lang, "de") << row.name;
        EXPECT_EQ(m_log.count("sLang:"), 1) << row.name;
        EXPECT_TRUE(m_log.hasText(row.logged)) << row.name << "\n" << qPrintable(dump());
    }
}

// Confirming the history editor logs the eight sample texts right after its setup line; cancelling
// it logs none of them.
TEST_F(SorvikDialogContexts, HistoryEditorLogsTheTextsOnlyWhenConfirmed)
{
    // The language table loads at the process's first lookup and logs then:
    // looked up before the log is cleared, so that only the dialog's lines count.
    const QString ok = qel::xt(QStringLiteral("OK"));
    m_log.clear();
    EXPECT_EQ(runContext<sorvik::DiaHistory>("dia.editHist", [&ok](sorvik::DiaHistory &d) { clickButton(&d, ok); }), 0);
    m_log.sync();
    const std::vector<QString> samples = testSorvik::sample_history();
    // With the size fixed at eight, the mid(0, 8) comparison below covers every sample.
    ASSERT_EQ(samples.size(), 8u);
    QStringList expected;
    for (const QString &text : samples)
        expected << text;
    EXPECT_EQ(linesAfter("DiaHistory::setup").mid(0, 8), expected) << qPrintable(dump());
    // At least one sample holds U+00FC, so a text that is not ASCII goes through the log.
    EXPECT_TRUE(expected.join(QString()).contains(QChar(0xFC))) << "a text with an umlaut";

    m_log.clear();
    EXPECT_EQ(runContext<sorvik::DiaHistory>("dia.editHist", [](sorvik::DiaHistory &d) { d.reject(); }), 0);
    m_log.sync();
    for (const QString &text : samples)
        EXPECT_FALSE(m_log.hasText(text)) << qPrintable(text);
}

// Builds three plain files, a link back up that forms a cycle, and a file whose name is not UTF-8.
// Only the three files count; the bad name is reported as skipped, and "sub" and "deeper" give
// dirs:2.
TEST_F(SorvikDialogContexts, DirInfoTimesOneScanAndACopyOfIt)
{
    writeFile("a.txt", "alpha\n");
    writeFile("sub/b.bin", "bravo\n");
    writeFile("sub/deeper/c.md", "charlie\n");
    // "deeper/up" points back to "sub", so a walk that follows links would loop.
    ASSERT_EQ(::symlink("..", QFile::encodeName(path("sub/deeper/up")).constData()), 0) << "a link cycle";
    // The raw bytes 0xff 0xfe are not valid UTF-8. The file is made with POSIX open so that the
    // bytes reach the file system as they stand.
    const QByteArray badName = QFile::encodeName(path("sub")) + "/\xff\xfe-latin1.txt";
    const int fd = ::open(badName.constData(), O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);

    ASSERT_EQ(runCode("dirInfo --open " + path()), 0);
    EXPECT_TRUE(m_log.hasText("Recursive scan <<<" + path() + ">>>"));
    EXPECT_EQ(m_log.count("Recursive scan within:"), 1) << qPrintable(dump());
    QString scanText;
    QString copyText;
    for (const QString &line : m_log.texts()) {
        if (line.startsWith("Recursive scan within:"))
            scanText = line.mid(line.indexOf("DirInfo:{") + 8);
        if (line.startsWith("Copy of DirInfo in "))
            copyText = line.mid(line.indexOf("di:{") + 3);
    }
    EXPECT_TRUE(scanText.startsWith("{dirs:2, files:3,")) << qPrintable(scanText);
    EXPECT_EQ(copyText, scanText);
    EXPECT_TRUE(scanText.contains("names skipped (not UTF-8):1")) << qPrintable(scanText);
    // No line mentions a cache, so the copy's figures come from the same single walk.
    EXPECT_FALSE(m_log.contains("from cache")) << "one walk";
}

// Without --open the context returns 6. Alone it logs its usage example; with another key it logs
// "missing --open". A missing folder, an unset $(...) placeholder, or two missing folders all
// return 0 with zero counts.
TEST_F(SorvikDialogContexts, DirInfoOnMissingKeysFoldersAndPlaceholders)
{
    struct Row
    {
        QString commandLine;
        int code;
        QString logged;
    } const table[] = {
        {"dirInfo", 6, "dirInfo --open /data/myData"},
        {"dirInfo --find x", 6, "missing --open"},
        {"dirInfo --open " + path("missing"), 0, "DirInfo:{dirs:0, files:0,"},
        {"dirInfo --open $(SORVIK_TEST_UNSET_81)/x", 0, "DirInfo:{dirs:0, files:0,"},
        {"dirInfo --open " + path("missing") + " --open " + path("missing2"), 0, "DirInfo:{dirs:0, files:0,"},
    };
    for (const Row &row : table) {
        EXPECT_EQ(runCode(row.commandLine), row.code) << qPrintable(row.commandLine);
        EXPECT_TRUE(m_log.contains(row.logged)) << qPrintable(row.commandLine) << "\n" << qPrintable(dump());
    }
}

// ---- children of the built program -------------------------------------

class SorvikDialogRuns : public kit::TempDirTest
{
protected:
    // The file without the header's save time, which every save of a run writes anew.
    QByteArray configWithoutDate() const
    {
        // The program is run with the temporary folder as its data folder, so its configuration is
        // written below it.
        QFile file(path("qelvane/sorvik/sorvik-config.xml"));
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        QByteArray kept;
        // Lines starting with "Date:" are dropped and every other line is kept with a newline. A
        // missing file gives an empty array.
        for (const QByteArray &line : file.readAll().split('\n'))
            if (!line.startsWith("Date:"))
                kept += line + '\n';
        return kept;
    }
};

// Two runs on the same data folder, each closed after 300 ms with the dialog cancelled. Apart from
// the date lines, the second run must write exactly the bytes of the first.
TEST_F(SorvikDialogRuns, ACancelledSettingsDialogLeavesTheConfigurationAlone)
{
    const sorvikTest::ProgramRun first = sorvikTest::runProgram({"dia.config", "--closeAfterMs", "300"}, path());
    ASSERT_EQ(first.exitCode, 0) << qPrintable(first.out);
    EXPECT_TRUE(first.out.contains("dialog cancelled")) << qPrintable(first.out);
    const QByteArray before = configWithoutDate();
    // The first run's save already holds the "cfg" record.
    EXPECT_TRUE(before.contains("<cfg>")) << "the record's node below the test node";

    const sorvikTest::ProgramRun second = sorvikTest::runProgram({"dia.config", "--closeAfterMs", "300"}, path());
    ASSERT_EQ(second.exitCode, 0) << qPrintable(second.out);
    EXPECT_TRUE(second.out.contains("dialog cancelled")) << qPrintable(second.out);
    EXPECT_EQ(configWithoutDate(), before);
}

// Folders another user may not read are passed over; as root the program
// runs as nobody, for whom the modes count.
TEST_F(SorvikDialogRuns, DirInfoPassesOverFoldersItCannotRead)
{
    const bool root = ::geteuid() == 0;
    // Without setpriv, a root run could not give up its rights, and root reads every folder
    // whatever its mode.
    if (root && QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "no setpriv to drop root rights";
    writeFile("scan/a.txt", "alpha\n");
    writeFile("scan/locked/secret.txt", "hidden\n");
    QDir().mkpath(path("data"));
    // Full rights for everyone on the temporary folder, the scan folder and the data folder, so
    // the child can reach them as another user. Only "locked" is left with no rights at all.
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
        | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    for (const QString &folder : {path(), path("scan"), path("data")})
        ASSERT_TRUE(QFile::setPermissions(folder, open));
    ASSERT_TRUE(QFile::setPermissions(path("scan/locked"), QFile::Permissions()));
    // The last argument is true only when the test runs as root.
    const sorvikTest::ProgramRun run =
        sorvikTest::runProgram({"dirInfo", "--open", path("scan")}, path("data"), QStringList(), root);
    // Gives the owner back full rights on "locked" so that the folder and its file can be deleted
    // again.
    QFile::setPermissions(path("scan/locked"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(run.exitCode, 0) << qPrintable(run.out);
    // files:1 is "a.txt" alone; "secret.txt" inside the unreadable folder is not counted.
    EXPECT_TRUE(run.out.contains("DirInfo:{dirs:1, files:1,")) << qPrintable(run.out);
}

} // namespace
