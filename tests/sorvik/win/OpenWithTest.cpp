// Starting configured programs for a file ("Open with ..."): argument lists,
// terminal starts, the output shown in the active main window, the submenu.
#include "MainWindowFixture.h"

#include "data/XApp.h"
#include "data/XAppManager.h"
#include "data/XAppRunner.h"
#include "data/XType_App.h"
#include "preview/ContextPreviews.h"
#include "win/WinEditorApps.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/WhenShown.h"
#include "qel/FileTools.h"
#include "qel/Logger.h"
#include "qel/XProcess.h"
#include "qel/vistra/Preview.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XMenu.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

#include <sys/stat.h>

using sorvik::WinSorvik;
using sorvik::XApp;
namespace XAppManager = sorvik::XAppManager;
using sorvik::XAppRunner;

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void makeExecutable(const QString &path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Stub programs first on PATH; temporary files go to a folder of the test.
// The program stub records its arguments (NUL-separated), working folder and
// the variable STUB_EXTRA under the path in STUB_RECORD, the record file last;
// the terminal stub records its own arguments and runs the rest after its
// execute option. The program's output reaches the windows as it does in
// the program, and is recorded.
class OpenWith : public wintest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        wintest::MainWindowFixture::SetUp();
        m_path = qgetenv("PATH");
        m_tmp = qgetenv("TMPDIR");
        m_shell = qgetenv("SHELL");
        const QByteArray recorder = "#!/bin/sh\n"
                                    "printf '%s\\0' \"$@\" > \"$STUB_RECORD.args\"\n"
                                    "pwd > \"$STUB_RECORD.pwd\"\n"
                                    "printf '%s' \"$STUB_EXTRA\" > \"$STUB_RECORD.env\"\n"
                                    "touch \"$STUB_RECORD\"\n";
        for (const char *name : {"bin/stub", "bin/xdg-open"})
            makeExecutable(writeFile(name, recorder));
        makeExecutable(writeFile("bin/x-terminal-emulator",
            "#!/bin/sh\n"
            "printf '%s\\0' \"$@\" > \"$STUB_RECORD.term\"\n"
            "shift\n"
            "exec \"$@\"\n"));
        qputenv("PATH", QFile::encodeName(path("bin")) + ":" + m_path);
        ASSERT_TRUE(QDir().mkpath(path("tmp")));
        qputenv("TMPDIR", QFile::encodeName(path("tmp")));
        // The shell the keep-open starter becomes ends at once.
        qputenv("SHELL", "/bin/true");
        XAppRunner::set_starter_path(QStringLiteral(SORVIK_KEEP_OPEN));
        XAppManager::set_file_path(QFileInfo(path("sorvik-apps.bin")));
        m_saved = XAppManager::get_copy();
        XAppRunner::listenerOutput = [this](const QString &text) {
            m_outputs << text;
            WinSorvik::on_program_output(text);
        };
        // The box a failure brings is noted (its window, title and text) and
        // answered.
        XAppRunner::listenerFailure = [this](const QString &title, const QString &text) {
            kit::whenModal([this](QWidget *w) {
                auto *box = qobject_cast<QMessageBox *>(w);
                ASSERT_NE(box, nullptr);
                const QWidget *over = box->parentWidget();
                m_boxes << (over ? over->windowTitle() : QStringLiteral("(none)")) + " | " + box->windowTitle() + " | "
                        + box->text();
                box->button(QMessageBox::Ok)->click();
            });
            WinSorvik::on_program_failure(title, text);
        };
        // Every process object a test makes must be gone when it ends.
        m_processLog = std::make_unique<kit::LogCapture>();
        qel::XProcess::atomicFlagDebug = true;
    }
    void TearDown() override
    {
        // An editor opened by a test goes before the node tree it keeps its bounds in.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (dynamic_cast<sorvik::WinEditorApps *>(w))
                delete w;
        EXPECT_TRUE(QTest::qWaitFor(
            [this]() {
                return m_processLog->countText("XProcess::XProcess") == m_processLog->countText("XProcess::~XProcess");
            },
            kit::kHangGuardMs))
            << "process objects left";
        qel::XProcess::atomicFlagDebug = false;
        m_processLog.reset();
        XAppRunner::listenerOutput = [](const QString &) {};
        XAppRunner::listenerFailure = [](const QString &, const QString &) {};
        XAppRunner::remove_output_files();
        XAppRunner::maxOutputBytes = std::int64_t(64) * 1024 * 1024;
        XAppRunner::quickEndMs = m_quickEndMs;
        XAppRunner::set_starter_path(QString());
        XAppManager::set_tree(std::move(m_saved));
        restore("PATH", m_path);
        restore("TMPDIR", m_tmp);
        restore("SHELL", m_shell);
        wintest::MainWindowFixture::TearDown();
    }
    static void restore(const char *name, const QByteArray &value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    // A record of the program stub that records under `record`.
    XApp stubApp(const QString &record, const QString &arguments) const
    {
        XApp app;
        app.set_name(QStringLiteral("stub"));
        app.set_path(path("bin/stub"));
        app.set_arguments(arguments);
        app.set_enviro(QStringLiteral("--STUB_RECORD %1 --STUB_EXTRA \"a b\"").arg(record));
        return app;
    }

    // Sets the file's variables and starts the record; the arguments the stub
    // saw, or a failure when it did not run.
    static QList<QByteArray> run(const XApp &app, const QString &file, const QString &record)
    {
        qel::fileInfo_to_env(QFileInfo(file));
        EXPECT_TRUE(XAppRunner::start_program(&app));
        if (!QTest::qWaitFor([&]() { return QFile::exists(record); }, kit::kHangGuardMs)) {
            ADD_FAILURE() << "the program did not run";
            return {};
        }
        QList<QByteArray> args = readAll(record + ".args").split('\0');
        args.removeLast();
        return args;
    }

    static QList<QByteArray> encoded(const QStringList &texts)
    {
        QList<QByteArray> list;
        for (const QString &text : texts)
            list << QFile::encodeName(text);
        return list;
    }

    // Runs `script` as a program with output shown; the texts handed on.
    QStringList outputOf(const QByteArray &script, int count = 1)
    {
        const QString program = writeFile(QStringLiteral("bin/out%1").arg(m_scripts++), script);
        makeExecutable(program);
        XApp app;
        app.set_name(QStringLiteral("out"));
        app.set_path(program);
        app.set_flagShowOutput(true);
        m_outputs.clear();
        XAppRunner::start_program(&app);
        EXPECT_TRUE(QTest::qWaitFor([&]() { return m_outputs.size() >= count; }, kit::kHangGuardMs));
        QTest::qWait(50);
        return m_outputs;
    }

    // A main window, shown and active.
    WinSorvik *activeWindow()
    {
        WinSorvik *win = window();
        QApplication::setActiveWindow(win);
        EXPECT_TRUE(QTest::qWaitFor([&]() { return WinSorvik::active_win_sorvik() == win; }, kit::kHangGuardMs));
        return win;
    }

    QStringList m_boxes;
    const std::int64_t m_quickEndMs = XAppRunner::quickEndMs;
    QByteArray m_path;
    QByteArray m_tmp;
    QByteArray m_shell;
    qel::XTree m_saved;
    QStringList m_outputs;
    int m_scripts = 0;
    std::unique_ptr<kit::LogCapture> m_processLog;
};

} // namespace

