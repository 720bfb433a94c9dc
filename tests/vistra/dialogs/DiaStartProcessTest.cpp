/*
 * Tests the DiaStartProcess dialog, which lays out a command line parsed from an x:? URL as
 * program, command, named parameter rows and an environment field, then starts a new process,
 * replaces the running one, or cancels. Modal dialogs are driven by onModal, which polls for the
 * active modal widget and acts from inside its event loop, so every onModal is queued before the
 * call that opens the modal. Tests that start or replace real processes, or swap the GUI language
 * table, run in a child through kit::runInChild and report each failed step by exit code. The
 * static helpers start_or_restart_Process, show_start_failure, show_replace_failure and
 * replace_process are also called directly.
 */
#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/DarkStyleScope.h"
#include "kit/gui/IconInk.h"

#include "qel/Kernel.h"
#include "qel/XNode.h"
#include "qel/XProcess.h"
#include "qel/XProgramStraight.h"
#include "qel/vistra/DiaStartProcess.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <memory>

using qel::DiaStartProcess;

namespace {

// Runs `f` on the next modal widget from inside its event loop (polling: the
// modal may open after some events).
void onModal(std::function<void(QWidget *)> f)
{
    // The calling scope is gone by the time the modal appears, so the timer lives on the heap and
    // frees itself by deleteLater once it has found a modal.
    auto *timer = new QTimer();
    QObject::connect(timer, &QTimer::timeout, [timer, f] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // The timer stops before f runs because f may open a nested modal and spin its loop,
            // and the timer must not fire on the same widget meanwhile.
            timer->stop();
            timer->deleteLater();
            f(modal);
        }
    });
    timer->start(10);
}

// Returns the first button whose visible text matches, or null if none does.
qel::XButton *buttonNamed(QWidget *w, const QString &text)
{
    for (qel::XButton *b : w->findChildren<qel::XButton *>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Parameter rows are recognised by a non-empty objectName on their line edits; with a URL that has
// no parameters the list is empty, so the other edits have no name.
QStringList parameterNames(QWidget *dialog)
{
    QStringList names;
    for (qel::XLineEdit *e : dialog->findChildren<qel::XLineEdit *>())
        if (!e->objectName().isEmpty())
            names << e->objectName();
    return names;
}

} // namespace

TEST(DiaStartProcess, AddingParametersRefusesDuplicates)
{
    DiaStartProcess dialog(nullptr);
    qel::CommandLine cmd;
    // In an x:? URL, ';' separates the program, the command and then key=value parameters.
    ASSERT_TRUE(cmd.fromURL("x:?/bin/echo;run"));
    dialog.setupGui(cmd);
    EXPECT_EQ(dialog.qelType(), "DiaStartProcess");
    EXPECT_TRUE(parameterNames(&dialog).isEmpty());
    qel::XButton *add = dialog.findChild<qel::XButton *>("addParameter");
    ASSERT_NE(add, nullptr);

    // Queued before the click, since click() blocks in the input dialog's loop until this handler
    // accepts it.
    onModal([](QWidget *w) {
        auto *input = qobject_cast<QInputDialog *>(w);
        ASSERT_NE(input, nullptr);
        EXPECT_EQ(input->windowTitle(), "New Parameter");
        EXPECT_EQ(input->labelText(), "Parameter name:");
        input->setTextValue("cfg");
        input->accept();
    });
    add->click();
    EXPECT_EQ(parameterNames(&dialog), QStringList{"cfg"});

    QString warning;
    onModal([&warning](QWidget *w) {
        auto *input = qobject_cast<QInputDialog *>(w);
        ASSERT_NE(input, nullptr);
        input->setTextValue("cfg");
        // The warning box opens only after accept() below, so its handler is queued from inside
        // the input dialog's handler.
        onModal([&warning](QWidget *box) {
            if (auto *m = qobject_cast<QMessageBox *>(box)) {
                warning = m->windowTitle() + ": " + m->text();
                m->accept();
            }
        });
        input->accept();
    });
    add->click();
    // The duplicate name is refused with a warning box, and the rows stay as they were.
    EXPECT_EQ(warning, "Error: name of Parameter ist not unique !");
    EXPECT_EQ(parameterNames(&dialog), QStringList{"cfg"});
}

TEST(DiaStartProcess, RemovedRowIsNotPassedAndEnvironmentIsOverlaid)
{
    DiaStartProcess dialog(nullptr);
    qel::CommandLine cmd;
    ASSERT_TRUE(cmd.fromURL("x:?/bin/echo;run;cfg=a.xml;v=1"));
    dialog.setupGui(cmd);
    EXPECT_EQ(parameterNames(&dialog), (QStringList{"cfg", "v"}));
    qel::XButton *remove = dialog.findChild<qel::XButton *>("remove_cfg");
    ASSERT_NE(remove, nullptr);
    // The removal is posted rather than done at once, so the check waits for the row to leave.
    remove->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return parameterNames(&dialog) == QStringList{"v"}; }, kit::kHangGuardMs))
        << "the removed row never left the dialog";
    EXPECT_EQ(parameterNames(&dialog), QStringList{"v"});
    // The last line edit is the environment field, with entries separated by ';'.
    dialog.findChildren<qel::XLineEdit *>().last()->setText("A=1;B=2");
    const qel::XProgramStraight program = dialog.fromGUI();
    EXPECT_EQ(program.getCmd().getProgram(), "/bin/echo");
    // The removed cfg is gone; v=1 becomes the pair '--v' '1' after the command 'run'.
    EXPECT_EQ(qel::XProgramStraight::buildArguments(program.getCmd()), (QStringList{"run", "--v", "1"}));
    EXPECT_EQ(program.getRecEnv().getString("A"), "1");
    EXPECT_EQ(program.getRecEnv().getString("B"), "2");
    // Typed entries are laid over the current environment, so PATH is still inherited.
    EXPECT_EQ(program.getRecEnv().getString("PATH"), qEnvironmentVariable("PATH"));
}

