// The program-list contexts "apps.run", "apps.edit", "prog" and
// "xtree.writeReadTree2": in-process where a window is driven, as children of
// the built program where the process's end matters.
#include "ContextRun.h"
#include "ProgramRun.h"

#include "data/XApp.h"
#include "data/XAppManager.h"
#include "data/XAppRunner.h"
#include "data/XType_App.h"
#include "testing/basic/ProgramContexts.h"
#include "testing/basic/apps/WinRunProgram.h"
#include "win/ListModelPrograms.h"
#include "win/PanelProgram.h"
#include "win/WinEditorApps.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/TempDir.h"
#include "kit/gui/UserInput.h"
#include "kit/gui/WhenShown.h"
#include "vistra/kernelGui/KernelAccess.h"

#include "qel/XNode.h"
#include "qel/XProcess.h"
#include "qel/XTypeSupporter.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XLineEdit.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using sorvikTest::runContext;
using testSorvik::WinRunProgram;

// What a failure box says, "<its window's title> | <its title> | <its text>",
// once it is answered with OK.
QString answerBox(QWidget *widget)
{
    // qobject_cast yields null for any widget that is not a QMessageBox; that case adds a
    // non-fatal failure and returns an empty string.
    auto *box = qobject_cast<QMessageBox *>(widget);
    if (box == nullptr) {
        ADD_FAILURE() << "no message box";
        return QString();
    }
    // A box without a parent gives an empty first part, so the string then starts with " | ".
    const QString said = (box->parentWidget() ? box->parentWidget()->windowTitle() : QString()) + " | "
        + box->windowTitle() + " | " + box->text();
    // Clicking OK closes the modal box, which lets the code that opened it carry on.
    box->button(QMessageBox::Ok)->click();
    return said;
}

class SorvikProgramContexts : public kit::TempDirTest
{
protected:
    void TearDown() override
    {
        // The exec in the run window switches this process-wide flag on, so it is reset here to
        // keep later tests from starting with the trace on.
        qel::XProcess::atomicFlagDebug = false;
        kit::TempDirTest::TearDown();
    }

    // All captured lines as one text, used in failure messages.
    QString dump() { return m_log.texts().join('\n'); }

    ProgramNodeScope m_program;
    kit::LogCapture m_log;
};

TEST_F(SorvikProgramContexts, RunWindowShowsTheSampleRecordAndExecReportsAMissingProgram)
{
    QString said;
    int outputs = 0;
    int outputId = -1;
    // The context's window is handed to the lambda as a WinRunProgram; the lambda runs while the
    // window is shown.
    const int code = runContext<WinRunProgram>("apps.run", [&](WinRunProgram &w) {
        EXPECT_EQ(w.windowTitle(), "apps.run");
        // 800 wide with its frame within the screen (800 wide offscreen).
        const int border = w.frameGeometry().width() - w.width();
        EXPECT_EQ(w.width(), std::min(800, w.screen()->availableGeometry().width() - border));
        EXPECT_TRUE(w.screen()->availableGeometry().contains(w.frameGeometry()));
        sorvik::PanelProgram &form = *w.panel;
        EXPECT_EQ(form.lineName->text(), "sync_photos");
        EXPECT_TRUE(form.linePath->text().startsWith(QDir::homePath() + "/")) << qPrintable(form.linePath->text());
        EXPECT_EQ(form.lineArguments->text(), "a b c");
        EXPECT_EQ(form.lineToolTip->text(), "Alles Quatsch");
        EXPECT_TRUE(form.lineIconPath->text().startsWith("/usr/share/icons/"));
        // Each environment variable appears in the field as "--NAME " followed by its value.
        for (const char *variable : {"--WETTER ", "--YEAR ", "--PYTHONPATH "})
            EXPECT_TRUE(form.lineEnviro->text().contains(variable)) << variable;
        EXPECT_TRUE(form.checkTerminal->isChecked());
        EXPECT_FALSE(form.checkTermWinOpen->isChecked());

        // A direct start of a program that is not there: said in a box over
        // the window, where the user looks.
        form.linePath->setText(path("no-such-program"));
        // Unchecking the terminal box makes exec start the program itself instead of through a
        // terminal.
        form.checkTerminal->setChecked(false);
        // The guarded pointer lets the modal handler skip the End click if the window is already
        // gone.
        const QPointer<WinRunProgram> window(&w);
        // The listener captures a local by reference, so it is removed at 402 once the context has
        // ended; the count must stay zero because the program never starts.
        outputId = sorvik::XAppRunner::listenerOutput.add([&outputs](const QString &) { ++outputs; });
        // Registered before the click: it answers the next modal box and then ends the context
        // with the window's End button.
        kit::whenModal([&said, window](QWidget *widget) {
            said = answerBox(widget);
            if (window)
                window->buttonEnd->click();
        });
        w.buttonExec->click();
    });
    sorvik::XAppRunner::listenerOutput.remove(outputId);
    EXPECT_EQ(code, 0);
    // The window title, then the program's name as the box title, then "Process Error", the path
    // and the system's reason on separate lines.
    EXPECT_EQ(said, "apps.run | sync_photos | Process Error\n" + path("no-such-program") + "\nNo such file or directory");
    EXPECT_EQ(outputs, 0);
    m_log.sync();
    EXPECT_TRUE(m_log.hasText("WinRunProgram::on_exec")) << qPrintable(dump());
    EXPECT_TRUE(m_log.has(qel::LOG_LEVEL_ERROR,
        "XAppRunner::start_program, process error: '" + path("no-such-program") + "': No such file or directory"))
        << qPrintable(dump());
    // The flag is still on after the run; TearDown switches it off again.
    EXPECT_TRUE(qel::XProcess::atomicFlagDebug.load()) << "exec switches the process trace on";
}

