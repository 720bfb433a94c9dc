/*
 * Exercises ArgsEnv, which holds its own null-terminated copies of an argument vector and an
 * environment block. Tests fill it from main-style arrays, from a CommandLine and from an XRecord.
 * They then check copying and moving, entry truncation, masked logging and printing, and process
 * restart. argsOf and envOf turn the held vectors back into QStringLists, and captureOutput sends
 * descriptors 1 and 2 into temporary files so printed text can be compared. The restart test runs
 * itself again as a child, because a successful restart replaces the calling process image.
 */
#include "kit/LogCapture.h"

#include "qel/ArgsEnv.h"
#include "qel/CommandLine.h"
#include "qel/XRecord.h"

#include "kit/ChildProcess.h"

#include <QCoreApplication>
#include <QProcessEnvironment>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

// environ is read directly so the restart child can pass its whole current environment, plus one
// marker, to the new image.
extern char **environ;

using qel::ArgsEnv;

namespace {

// Bytes written to descriptors 1 and 2 while a captured body ran.
struct Captured
{
    QByteArray out;
    QByteArray err;
};

// Runs the body with the standard output and error going to files.
template <typename F>
Captured captureOutput(F body)
{
    QTemporaryFile outFile, errFile;
    EXPECT_TRUE(outFile.open());
    EXPECT_TRUE(errFile.open());
    // Flushing before dup2 keeps text already buffered by stdio from landing in the capture files.
    std::fflush(stdout);
    std::fflush(stderr);
    // dup keeps the real descriptors so they can be put back after the body.
    const int savedOut = dup(1);
    const int savedErr = dup(2);
    dup2(outFile.handle(), 1);
    dup2(errFile.handle(), 2);
    body();
    // Flush again so everything the body printed reaches the files before the descriptors are
    // restored.
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(savedOut, 1);
    dup2(savedErr, 2);
    close(savedOut);
    close(savedErr);
    // Rewind so readAll starts from the first captured byte.
    outFile.seek(0);
    errFile.seek(0);
    return Captured{outFile.readAll(), errFile.readAll()};
}

QStringList argsOf(const ArgsEnv &a)
{
    QStringList out;
    // Reads exactly getArgc entries, so it does not depend on the terminating null.
    for (int i = 0; i < a.getArgc(); ++i)
        out.append(QString::fromLocal8Bit(a.getArgv()[i]));
    return out;
}

QStringList envOf(const ArgsEnv &a)
{
    QStringList out;
    // Stops at the first null entry and treats a null environment block as empty, which
    // FromCommandLineLayout relies on when no environment was taken.
    for (int i = 0; a.getEnv() && a.getEnv()[i]; ++i)
        out.append(QString::fromLocal8Bit(a.getEnv()[i]));
    return out;
}

TEST(ArgsEnv, FromMainCopiesAndOwns)
{
    char a0[] = "prog", a1[] = "run";
    char *argv[] = {a0, a1, nullptr};
    char e0[] = "A=1", e1[] = "B=2";
    char *envp[] = {e0, e1, nullptr};
    ArgsEnv args;
    EXPECT_TRUE(args.isEmpty());
    args.fromMain(2, argv, envp);
    a0[0] = 'X'; // a copy, not the caller's texts
    EXPECT_EQ(argsOf(args), QStringList({"prog", "run"}));
    // The argument vector keeps a null after its last entry, like main's argv.
    EXPECT_EQ(args.getArgv()[2], nullptr);
    EXPECT_EQ(envOf(args), QStringList({"A=1", "B=2"}));

    // A null envp still yields an empty, null-terminated block rather than a null pointer.
    ArgsEnv noEnv;
    noEnv.fromMain(2, argv, nullptr);
    ASSERT_NE(noEnv.getEnv(), nullptr);
    EXPECT_EQ(noEnv.getEnv()[0], nullptr);

    ArgsEnv copy(args);
    ArgsEnv assigned;
    assigned = copy;
    const ArgsEnv &same = assigned; // assignment to itself, through a reference
    assigned = same;
    ArgsEnv moved(std::move(copy));
    // A moved-from object reports empty, with zero arguments.
    EXPECT_TRUE(copy.isEmpty());
    EXPECT_EQ(copy.getArgc(), 0);
    EXPECT_EQ(argsOf(moved), argsOf(args));
    EXPECT_EQ(envOf(assigned), envOf(args));
    ArgsEnv moveAssigned;
    moveAssigned = std::move(assigned);
    EXPECT_TRUE(assigned.isEmpty());
    EXPECT_EQ(argsOf(moveAssigned), QStringList({"prog", "run"}));
}

TEST(ArgsEnv, NullArgumentIsFatal)
{
    // The threadsafe style runs the binary again for the death test instead of forking the running
    // process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto nullEntry = [] {
        char a0[] = "prog";
        // argc says 2 but argv[1] is null; fromMain treats that as fatal and ends the process with
        // exit code 1.
        char *argv[] = {a0, nullptr, nullptr};
        ArgsEnv args;
        args.fromMain(2, argv, nullptr);
    };
    EXPECT_EXIT(nullEntry(), ::testing::ExitedWithCode(1), "");
}