TEST(DiaStartProcess, RowRemovalAfterTheDialogIsGoneIsDropped)
{
    auto dialog = std::make_unique<DiaStartProcess>(nullptr);
    qel::CommandLine cmd;
    ASSERT_TRUE(cmd.fromURL("x:?/bin/echo;run;cfg=a.xml"));
    dialog->setupGui(cmd);
    // The click posts the removal, and the reset destroys the dialog before that removal runs; the
    // test passes if nothing crashes.
    dialog->findChild<qel::XButton *>("remove_cfg")->click();
    dialog.reset();
    QTest::qWait(300); // the posted removal comes due after the dialog died
}

TEST(DiaStartProcess, StartNewProcessRunsTheProgramCancelStartsNothing)
{
    // Runs in a child, whose stdout r.out captures, so the output of the started /usr/bin/env can
    // be checked.
    const kit::ChildResult r = kit::runInChild([] {
        qel::XNode node;
        onModal([](QWidget *w) {
            // The environment is set before starting; /usr/bin/env prints it, which puts A=1 and
            // B=2 in the output.
            qobject_cast<QLineEdit *>(w->findChildren<qel::XLineEdit *>().last())->setText("A=1;B=2");
            buttonNamed(w, "Start new Process")->click();
        });
        qel::XProcess *p = DiaStartProcess::start_or_restart_Process(nullptr, &node, "x:?/usr/bin/env;");
        if (p == nullptr)
            return 2;
        if (!p->waitForFinished(kit::kHangGuardMs))
            return 3;
        QCoreApplication::processEvents();
        onModal([](QWidget *w) { buttonNamed(w, "Cancel")->click(); });
        // Pressing Cancel and closing the window must each start nothing and return null.
        if (DiaStartProcess::start_or_restart_Process(nullptr, &node, "x:?/bin/echo;run") != nullptr)
            return 4;
        onModal([](QWidget *w) { w->close(); });
        if (DiaStartProcess::start_or_restart_Process(nullptr, &node, "x:?/bin/echo;run") != nullptr)
            return 5;
        return node.hasChildWithName("Dialog") || node.hasChildren() ? 0 : 6;
    });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("A=1\n")) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains("B=2\n"));
    EXPECT_TRUE(r.out.contains("PATH="));
}

TEST(DiaStartProcess, SecretsInTheUrlAreMaskedInTheLog)
{
    kit::LogCapture log;
    qel::XNode node;
    onModal([](QWidget *w) { buttonNamed(w, "Cancel")->click(); });
    // The logged URL must show '***' in place of the value abc.
    EXPECT_EQ(DiaStartProcess::start_or_restart_Process(nullptr, &node, "x:?/bin/echo;run;--token=abc;v=1"), nullptr);
    EXPECT_TRUE(log.contains("***"));
    EXPECT_FALSE(log.contains("abc"));
    EXPECT_TRUE(log.contains("DiaStartProcess::start_or_restart_Process, PROCESS_CANCEL"));
}