TEST_F(SorvikProgramContexts, RunWindowClosesOnEscape)
{
    bool closed = false;
    EXPECT_EQ(runContext<WinRunProgram>("apps.run", [&](WinRunProgram &w) {
        // The key is a window shortcut: it needs the window active, which the
        // platform reports a little after the show (later on a busy machine).
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w, kit::kHangGuardMs));
        // Once the window is active, Escape is delivered to it, and the window must no longer be
        // visible straight after.
        kit::keyToWindow(&w, Qt::Key_Escape);
        closed = !w.isVisible();
    }),
        0);
    EXPECT_TRUE(closed);
}

TEST_F(SorvikProgramContexts, ProgramEditorShowsTheBuiltInListAndOkWritesIt)
{
    // Runs before file_path is read, in that order. The list file is removed so the editor starts
    // from its built-in list.
    sorvik::XAppManager::ini_file_path();
    const QString file = sorvik::XAppManager::file_path().absoluteFilePath();
    QFile::remove(file);
    bool written = false;
    int records = -1;
    QString name;
    EXPECT_EQ(runContext<sorvik::WinEditorApps>("apps.edit", [&](sorvik::WinEditorApps &w) {
        records = w.model()->size();
        if (records > 0)
            name = w.model()->app_at(0).get_name(false);
        // on_ok writes the list, and the file is checked inside the check, while the context is
        // still running.
        w.on_ok();
        written = QFileInfo::exists(file);
    }),
        0);
    // The built-in list holds exactly one record, named "notepad".
    EXPECT_EQ(records, 1);
    EXPECT_EQ(name, "notepad");
    EXPECT_TRUE(written) << qPrintable(file);
    qel::XNode *test = qel::KernelGUI::kernelGui()->getNodeTest();
    ASSERT_NE(test, nullptr);
    // The editor keeps its window bounds in the node WinPrograms below the test node.
    EXPECT_NE(test->query("WinPrograms"), nullptr) << "the editor keeps its bounds below the test node";
    QFile::remove(file);
}

// Test/Execute in the editor's context says a failed run as the program
// does: in a box over the editor, with the program and the reason.
TEST_F(SorvikProgramContexts, ProgramEditorSaysAFailedTestRunInABox)
{
    // The list file is removed so the form holds the built-in "notepad" record, whose name becomes
    // the box title asserted below.
    sorvik::XAppManager::ini_file_path();
    const QString file = sorvik::XAppManager::file_path().absoluteFilePath();
    QFile::remove(file);
    const QString noHandler = writeFile("no-handler", "#!/bin/sh\nexit 3\n");
    // Owner read, write and execute, so the script runs and exits with 3.
    QFile::setPermissions(noHandler, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Whatever an earlier context wired is gone: the editor's context wires its own.
    sorvik::XAppRunner::listenerOutput = [](const QString &) {};
    sorvik::XAppRunner::listenerFailure = [](const QString &, const QString &) {};
    // A loaded machine may start the script slowly: only a hang ends it late.
    const std::int64_t quickEndMs = sorvik::XAppRunner::quickEndMs;
    // The old value is kept and restored at 492 after both rows.
    sorvik::XAppRunner::quickEndMs = kit::kHangGuardMs;
    const struct
    {
        QString program;
        const char *reason;
    } rows[] = {
        {path("no-such-program"), "No such file or directory"},
        {noHandler, "Exit code 3"},
    };
    // Each row changes only the program path; one path is missing and one script exits with 3,
    // each with its own reason line.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.program.toStdString());
        QString said;
        const int code = runContext<sorvik::WinEditorApps>("apps.edit", [&](sorvik::WinEditorApps &w) {
            w.form()->linePath->setText(row.program);
            const QPointer<sorvik::WinEditorApps> window(&w);
            kit::whenModal([&said, window](QWidget *widget) {
                said = answerBox(widget);
                if (window)
                    window->close();
            });
            QTest::mouseClick(w.buttonTest(), Qt::LeftButton);
        });
        EXPECT_EQ(code, 0);
        // The box's parent is the editor, whose title is "Edit Applications".
        EXPECT_EQ(said, "Edit Applications | notepad | Process Error\n" + row.program + "\n" + row.reason);
    }
    sorvik::XAppRunner::quickEndMs = quickEndMs;
    // Both listeners are set back to no-ops so nothing wired during these runs outlives the test.
    sorvik::XAppRunner::listenerOutput = [](const QString &) {};
    sorvik::XAppRunner::listenerFailure = [](const QString &, const QString &) {};
    QFile::remove(file);
}