TEST(ArgsEnv, FromCommandLineLayout)
{
    kit::LogCapture log;
    qel::CommandLine cl;
    cl.setProgram("p");
    cl.setCommand("c");
    cl.setString("a", "1");
    cl.setString("b", "");
    ArgsEnv args;
    // false means no environment is taken, so getEnv stays null.
    args.fromCommandLine(cl, false);
    // Items follow program and command as --key value; an empty value leaves only the key, so five
    // entries result.
    EXPECT_EQ(argsOf(args), QStringList({"p", "c", "--a", "1", "--b"}));
    EXPECT_EQ(args.getArgc(), 5);
    EXPECT_EQ(args.getArgv()[5], nullptr);
    EXPECT_EQ(args.getEnv(), nullptr);
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_TEST), QStringList({"--------------------cc:6", "======================= argc:5"}));

    qel::CommandLine empty;
    args.fromCommandLine(empty, false);
    // An empty CommandLine still gives two entries: an empty program and an empty command.
    EXPECT_EQ(argsOf(args), QStringList({"", ""}));
}

TEST(ArgsEnv, FromCommandLineWithEnvironmentKeepsRawValues)
{
    setenv("QEL_ARGS_QUOTED", "say \"hi\"", 1);
    qel::CommandLine cl;
    ArgsEnv args;
    // true copies the process environment: the count matches the system environment, and values
    // keep embedded quotes as they are.
    args.fromCommandLine(cl, true);
    const QStringList env = envOf(args);
    EXPECT_EQ(env.size(), QProcessEnvironment::systemEnvironment().keys().size());
    EXPECT_TRUE(env.contains("QEL_ARGS_QUOTED=say \"hi\""));
    unsetenv("QEL_ARGS_QUOTED");
}

TEST(ArgsEnv, FromRecordAndLongEntries)
{
    qel::XRecord record;
    record.setString("X", "1");
    record.setString("PATH", "/bin");
    record.setString("LONG", QString(40000, QLatin1Char('v')));
    qel::CommandLine cl;
    cl.setProgram("p");
    cl.setString("k", QString(40000, QLatin1Char('w')));
    ArgsEnv args;
    args.fromCommandLine(cl, false);
    // fromRecord replaces only the environment; the arguments set by fromCommandLine stay in
    // place.
    args.fromRecord(record);
    const QStringList env = envOf(args);
    // Entries come out as KEY=value ordered by key (LONG, PATH, X), not in insertion order.
    ASSERT_EQ(env.size(), 3);
    // Entries longer than MAX_ENTRY_BYTES are cut to that length, both in the environment and in
    // the arguments; argument 3 is the 40000-character value of --k.
    EXPECT_EQ(env.at(0).size(), ArgsEnv::MAX_ENTRY_BYTES);
    EXPECT_TRUE(env.at(0).startsWith("LONG=vvv"));
    EXPECT_EQ(env.at(1), "PATH=/bin");
    EXPECT_EQ(env.at(2), "X=1");
    EXPECT_EQ(argsOf(args).at(3).size(), ArgsEnv::MAX_ENTRY_BYTES);
}

TEST(ArgsEnv, ShowAndMasking)
{
    kit::LogCapture log;
    ArgsEnv empty;
    // An empty object logs a header and an EMPTY line; showArgsOnly logs a single 'no args' line
    // at its own indentation.
    empty.show(0);
    empty.showArgsOnly(2);
    char a0[] = "prog", a1[] = "--password", a2[] = "hunter2";
    char *argv[] = {a0, a1, a2, nullptr};
    char e0[] = "GITHUB_TOKEN=abc", e1[] = "HOME=/h";
    char *envp[] = {e0, e1, nullptr};
    ArgsEnv args;
    args.fromMain(3, argv, envp);
    args.show(0);
    QStringList texts;
    for (const auto &line : log.lines())
        texts.append(QString::number(line.indentation) + ":" + line.text);
    // Content under a header is indented four more than the given level; the argument after
    // --password and the value of a variable whose name contains TOKEN become ***.
    EXPECT_EQ(texts,
        QStringList({"0:ArgsEnv::showInfo", "4:ArgsEnv is *EMPTY*", "2:ArgsEnv - no args", "0:ArgsEnv::showInfo",
            "4:argc:3", "8:argv[0] 'prog'", "8:argv[1] '--password'", "8:argv[2] '***'", "4:env variables:2",
            "8:env[0] 'GITHUB_TOKEN=***'", "8:env[1] 'HOME=/h'"}));

    // showCout prints the same text to standard output, without the header line.
    const Captured out = captureOutput([&] {
        args.showCout();
        empty.showCout();
    });
    EXPECT_EQ(out.out,
        QByteArray("argc:3\n    argv[0] 'prog'\n    argv[1] '--password'\n    argv[2] '***'\nenv variables:2\n"
                   "    env[0] 'GITHUB_TOKEN=***'\n    env[1] 'HOME=/h'\nArgsEnv is *EMPTY*\n"));
}