TEST(DiaStartProcess, MissingProgramStillReturnsTheProcessAndMalformedUrlsAreSurvived)
{
    kit::LogCapture log;
    qel::XNode node;
    onModal([](QWidget *w) { buttonNamed(w, "Start new Process")->click(); });
    std::unique_ptr<qel::XProcess> p(
        DiaStartProcess::start_or_restart_Process(nullptr, &node, "x:?/nonexistent/h68-program;run"));
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(p->isRunning());
    EXPECT_TRUE(log.contains("XProgramStraight::startProgram, processID cannot start_global:"));
    // An empty URL, one of colons only, one of empty fields, and one with keys that have a leading
    // dash, a space or non-ASCII bytes; each is cancelled and must give null.
    for (const char *url : {"", "::::", "x:?;;;", "x:?/bin/echo;-lead=1;na me=2;\xc3\xa4=3"}) {
        // A handler fires only once, so each URL gets its own.
        onModal([](QWidget *w) { buttonNamed(w, "Cancel")->click(); });
        EXPECT_EQ(DiaStartProcess::start_or_restart_Process(nullptr, &node, QString::fromUtf8(url)), nullptr) << url;
    }
}

// A command line with a few parameters fits a small screen's window (640 x 480).
TEST(DiaStartProcess, FitsASmallScreen)
{
    DiaStartProcess dialog(nullptr);
    qel::CommandLine cmd;
    ASSERT_TRUE(cmd.fromURL("x:?/bin/echo;run;cfg=a.xml;v=1;mode=fast;out=/tmp/out.txt"));
    dialog.setupGui(cmd);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kit::kHangGuardMs));
    // Resized after exposure; a minimum size above 640 x 480 would keep the dialog larger and fail
    // the checks.
    dialog.resize(640, 480);
    QCoreApplication::processEvents();
    EXPECT_LE(dialog.width(), 640);
    EXPECT_LE(dialog.height(), 480);
}