TEST(OpenWithArguments, BlanksSeparateAndDoubleQuotesGroup)
{
    const struct
    {
        const char *text;
        QStringList words;
    } rows[] = {
        {"", {}},
        {"  \t\n ", {}},
        {"a b", {"a", "b"}},
        {" a\t\tb\nc ", {"a", "b", "c"}},
        {"--a \"x y\" $(G_PATH)", {"--a", "x y", "$(G_PATH)"}},
        {"pre\"fix mid\"post", {"prefix midpost"}},
        {"\"\" a", {"", "a"}},
        {"'single quotes' group nothing", {"'single", "quotes'", "group", "nothing"}},
        {"\"open to the end", {"open to the end"}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(row.words, XAppRunner::split_arguments(QString::fromUtf8(row.text))) << row.text;
}

TEST(OpenWithArguments, PlaceholdersTakeTheValueAsItIs)
{
    qputenv("OPEN_WITH_Q", "a\"b 'c'");
    qunsetenv("OPEN_WITH_UNSET");
    const struct
    {
        const char *text;
        const char *replaced;
    } rows[] = {
        {"$(OPEN_WITH_Q)", "a\"b 'c'"},
        {" x=$(OPEN_WITH_Q)!", " x=a\"b 'c'!"},
        {"$(OPEN_WITH_UNSET)/$(OPEN_WITH_Q)", "$(OPEN_WITH_UNSET)/a\"b 'c'"},
        {"open $(OPEN_WITH_Q", "open $(OPEN_WITH_Q"},
        {"no placeholder", "no placeholder"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(QString::fromUtf8(row.replaced), XAppRunner::replace_placeholders(QString::fromUtf8(row.text)))
            << row.text;
    qunsetenv("OPEN_WITH_Q");
}

TEST_F(OpenWith, HostileFileNamesAreOneArgumentInEveryKindOfStart)
{
    const QStringList names = {"with blank", "single'quote", "double\"quote", "semi;colon", "$(touch pwned)",
        "`touch pwned`", "line\nfeed", "-leading", "Документ план"};
    ASSERT_TRUE(QDir().mkpath(path("work dir")));
    struct Start
    {
        QString trace;
        QString record;
        QStringList arguments;
        // Empty for a direct start; else what the terminal was given first.
        QStringList terminal;
    };
    std::vector<Start> starts;
    auto start = [&](const QString &trace, const QString &file, const QString &arguments, bool terminal, bool keepOpen,
                     const QStringList &expected) {
        const QString record = path(QStringLiteral("record%1").arg(starts.size()));
        XApp app = stubApp(record, arguments);
        app.set_workingDir(path("work dir"));
        app.set_flagTerminal(terminal);
        app.set_flagTermWinOpen(keepOpen);
        qel::fileInfo_to_env(QFileInfo(file));
        EXPECT_TRUE(XAppRunner::start_program(&app));
        QStringList front;
        if (terminal)
            front << "-e" << (keepOpen ? QStringList{QStringLiteral(SORVIK_KEEP_OPEN)} : QStringList())
                  << path("bin/stub");
        starts.push_back({trace, record, expected, front});
    };
    // Each name as the file of a direct start; the file's variables are
    // taken at each start, so all run at once.
    QStringList files;
    for (const QString &name : names) {
        const QString file = QFileInfo(writeFile("names/" + name, "x")).absoluteFilePath();
        files << file;
        start(name, file, QStringLiteral("--a \"x y\" $(G_PATH)"), false, false, {"--a", "x y", file});
    }
    // Every name through the terminal, with and without the keep-open starter.
    QString all = QStringLiteral("--a \"x y\" $(G_PATH)");
    for (int i = 1; i < files.size(); ++i) {
        qputenv(qPrintable(QStringLiteral("OPEN_WITH_F%1").arg(i)), QFile::encodeName(files[i]));
        all += QStringLiteral(" $(OPEN_WITH_F%1)").arg(i);
    }
    start("terminal", files[0], all, true, false, QStringList{"--a", "x y"} + files);
    start("terminal kept open", files[0], all, true, true, QStringList{"--a", "x y"} + files);

    for (const Start &s : starts) {
        SCOPED_TRACE(s.trace.toStdString());
        ASSERT_TRUE(QTest::qWaitFor([&]() { return QFile::exists(s.record); }, kit::kHangGuardMs));
        QList<QByteArray> args = readAll(s.record + ".args").split('\0');
        args.removeLast();
        EXPECT_EQ(encoded(s.arguments), args);
        EXPECT_EQ(QFile::encodeName(path("work dir")) + "\n", readAll(s.record + ".pwd"));
        EXPECT_EQ("a b", readAll(s.record + ".env"));
        if (!s.terminal.isEmpty()) {
            QList<QByteArray> term = readAll(s.record + ".term").split('\0');
            term.removeLast();
            EXPECT_EQ(encoded(s.terminal + s.arguments), term);
        }
    }
    for (int i = 1; i < files.size(); ++i)
        qunsetenv(qPrintable(QStringLiteral("OPEN_WITH_F%1").arg(i)));
    for (const QString &dir : {path(), path("names"), path("work dir"), QDir::currentPath()})
        EXPECT_FALSE(QFile::exists(dir + "/pwned")) << dir.toStdString();
}

TEST_F(OpenWith, TheDefaultRecordOpensTheFileWithTheDesktopsProgram)
{
    const QString file = writeFile("a b.txt", "x");
    const QString record = path("record");
    qputenv("STUB_RECORD", QFile::encodeName(record));
    XAppManager::set_defaults();
    const std::vector<XApp *> apps = XAppManager::get_programs();
    ASSERT_EQ(1u, apps.size());
    EXPECT_EQ(encoded({QFileInfo(file).absoluteFilePath()}), run(*apps[0], file, record));
    qunsetenv("STUB_RECORD");
}

TEST_F(OpenWith, TheKeepOpenStarterReportsTheEndAndBecomesTheShell)
{
    // The starter alone: the program's arguments untouched, then its status,
    // then the shell (a script here that says so).
    const QString shell = writeFile("bin/shell", "#!/bin/sh\necho shell-reached\n");
    makeExecutable(shell);
    QProcess starter;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("SHELL", shell);
    environment.insert("STUB_RECORD", path("rec"));
    starter.setProcessEnvironment(environment);
    starter.start(QStringLiteral(SORVIK_KEEP_OPEN), {path("bin/stub"), "$(x)", "a;b"});
    ASSERT_TRUE(starter.waitForFinished(kit::kHangGuardMs));
    EXPECT_EQ(encoded({"$(x)", "a;b"}), [&]() {
        QList<QByteArray> args = readAll(path("rec.args")).split('\0');
        args.removeLast();
        return args;
    }());
    EXPECT_EQ("\n[exit status 0]\nshell-reached\n", starter.readAllStandardOutput());

    // A program that is missing still leaves the shell.
    starter.start(QStringLiteral(SORVIK_KEEP_OPEN), {path("missing")});
    ASSERT_TRUE(starter.waitForFinished(kit::kHangGuardMs));
    EXPECT_EQ("\n[exit status 127]\nshell-reached\n", starter.readAllStandardOutput());
}

TEST_F(OpenWith, ShownOutputAndItsFailureTexts)
{
    WinSorvik *win = activeWindow();
    const QString target = writeFile("target.txt", "t");
    EXPECT_EQ(QStringList({"$OUTPUT=" + target + "\n"}),
        outputOf(("#!/bin/sh\necho '$OUTPUT='\"" + target + "\"\n").toUtf8()));
    EXPECT_TRUE(waitCurrent(win, target));
    EXPECT_EQ(QStringList({XAppRunner::textEmpty}), outputOf("#!/bin/sh\ntrue\n"));
    // Error output is not shown.
    EXPECT_EQ(QStringList({"out\n"}), outputOf("#!/bin/sh\necho err >&2\necho out\n"));
    // Bytes that are no UTF-8 arrive replaced, not dropped.
    EXPECT_EQ(QStringList({QString("a") + QChar(QChar::ReplacementCharacter) + "b"}),
        outputOf("#!/bin/sh\nprintf 'a\\377b'\n"));
}

TEST_F(OpenWith, ACrashAndALongOutput)
{
    WinSorvik *win = activeWindow();
    // A crash: the crash lines in a file, the error in a box over the window.
    const int files = XAppRunner::output_files().size();
    m_boxes.clear();
    EXPECT_EQ(QStringList({XAppRunner::textCrashed}), outputOf("#!/bin/sh\necho lost\nkill -SEGV $$\n"));
    ASSERT_EQ(files + 1, XAppRunner::output_files().size());
    EXPECT_EQ(XAppRunner::textCrashed.toUtf8(), readAll(XAppRunner::output_files().last()));
    ASSERT_TRUE(QTest::qWaitFor([this]() { return !m_boxes.isEmpty(); }, kit::kHangGuardMs));
    EXPECT_EQ(QStringList({win->windowTitle() + " | out | Process Error\n" + path("bin/out0") + "\nProcess crashed"}),
        m_boxes);

    // Long output is cut, said once in the log and in the last line.
    XAppRunner::maxOutputBytes = 10;
    kit::LogCapture log;
    EXPECT_EQ(QStringList({"0123456789" + XAppRunner::textOutputCut}),
        outputOf("#!/bin/sh\nfor i in 1 2 3 4 5; do echo 0123456789; done\n"));
    EXPECT_EQ(1, log.count("output longer than 10 bytes"));
}

// Said once, in a box over the window, with the program and the system's
// reason, or the code of an end that came at once (xdg-open without a program
// for the file ends with 3); the file list stays.
TEST_F(OpenWith, AProgramThatCannotStartOrEndsAtOnceWithACodeShowsTheErrorAndIsReleased)
{
    const QString folder = path("a folder");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString noHandler = writeFile("bin/no-handler", "#!/bin/sh\nexit 3\n");
    makeExecutable(noHandler);
    // A loaded machine may start the script slowly: only a hang ends it late
    // (TearDown puts the limit back).
    XAppRunner::quickEndMs = kit::kHangGuardMs;
    const struct
    {
        QString program;
        const char *reason;
        bool started;
    } rows[] = {
        {path("missing"), "No such file or directory", false},
        {folder, "Is a directory", false},
        {QString(), "No such file or directory", false},
        {noHandler, "Exit code 3", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.program.toStdString());
        // Active again after the last box (the offscreen platform does not
        // hand the focus back).
        WinSorvik *win = activeWindow();
        XApp app;
        app.set_name(QStringLiteral("Viewer"));
        app.set_path(row.program);
        m_outputs.clear();
        m_boxes.clear();
        kit::LogCapture log;
        XAppRunner::start_program(&app);
        ASSERT_TRUE(QTest::qWaitFor([&]() { return !m_boxes.isEmpty(); }, kit::kHangGuardMs));
        EXPECT_EQ(QStringList({win->windowTitle() + " | Viewer | Process Error\n" + row.program + "\n" + row.reason}),
            m_boxes);
        EXPECT_EQ(!row.started, log.contains("WinRunProgram::on_exec, processID cannot start_global:"));
        EXPECT_TRUE(log.has(
            qel::LOG_LEVEL_ERROR, "XAppRunner::start_program, process error: '" + row.program + "': " + row.reason));
    }
    // Nothing else follows (the process objects are gone, see TearDown).
    QTest::qWait(150);
    EXPECT_EQ(1, m_boxes.size());
    EXPECT_TRUE(m_outputs.isEmpty()) << "the failure took the file list's place";
}

// An end with a code that the user is not waiting for, or that the output
// window or the terminal shows, is logged with its code and brings no box.
TEST_F(OpenWith, AnEndWithACodeLaterOrShownElsewhereIsLogged)
{
    const QString program = writeFile("bin/exit3", "#!/bin/sh\necho out\nexit 3\n");
    makeExecutable(program);
    const struct
    {
        const char *name;
        bool showOutput;
        bool terminal;
        std::int64_t quickEndMs;
        // The WARN line's start and a part of it.
        QString logged;
        QString code;
    } rows[] = {
        {"after the time of a click's answer", false, false, -1,
            "XAppRunner::start_program, '" + program + "' ended with exit code 3 after ", ""},
        {"with its output shown", true, false, XAppRunner::quickEndMs,
            "XAppRunner::start_program, '" + program + "' ended with exit code 3 after ", ""},
        {"in a terminal", false, true, XAppRunner::quickEndMs, "XAppRunner::start_program, terminal '",
            "x-terminal-emulator' ended with exit code 3"},
    };
    activeWindow();
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        XApp app;
        app.set_name(QStringLiteral("Viewer"));
        app.set_path(program);
        app.set_flagShowOutput(row.showOutput);
        app.set_flagTerminal(row.terminal);
        // Where the terminal stub notes its arguments.
        app.set_enviro("--STUB_RECORD " + path("record"));
        XAppRunner::quickEndMs = row.quickEndMs;
        m_boxes.clear();
        m_outputs.clear();
        kit::LogCapture log;
        XAppRunner::start_program(&app);
        EXPECT_TRUE(QTest::qWaitFor(
            [&]() {
                for (const QString &line : log.texts(qel::LOG_LEVEL_WARNING))
                    if (line.startsWith(row.logged) && line.contains(row.code))
                        return true;
                return false;
            },
            kit::kHangGuardMs))
            << log.texts().join('\n').toStdString();
        if (row.showOutput) {
            EXPECT_TRUE(QTest::qWaitFor([this]() { return !m_outputs.isEmpty(); }, kit::kHangGuardMs));
            EXPECT_EQ(QStringList({"out\n"}), m_outputs);
        }
        // The end is said in the log line or in a box, which its ERROR line
        // comes before.
        EXPECT_FALSE(log.contains("process error"));
        EXPECT_TRUE(m_boxes.isEmpty()) << m_boxes.join('\n').toStdString();
    }
}

TEST_F(OpenWith, ATerminalStartShowsNoOutput)
{
    activeWindow();
    const QString record = path("record");
    XApp app = stubApp(record, QStringLiteral("$(G_PATH)"));
    app.set_flagTerminal(true);
    app.set_flagShowOutput(true);
    run(app, writeFile("f.txt", "f"), record);
    QTest::qWait(300);
    EXPECT_TRUE(m_outputs.isEmpty());
}

TEST_F(OpenWith, TheOutputNamesTheFileToSelectOrIsPreviewed)
{
    WinSorvik *win = activeWindow();
    const QString target = writeFile("sub/target.txt", "t");
    ASSERT_TRUE(QDir().mkpath(path("folder")));
    const struct
    {
        const char *name;
        QString text;
        bool selects;
    } rows[] = {
        {"plain", "$OUTPUT=" + target, true},
        {"blanks and double quotes", "$OUTPUT =  \"" + target + "\"  \nnext line", true},
        {"mid-line, single quotes", "done: $OUTPUT='" + target + "'\n", true},
        {"no equals sign", "$OUTPUT " + target + "\n", false},
        {"a folder", "$OUTPUT=" + path("folder"), false},
        {"a missing file", "$OUTPUT=" + path("missing.txt"), false},
        {"a relative path", "$OUTPUT=sub/target.txt", false},
        {"no marker", "just text\nØ", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(select(win, path()));
        const int before = XAppRunner::output_files().size();
        WinSorvik::on_program_output(row.text);
        // Every text is kept in a file of its own, private to the user.
        ASSERT_EQ(before + 1, XAppRunner::output_files().size());
        const QString file = XAppRunner::output_files().last();
        EXPECT_EQ(path("tmp"), QFileInfo(file).absolutePath());
        EXPECT_TRUE(QFileInfo(file).fileName().contains(QRegularExpression("^[A-Z]{16}\\.txt$")));
        EXPECT_EQ(row.text.toUtf8(), readAll(file));
        struct stat st
        {
        };
        ASSERT_EQ(0, ::lstat(QFile::encodeName(file).constData(), &st));
        EXPECT_TRUE(S_ISREG(st.st_mode));
        EXPECT_EQ(0600u, st.st_mode & 0777u);
        if (row.selects)
            EXPECT_TRUE(waitCurrent(win, target));
        else
            EXPECT_EQ(QFileInfo(file), win->contextMain->current_file());
    }
    // Quitting removes them all.
    const QStringList files = XAppRunner::output_files();
    XAppRunner::remove_output_files();
    for (const QString &file : files)
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    EXPECT_TRUE(XAppRunner::output_files().isEmpty());
}

TEST_F(OpenWith, OnlyTheActiveMainWindowReceivesTheOutput)
{
    WinSorvik *first = window();
    WinSorvik *second = activeWindow();
    EXPECT_EQ(second, WinSorvik::active_win_sorvik());
    WinSorvik::on_program_output(QStringLiteral("for the second"));
    ASSERT_EQ(1, XAppRunner::output_files().size());
    EXPECT_EQ(QFileInfo(XAppRunner::output_files().last()), second->contextMain->current_file());
    EXPECT_NE(QFileInfo(XAppRunner::output_files().last()), first->contextMain->current_file());

    // No main window active: the text is dropped.
    QApplication::setActiveWindow(nullptr);
    ASSERT_TRUE(QTest::qWaitFor([]() { return WinSorvik::active_win_sorvik() == nullptr; }, kit::kHangGuardMs));
    WinSorvik::on_program_output(QStringLiteral("for nobody"));
    EXPECT_EQ(1, XAppRunner::output_files().size());
}

namespace {

QStringList entries(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return texts;
}

QMenu *openWithMenu(WinSorvik *win, QMenu &menu, const QFileInfo &info)
{
    win->create_open_with_app(&menu, info);
    return menu.actions().isEmpty() ? nullptr : menu.actions().last()->menu();
}

} // namespace

TEST_F(OpenWith, TheSubmenuListsEveryRecordAndTheEditor)
{
    WinSorvik *win = window();
    const QFileInfo info(writeFile("f.txt", "f"));
    {
        XAppManager::set_tree(qel::XTree());
        QMenu menu;
        QMenu *sub = openWithMenu(win, menu, info);
        ASSERT_NE(nullptr, sub);
        EXPECT_EQ("Open with ...", sub->title());
        EXPECT_EQ(QStringList({"Application Editor"}), entries(sub));
    }
    qel::XTree tree;
    qel::XTreeArray &array = sorvik::XType_App::createAppArray(tree[XAppManager::key_programs], 2);
    auto *on = static_cast<XApp *>(array.elementObject(0));
    on->set_name(QStringLiteral("$(HOME) viewer"));
    on->set_iconPath(QStringLiteral(":/sk/icons/app.svg"));
    auto *off = static_cast<XApp *>(array.elementObject(1));
    off->set_name(QStringLiteral("switched off"));
    off->set_flagEnabled(false);
    XAppManager::set_tree(std::move(tree));
    QMenu menu;
    QMenu *sub = openWithMenu(win, menu, info);
    ASSERT_NE(nullptr, sub);
    EXPECT_EQ(QStringList({"$(HOME) viewer", "switched off", "-", "Application Editor"}), entries(sub));
    const QList<QAction *> actions = sub->actions();
    EXPECT_TRUE(actions[0]->isEnabled());
    EXPECT_FALSE(actions[0]->icon().isNull());
    EXPECT_FALSE(actions[1]->isEnabled());
    EXPECT_TRUE(actions[3]->isEnabled());
    for (QAction *action : actions) {
        auto *x = dynamic_cast<qel::XAction *>(action);
        EXPECT_TRUE(action->isSeparator() || (x && x->ID() == 200)) << action->text().toStdString();
    }

    // A long list is listed whole.
    {
        qel::XTree many;
        qel::XTreeArray &records = sorvik::XType_App::createAppArray(many[XAppManager::key_programs], 1000);
        for (std::uint64_t i = 0; i < records.size(); ++i)
            static_cast<XApp *>(records.elementObject(i))->set_name(QString::number(i));
        XAppManager::set_tree(std::move(many));
        QMenu longMenu;
        QMenu *longSub = openWithMenu(win, longMenu, info);
        ASSERT_NE(nullptr, longSub);
        EXPECT_EQ(1002, longSub->actions().size());
        EXPECT_EQ("999", longSub->actions()[999]->text());
    }

    // While an editor is open its entry is greyed out; it opens no second one.
    WinSorvik::on_edit_apps();
    ASSERT_TRUE(sorvik::WinEditorApps::is_open);
    QMenu again;
    QMenu *subAgain = openWithMenu(win, again, info);
    ASSERT_NE(nullptr, subAgain);
    EXPECT_FALSE(subAgain->actions().last()->isEnabled());
}

TEST_F(OpenWith, ChoosingAnEntryClosesThePreviewAndStartsASecondLater)
{
    WinSorvik *win = activeWindow();
    const QString file = writeFile("f.txt", "some text\n");
    ASSERT_TRUE(select(win, file));
    ASSERT_TRUE(QTest::qWaitFor(
        [&]() {
            qel::Preview *p = sorvik::ContextPreviews::currentPreview();
            return p && p->file_info() == QFileInfo(file);
        },
        kit::kHangGuardMs));
    const QString record = path("record");
    qel::XTree tree;
    qel::XTreeArray &array = sorvik::XType_App::createAppArray(tree[XAppManager::key_programs], 1);
    *static_cast<XApp *>(array.elementObject(0)) = stubApp(record, QStringLiteral("$(G_FILE)"));
    XAppManager::set_tree(std::move(tree));

    QMenu menu;
    QMenu *sub = openWithMenu(win, menu, QFileInfo(file));
    ASSERT_NE(nullptr, sub);
    kit::LogCapture log;
    QElapsedTimer clock;
    clock.start();
    sub->actions().first()->trigger();
    EXPECT_TRUE(log.contains("PreviewAscii::Impl::close '" + QFileInfo(file).absoluteFilePath() + "'"));
    EXPECT_FALSE(QFile::exists(record));
    ASSERT_TRUE(QTest::qWaitFor([&]() { return QFile::exists(record); }, kit::kHangGuardMs));
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_EQ("f.txt", readAll(record + ".args").split('\0').first());
}