// Restart: the child re-executes itself once; the new image sees the marker.
TEST(ArgsEnv, RestartProgramReplacesTheProcess)
{
    // In the child run the body either restarts itself or, in the restarted image, reports the
    // marker and exits.
    if (kit::isChild()) {
        if (qEnvironmentVariableIsSet("QEL_RESTARTED")) {
            std::printf("restarted with %s\n", qgetenv("QEL_RESTARTED").constData());
            std::fflush(stdout);
            // _Exit ends at once without the rest of the test run, so the parent sees only this
            // output and exit code.
            std::_Exit(0);
        }
        // Argument 0 without a folder: the running executable is started.
        const std::string filter = "--gtest_filter=ArgsEnv.RestartProgramReplacesTheProcess";
        const char *argv[] = {"no-such-name-in-path", filter.c_str(), nullptr};
        std::vector<const char *> env;
        // Copy the current environment so the restarted binary still runs as a child; the added
        // marker tells the new image that it was restarted.
        for (char **e = environ; *e; ++e)
            env.push_back(*e);
        env.push_back("QEL_RESTARTED=marker");
        env.push_back(nullptr);
        ArgsEnv args;
        args.fromMain(2, argv, env.data());
        args.restartProgram();
        // Reached only if restartProgram returned; exit code 3 makes the parent's checks fail.
        std::printf("still here\n");
        std::_Exit(3);
    }
    // runSelf runs the binary again with only this test selected and collects its exit code and
    // output.
    const kit::ChildResult result = kit::runSelf("ArgsEnv.RestartProgramReplacesTheProcess");
    EXPECT_EQ(result.exitCode, 0) << result.out.constData() << result.err.constData();
    EXPECT_TRUE(result.out.contains("restarted with marker")) << result.out.constData();
    EXPECT_FALSE(result.out.contains("still here"));
}

TEST(ArgsEnv, FailedRestartReturnsFalse)
{
    kit::LogCapture log;
    const char *argv[] = {"/nonexistent/folder/prog", "cmd", "--x", nullptr};
    ArgsEnv args;
    args.fromMain(3, argv, nullptr);
    bool restarted = true;
    // A failed execv makes restartProgram return false and print diagnostics to standard output
    // and standard error.
    const Captured out = captureOutput([&] { restarted = args.restartProgram(); });
    EXPECT_FALSE(restarted);
    EXPECT_TRUE(out.out.contains("ArgsEnv::restartProgram, result of execv:-1\n")) << out.out.constData();
    EXPECT_TRUE(out.out.contains(">>>/nonexistent/folder/prog<<<\n>>>cmd<<<\nwhat ?\n"));
    EXPECT_TRUE(out.err.contains("mist: No such file or directory")) << out.err.constData();
    EXPECT_TRUE(out.err.contains("cannot start '/nonexistent/folder/prog': No such file or directory\n"))
        << "the program and the reason on one line, with the logger perhaps gone";

    ArgsEnv empty;
    // With no arguments there is nothing to start: it returns false and logs an error.
    EXPECT_FALSE(empty.restartProgram());
    const QStringList errors = log.texts(qel::LOG_LEVEL_ERROR);
    // Exactly two error-level lines are logged, one for each failed restart.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_TRUE(errors.at(0).startsWith("ArgsEnv::restartProgram, cannot start '/nonexistent/folder/prog'"));
    EXPECT_EQ(errors.at(1), "ArgsEnv::restartProgram, no arguments to start with");
}

TEST(ArgsEnv, StartProgramStartsNothing)
{
    kit::LogCapture log;
    // startProgram on an empty object only logs its name at debug level.
    ArgsEnv().startProgram();
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_DEBUG), QStringList({"ArgsEnv::startProgram"}));
}

} // namespace