TEST_F(SorvikProgramContexts, ProgWritesIntoAPrivateFolderOfTmpdirAndReadsItBackTwice)
{
    // The launcher file in the shared /tmp is checked before and after; its existence and
    // modification time must not change.
    const QFileInfo shared("/tmp/somPrograms-launchers.bin");
    const bool sharedExisted = shared.exists();
    const QDateTime sharedTime = shared.lastModified();
    const QByteArray savedTmp = qgetenv("TMPDIR");
    // TMPDIR points at this test's folder, so the run's private folder is created there.
    qputenv("TMPDIR", QFile::encodeName(path()));
    for (int run = 0; run < 2; ++run) {
        m_log.clear();
        qel::KernelGUI &kernel = *qel::KernelGUI::kernelGui();
        // fromString selects the "prog" context on the kernel before the context is executed.
        ASSERT_TRUE(kernel.fromString("prog"));
        EXPECT_EQ(qel::TestContextAdder::getTestContext("prog").exec(kernel), 0);
        m_log.sync();
        // Exactly one "equal" line and no "NOT equal" per run: the tree read back matches the one
        // written.
        EXPECT_EQ(m_log.countText("MD5 sums are equal"), 1) << qPrintable(dump());
        EXPECT_FALSE(m_log.contains("NOT equal"));
        // The log names a "sorvik-prog-" folder under TMPDIR and the launcher file inside it.
        EXPECT_TRUE(m_log.contains(path() + "/sorvik-prog-")) << qPrintable(dump());
        EXPECT_TRUE(m_log.contains("/somPrograms-launchers.bin")) << qPrintable(dump());
        // After each run the test folder is empty again, hidden entries included.
        EXPECT_TRUE(QDir(path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
            << "the private folder goes with the run";
    }
    // qgetenv returns a null array for an unset variable, which tells "was unset" apart from "was
    // set to empty" when restoring.
    if (savedTmp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTmp);
    const QFileInfo after("/tmp/somPrograms-launchers.bin");
    EXPECT_EQ(after.exists(), sharedExisted);
    if (sharedExisted) {
        EXPECT_EQ(after.lastModified(), sharedTime);
    }
}

TEST_F(SorvikProgramContexts, WriteReadTree2ReadsBackTheTreeItWrote)
{
    qel::KernelGUI &kernel = *qel::KernelGUI::kernelGui();
    ASSERT_TRUE(kernel.fromString("xtree.writeReadTree2"));
    qel::TestContext &context = qel::TestContextAdder::getTestContext("xtree.writeReadTree2");
    // The context is not a basic test and is run straight through the kernel.
    EXPECT_FALSE(context.isBasicTest());
    m_log.clear();
    EXPECT_EQ(context.exec(kernel), 0);
    const QStringList texts = m_log.texts();
    QList<int> ramInfo;
    // Collects the indices of lines starting with "ramInfo:"; exactly two are expected, one after
    // each tree dump.
    for (int i = 0; i < texts.size(); ++i)
        if (texts[i].startsWith("ramInfo:"))
            ramInfo << i;
    ASSERT_EQ(ramInfo.size(), 2) << qPrintable(dump());
    EXPECT_EQ(texts[ramInfo[0]], texts[ramInfo[1]]);
    EXPECT_TRUE(texts[ramInfo[0]].contains("size:23.555.811")) << qPrintable(texts[ramInfo[0]]);
    // The line right after the first ramInfo line is "-", and the read-back dump starts on the
    // line after it.
    ASSERT_EQ(texts[ramInfo[0] + 1], "-");
    // The dump of the tree read back equals the dump of the tree written.
    const int lines = ramInfo[1] - ramInfo[0] - 2;
    ASSERT_GE(lines, 3);
    EXPECT_EQ(texts.mid(ramInfo[0] - lines, lines), texts.mid(ramInfo[0] + 2, lines));
    // Each dump logs these lines once, so both the numbers line and the subtree key, spelled
    // "bicylce" as logged, are expected twice.
    EXPECT_EQ(m_log.count("numbers: int32 [5.888.888]"), 2) << qPrintable(dump());
    EXPECT_EQ(m_log.count("bicylce:QString"), 2);
}

TEST(SorvikSampleTree, HoldsTheSubtreeAndTheNumbers)
{
    qel::XTree tree = testSorvik::sample_tree();
    EXPECT_EQ(tree.get<QString>("wetter", QString()), "gut");
    EXPECT_FLOAT_EQ(tree.get<float>("temperatur", 0.f), 24.75f);
    qel::XTree *bike = tree.getTree("bike");
    ASSERT_NE(bike, nullptr);
    EXPECT_TRUE(bike->containsKey("bicylce"));
    EXPECT_EQ(bike->get<std::int32_t>("frame_size", 0), 56);
    const qel::XTreeArray &numbers = tree.get_tree_array("numbers");
    ASSERT_EQ(numbers.size(), testSorvik::sampleNumbers);
    // The first, second, 4711th and last elements are checked; element i holds i*100.
    for (std::uint64_t i : {std::uint64_t(0), std::uint64_t(1), std::uint64_t(4711), testSorvik::sampleNumbers - 1})
        EXPECT_EQ(numbers.get<std::int32_t>(i), std::int32_t(i * 100)) << i;
}

// ---- children of the built program -------------------------------------

class SorvikAppsEditRuns : public kit::TempDirTest
{
protected:
    // Where the child program's list is expected below the temporary folder passed to runProgram.
    QString listFile() const { return path("qelvane/sorvik/sorvik-apps.bin"); }
    // Loads the compressed list using XType_App and returns the name of each program. If loading
    // fails it returns the single entry "<not loaded>", so a comparison shows that failure in its
    // message.
    static QStringList programNames(const QString &file)
    {
        qel::XTree tree;
        if (!tree.load_from_compressed_file(file, sorvik::XType_App::instance()))
            return {"<not loaded>"};
        QStringList names;
        const qel::XTreeArray &array = tree.get_tree_array(sorvik::XAppManager::key_programs);
        for (std::uint64_t i = 0; i < array.size(); ++i)
            names << static_cast<const sorvik::XApp *>(array.elementObject(i))->get_name(false);
        return names;
    }
};

TEST_F(SorvikAppsEditRuns, WithoutAListTheBuiltInListShowsAndTheQuitSavesIt)
{
    // --closeAfterMs 300 makes the child's editor close after 300 ms; the quit is what writes the
    // list.
    const sorvikTest::ProgramRun run = sorvikTest::runProgram({"apps.edit", "--closeAfterMs", "300"}, path());
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.out);
    // With no list on disk the child reports that it does not exist and saves its built-in list.
    EXPECT_TRUE(run.out.contains("does not exist")) << qPrintable(run.out);
    EXPECT_EQ(programNames(listFile()), QStringList{"notepad"}) << qPrintable(run.out);
}

TEST_F(SorvikAppsEditRuns, ADamagedListIsKeptAsideAndNeverWrittenOver)
{
    const QByteArray damaged("this is no program list\n");
    writeFile("qelvane/sorvik/sorvik-apps.bin", damaged);
    const sorvikTest::ProgramRun run = sorvikTest::runProgram({"apps.edit", "--closeAfterMs", "300"}, path());
    ASSERT_EQ(run.exitCode, 0) << qPrintable(run.out);
    // The damaged file is reported once and moved to exactly one "sorvik-apps.bin.broken-*" file
    // that keeps its original bytes.
    EXPECT_EQ(run.out.count("is damaged, kept as"), 1) << qPrintable(run.out);
    const QStringList aside = QDir(path("qelvane/sorvik")).entryList({"sorvik-apps.bin.broken-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1) << qPrintable(run.out);
    QFile kept(path("qelvane/sorvik/" + aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    // The quit saved the built-in list at the usual path next to the kept copy.
    EXPECT_EQ(programNames(listFile()), QStringList{"notepad"}) << "the quit saved the built-in list beside it";
}

// Its own suite: the countdown before the end takes three seconds.
TEST(SorvikProgContextFailure, AFolderThatCannotBeMadeEndsTheRunWithOne)
{
    // The data folder is removed when this object goes out of scope.
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // A file where the temporary folder should be: nobody, root included, makes a folder below it.
    const QString notAFolder = data.filePath("not-a-folder");
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // TMPDIR is passed only in the child's environment and points at a plain file.
    const sorvikTest::ProgramRun run = sorvikTest::runProgram({"prog"}, data.path(), {"TMPDIR=" + notAFolder});
    // The run ends with 1 after failing to write the tree, and it never reaches the MD5
    // comparison.
    EXPECT_EQ(run.exitCode, 1) << qPrintable(run.out);
    EXPECT_TRUE(run.out.contains("cannot write tree")) << qPrintable(run.out);
    EXPECT_FALSE(run.out.contains("MD5 sums")) << qPrintable(run.out);
}

} // namespace