// The failure is said where the user looks, with the system's reason; a
// process that ran, or none at all, shows nothing.
TEST(DiaStartProcess, AProgramThatCannotStartIsSaidWithTheReason)
{
    qel::CommandLine cmd;
    cmd.setProgram(QStringLiteral("/no/such/prog"));
    qel::XProgramStraight program;
    program.setCmd(cmd);
    // startProgram returns a process even when the start fails, and show_start_failure reads the
    // reason from it.
    std::unique_ptr<qel::XProcess> failed(program.startProgram());
    ASSERT_NE(failed, nullptr);
    QString title;
    QString text;
    onModal([&title, &text](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    EXPECT_TRUE(DiaStartProcess::show_start_failure(nullptr, failed.get()));
    EXPECT_EQ(title, "Start new Process");
    // The text gives the program path and then the system's reason from execve, each on its own
    // line.
    EXPECT_EQ(text, "The program could not be started:\n/no/such/prog\nexecve: No such file or directory");

    qel::XProcess ran;
    ran.start(QStringLiteral("/bin/true"), QStringList());
    ASSERT_TRUE(ran.waitForFinished(kit::kHangGuardMs));
    // A process that ran, or no process at all, shows no box and returns false.
    EXPECT_FALSE(DiaStartProcess::show_start_failure(nullptr, &ran));
    EXPECT_FALSE(DiaStartProcess::show_start_failure(nullptr, nullptr));
}

// Under another GUI language the labels, buttons and the failure box speak it;
// the buttons keep their English names for whoever looks them up.
TEST(DiaStartProcess, TextsInTheGuiLanguage)
{
    const kit::ChildResult r = kit::runInChild([] {
        // The child's own table: the one the parent loaded is dropped.
        delete qel::XTools::nGUI;
        qel::XTools::nGUI = nullptr;
        qel::XTools::set_lang_path(QStringLiteral(QELGUI_LANG_TABLE));
        if (!qel::XTools::set_lang(QStringLiteral("de")))
            return 2;
        DiaStartProcess dialog(nullptr);
        qel::CommandLine cmd;
        if (!cmd.fromURL("x:?/bin/echo;run"))
            return 3;
        dialog.setupGui(cmd);
        QStringList shown;
        for (QLabel *label : dialog.findChildren<QLabel *>())
            shown << label->text();
        // Buttons are recorded as objectName=text, so the check sees both the English name and the
        // translated text.
        for (qel::XButton *b : dialog.findChildren<qel::XButton *>())
            shown << b->objectName() + QLatin1Char('=') + b->text();
        for (const char *expected : {"Programm:", "Befehl:", "Parameter", "Umgebung:",
                 "Replace Process=Prozess ersetzen", "Start new Process=Neuen Prozess starten", "Cancel=Abbrechen"}) {
            if (!shown.contains(QString::fromUtf8(expected))) {
                std::fprintf(stderr, "missing '%s' in: %s\n", expected, qPrintable(shown.join(QLatin1Char('|'))));
                return 4;
            }
        }
        qel::CommandLine missing;
        missing.setProgram(QStringLiteral("/no/such/prog"));
        qel::XProgramStraight program;
        program.setCmd(missing);
        std::unique_ptr<qel::XProcess> failed(program.startProgram());
        QString box;
        // close() runs whether or not a message box is found, so an unexpected modal cannot block
        // the child.
        onModal([&box](QWidget *w) {
            if (auto *b = qobject_cast<QMessageBox *>(w))
                box = b->windowTitle() + QLatin1Char('|') + b->text();
            w->close();
        });
        DiaStartProcess::show_start_failure(nullptr, failed.get());
        if (!box.startsWith(QStringLiteral("Neuen Prozess starten|Das Programm konnte nicht gestartet werden:\n"))) {
            std::fprintf(stderr, "box: %s\n", qPrintable(box));
            return 5;
        }
        box.clear();
        onModal([&box](QWidget *w) {
            if (auto *b = qobject_cast<QMessageBox *>(w))
                box = b->windowTitle() + QLatin1Char('|') + b->text();
            w->close();
        });
        // show_replace_failure takes the program rather than a process, and its text names the
        // program's path.
        DiaStartProcess::show_replace_failure(nullptr, program);
        if (!box.startsWith(QStringLiteral("Prozess ersetzen|Das Programm konnte nicht gestartet werden:\n/no/such/prog\n"))) {
            std::fprintf(stderr, "replace box: %s\n", qPrintable(box));
            return 6;
        }
        return 0;
    });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
}

TEST(DiaStartProcess, ReplaceLeavesTheProgramForTheRestartStep)
{
    const kit::ChildResult r = kit::runInChild([] {
        qel::XNode node;
        // Replace starts nothing here, so start_or_restart_Process returns null.
        onModal([](QWidget *w) { buttonNamed(w, "Replace Process")->click(); });
        // The loop the dialog ends is the test's own; the replacement waits for the restart step.
        if (DiaStartProcess::start_or_restart_Process(nullptr, &node, "x:?/bin/echo;replaced-h68") != nullptr)
            return 2;
        const qel::ArgsEnv &args = qel::Kernel::getArgsEnv();
        // Replace leaves the new argv in Kernel's ArgsEnv with the reboot flag set.
        if (!qel::Kernel::isRebootProgram() || args.getArgc() < 1 || QByteArray(args.getArgv()[0]) != "/bin/echo")
            return 3;
        // rebootProgram runs the stored argv in place of the child, so echo's 'replaced-h68'
        // reaches r.out and echo's exit status 0 becomes the child's code.
        qel::Kernel::setRebootProgram(false);
        qel::Kernel::rebootProgram(); // the restart step; does not return on success
        return 4;
    });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("replaced-h68")) << r.out.toStdString();
}

// A bare name is found on PATH before the run ends: the exec call searches no
// PATH, and without a folder it would start this program again.
TEST(DiaStartProcess, ReplaceByABareNameStartsTheProgramFoundOnPath)
{
    // Resolved in the parent, so the child can compare it with the path that replace_process
    // stores.
    const QString echo = qel::XProgramStraight::resolveProgram(QStringLiteral("echo"));
    ASSERT_TRUE(echo.startsWith('/')) << "no echo on PATH";
    const kit::ChildResult r = kit::runInChild([echo] {
        qel::CommandLine cmd;
        cmd.setProgram(QStringLiteral("echo"));
        cmd.setCommand(QStringLiteral("replaced-bare"));
        qel::XProgramStraight program;
        program.setCmd(cmd);
        if (!DiaStartProcess::replace_process(nullptr, program))
            return 2;
        const qel::ArgsEnv &args = qel::Kernel::getArgsEnv();
        // argv[0] must be the absolute path that echo resolves to, not the bare 'echo'.
        if (args.getArgc() < 1 || QString::fromLocal8Bit(args.getArgv()[0]) != echo)
            return 3;
        qel::Kernel::setRebootProgram(false);
        qel::Kernel::rebootProgram();
        return 4;
    });
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Exact equality shows that echo, not this test binary, took the child's place.
    EXPECT_EQ(r.out, "replaced-bare\n");
}

// "Replace Process" with a program that cannot start: the same box as a failed
// new start, over the dialog, which stays open for a better program; no
// restart is asked for and no event loop ends.
TEST(DiaStartProcess, ReplaceWithAProgramThatCannotStartIsSaidAndTheRunGoesOn)
{
    kit::LogCapture log;
    qel::XNode node;
    QString box;
    bool overDialog = false;
    bool stillOpen = false;
    // The outer handler runs in the start dialog's loop: it queues the handler for the box and
    // then clicks Replace, which blocks until the box is closed.
    onModal([&](QWidget *dialog) {
        onModal([&, dialog](QWidget *w) {
            if (auto *m = qobject_cast<QMessageBox *>(w)) {
                box = m->windowTitle() + '|' + m->text();
                overDialog = m->parentWidget() == dialog;
            }
            w->close();
        });
        buttonNamed(dialog, "Replace Process")->click(); // returns when the box is closed
        // After the failed replace, the dialog must still be the active modal.
        stillOpen = dialog->isVisible() && QApplication::activeModalWidget() == dialog;
        buttonNamed(dialog, "Cancel")->click();
    });
    // Cancel after the failed replace makes the whole call return null and log PROCESS_CANCEL.
    EXPECT_EQ(DiaStartProcess::start_or_restart_Process(nullptr, &node, "x:?/no/such/prog;run"), nullptr);
    // Unlike the failed-start text, no 'execve:' comes before the reason here.
    EXPECT_EQ(box, "Replace Process|The program could not be started:\n/no/such/prog\nNo such file or directory");
    EXPECT_TRUE(overDialog);
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(log.contains("DiaStartProcess::start_or_restart_Process, PROCESS_CANCEL"));
    EXPECT_FALSE(qel::Kernel::isRebootProgram());

    // Called directly, as a caller without the dialog would.
    qel::CommandLine cmd;
    // '/' exists but is a directory, which gives a different system reason.
    cmd.setProgram(QStringLiteral("/"));
    qel::XProgramStraight program;
    program.setCmd(cmd);
    box.clear();
    onModal([&box](QWidget *w) {
        if (auto *m = qobject_cast<QMessageBox *>(w))
            box = m->windowTitle() + '|' + m->text();
        w->close();
    });
    EXPECT_FALSE(DiaStartProcess::replace_process(nullptr, program));
    EXPECT_EQ(box, "Replace Process|The program could not be started:\n/\nIs a directory");
    EXPECT_FALSE(qel::Kernel::isRebootProgram());
    // Nothing asked the event loop to end: a loop started now runs until told.
    QEventLoop loop;
    bool ran = false;
    QTimer::singleShot(0, &loop, [&] {
        ran = true;
        loop.exit(7);
    });
    // Only the timer's exit(7) makes the loop return 7, so an exit already pending would show as a
    // different value.
    EXPECT_EQ(loop.exec(), 7);
    EXPECT_TRUE(ran);
    // The flag is cleared so that later tests in this process see no restart request.
    qel::Kernel::setRebootProgram(false);
}

// Every icon of the dialog shows on the style's ground: the dark style picks
// the library's light pictures.
TEST(DiaStartProcess, IconsShowOnTheGroundOfEitherStyle)
{
    // Without the dark scope, icons come from the plain resource folder.
    EXPECT_EQ(qel::XTools::icon_path(QStringLiteral("ok-apply.png")), ":/res/icons/ok-apply.png");
    for (const bool dark : {false, true}) {
        // The scope exists only on the dark pass and lasts for that one iteration.
        std::unique_ptr<kit::DarkStyleScope> scope(dark ? new kit::DarkStyleScope : nullptr);
        if (dark) {
            EXPECT_EQ(qel::XTools::icon_path(QStringLiteral("ok-apply.png")), ":/res/icons/dark/ok-apply.png");
        }
        DiaStartProcess dialog(nullptr);
        qel::CommandLine cmd;
        ASSERT_TRUE(cmd.fromURL("x:?/bin/echo;run;cfg=a.xml"));
        dialog.setupGui(cmd);
        // The ground colour each style paints behind the buttons, against which icon contrast is
        // measured.
        const QColor ground = dark ? QColor(QStringLiteral("#31363b")) : QColor(Qt::white);
        int buttons = 0;
        for (qel::XButton *b : dialog.findChildren<qel::XButton *>()) {
            if (b->icon().isNull())
                continue;
            ++buttons;
            EXPECT_GE(kit::iconInk(b->icon(), ground, 16), 8)
                << (dark ? "dark: " : "light: ") << b->text().toStdString() << b->objectName().toStdString();
        }
        EXPECT_EQ(buttons, 5) << "add, remove, replace, start new, cancel";
    }
}
