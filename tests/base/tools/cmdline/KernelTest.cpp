/*
 * Exercises Kernel, a CommandLine subclass built from main's argc, argv and envp that also keeps
 * the arguments and environment in static members reachable without an instance. Tests cover
 * placeholder-command insertion and which main-command and kernel pointers hold while several
 * kernels live and after they end. They also cover the captured ArgsEnv, organization naming, the
 * reboot flag and masked argument logging. The KernelTerminal test runs in a child process so the
 * console application object is built without the test main's own one.
 */
#include "kit/LogCapture.h"
#include "NoKernel.h"

#include "qel/Kernel.h"
#include "qel/KernelTerminal.h"
#include "qel/XThread.h"

#include "kit/ChildProcess.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

extern char **environ;

namespace {

// Declares getOrganization in the public section so tests can call it.
class PlainTestKernel : public qel::Kernel
{
public:
    PlainTestKernel(int &argc, char **argv, char **envp = nullptr, bool placeholder = false)
        : Kernel(argc, argv, envp, placeholder)
    {
    }
    QString toString() const override { return QStringLiteral("PlainTestKernel"); }
    using Kernel::getOrganization;
};

TEST(Kernel, InsertPlaceholder)
{
    char a0[] = "prog", a1[] = "--file", a2[] = "x";
    char *argv[] = {a0, a1, a2, nullptr};
    int argc = 3;
    // true inserts PlaceHolder as argument 1 and shifts the rest: argc goes from 3 to 4, and
    // --file x stays a key with its value.
    PlainTestKernel kernel(argc, argv, nullptr, true);
    EXPECT_EQ(argc, 4);
    EXPECT_EQ(qel::Kernel::argc, 4);
    ASSERT_NE(qel::Kernel::argv, nullptr);
    EXPECT_STREQ(qel::Kernel::argv[1], "PlaceHolder");
    EXPECT_STREQ(qel::Kernel::argv[3], "x");
    EXPECT_EQ(qel::Kernel::argv[4], nullptr);
    EXPECT_EQ(kernel.getProgram(), "prog");
    EXPECT_EQ(kernel.getCommand(), "PlaceHolder");
    EXPECT_EQ(kernel.testName(), "PlaceHolder");
    EXPECT_EQ(kernel.getString("file"), "x");
    EXPECT_EQ(qel::Kernel::getArgsEnv().getArgc(), 4);
    EXPECT_STREQ(qel::Kernel::getArgsEnv().getArgv()[1], "PlaceHolder");
    EXPECT_EQ(kernel.CommandLine::toString(qel::FORMAT_STR_PROGRAM), "prog PlaceHolder --file x");
}

TEST(Kernel, TwoKernels)
{
    // The test main's application object is the process's main kernel.
    qel::Kernel *application = qel::Kernel::kernel();
    ASSERT_NE(application, nullptr);
    // cmdMain keeps the first kernel, while kernel() returns the newest one.
    ASSERT_EQ(qel::CommandLine::cmdMain, application);
    char a0[] = "prog", a1[] = "first", b1[] = "second";
    char *argvA[] = {a0, a1, nullptr};
    char *argvB[] = {a0, b1, nullptr};
    int argcA = 2, argcB = 2;
    {
        PlainTestKernel first(argcA, argvA);
        PlainTestKernel second(argcB, argvB);
        EXPECT_EQ(qel::CommandLine::cmdMain, application);
        EXPECT_EQ(qel::Kernel::kernel(), &second);
        EXPECT_EQ(qel::Kernel::theTestName(), "second");
        EXPECT_EQ(qel::Kernel::getMainThreadID(), qel::getCurrentThreadID());
    }
    // Neither may be reached once gone; the main kernel is the one left.
    EXPECT_EQ(qel::Kernel::kernel(), application);
    // Kernel::argv is cleared when a kernel ends.
    EXPECT_EQ(qel::Kernel::argv, nullptr);

    NoKernel::Scope none;
    // With no kernel the test name is empty.
    EXPECT_EQ(qel::Kernel::theTestName(), "");
    {
        PlainTestKernel first(argcA, argvA);
        PlainTestKernel second(argcB, argvB);
        // Inside the scope the first kernel built becomes cmdMain and getCMD, and cmdMain is
        // cleared again when the kernels end.
        EXPECT_EQ(qel::CommandLine::cmdMain, &first);
        EXPECT_EQ(qel::CommandLine::getCMD(), &first);
        EXPECT_EQ(qel::Kernel::theTestName(), "second");
    }
    EXPECT_EQ(qel::CommandLine::cmdMain, nullptr);
    EXPECT_EQ(qel::Kernel::kernel(), nullptr);
}

TEST(Kernel, CapturesArgumentsAndEnvironment)
{
    char a0[] = "prog", a1[] = "run", a2[] = "--k", a3[] = "v";
    char *argv[] = {a0, a1, a2, a3, nullptr};
    char e0[] = "ONE=1";
    char *envp[] = {e0, nullptr};
    int argc = 4;
    PlainTestKernel kernel(argc, argv, envp);
    const qel::ArgsEnv &captured = qel::Kernel::getArgsEnv();
    EXPECT_EQ(captured.getArgc(), 4);
    EXPECT_STREQ(captured.getArgv()[3], "v");
    EXPECT_STREQ(captured.getEnv()[0], "ONE=1");
    EXPECT_EQ(captured.getEnv()[1], nullptr);

    const qel::StartTestParameter start = kernel.getStartTestParameter();
    EXPECT_EQ(start.program, "prog");
    EXPECT_EQ(start.command, "run");
    ASSERT_EQ(start.items.size(), 1);
    EXPECT_EQ(start.items.at(0).key, "k");
    EXPECT_EQ(start.items.at(0).value, "v");

    qel::ArgsEnv other;
    other.fromMain(1, argv, nullptr);
    // setArgsEnv copies, so the source keeps its contents.
    qel::Kernel::setArgsEnv(other);
    EXPECT_EQ(qel::Kernel::getArgsEnv().getArgc(), 1);
    EXPECT_EQ(other.getArgc(), 1); // copied, not taken
}

TEST(Kernel, CompanyAndOrganization)
{
    EXPECT_EQ(qel::Kernel::companyName(), "qelvane");
    // The constructor fills an empty organization name with the company name.
    QCoreApplication::setOrganizationName("");
    char a0[] = "prog";
    char *argv[] = {a0, nullptr};
    int argc = 1;
    PlainTestKernel kernel(argc, argv);
    EXPECT_EQ(QCoreApplication::organizationName(), "qelvane");
    QCoreApplication::setOrganizationName("");
    // getOrganization falls back on the company name while the application's organization is
    // empty.
    EXPECT_EQ(PlainTestKernel::getOrganization(), "qelvane");
    QCoreApplication::setOrganizationName("other");
    EXPECT_EQ(PlainTestKernel::getOrganization(), "other");
    // Clear the name so later tests start from an empty organization.
    QCoreApplication::setOrganizationName("");
}

TEST(Kernel, RebootFlag)
{
    // The reboot flag is static and starts false.
    EXPECT_FALSE(qel::Kernel::isRebootProgram());
    qel::Kernel::setRebootProgram(true);
    EXPECT_TRUE(qel::Kernel::isRebootProgram());
    qel::Kernel::setRebootProgram(false);
    EXPECT_FALSE(qel::Kernel::isRebootProgram());
}

TEST(Kernel, ShowArgcArgvMasksSecrets)
{
    kit::LogCapture log;
    char a0[] = "prog", a1[] = "run", a2[] = "--api_key", a3[] = "s3cret";
    char *argv[] = {a0, a1, a2, a3, nullptr};
    int argc = 4;
    PlainTestKernel kernel(argc, argv);
    kernel.showArgcArgv(1);
    // Program and command are logged at the given level and items four deeper; the api_key value
    // is masked in both outputs.
    kernel.getStartTestParameter().show(0);
    QStringList texts;
    for (const auto &line : log.lines())
        texts.append(QString::number(line.indentation) + ":" + line.text);
    EXPECT_EQ(texts,
        QStringList({"1:argc:4", "5:argv[0] = 'prog'", "5:argv[1] = 'run'", "5:argv[2] = '--api_key'",
            "5:argv[3] = '***'", "0:program: 'prog'", "0:command: 'run'", "4:api_key: '***'"}));
}

// The console application object needs a process without the test's own
// application object: the child re-runs this test and builds it there.
TEST(KernelTerminal, RunsPostedWorkAndQuits)
{
    if (kit::isChild()) {
        // The test main's application object must not be seen by the new one.
        char a0[] = "prog", a1[] = "--file", a2[] = "x";
        char *argv[] = {a0, a1, a2, nullptr};
        int argc = 3;
        // The placeholder flag makes argc 4 and the command PlaceHolder; each failed check exits
        // with its own code so the parent can tell which one failed.
        qel::KernelTerminal terminal(argc, argv, environ, true);
        if (terminal.toString() != "KernelTerminal" || terminal.getCommand() != "PlaceHolder" || argc != 4)
            std::_Exit(11);
        if (qel::Kernel::kernel() != &terminal)
            std::_Exit(12);
        std::thread worker([] {
            // Work posted from the worker runs on the thread inside execute; the output order
            // first, second and then rc shows it runs in order before quit ends the loop.
            qel::qt::run_in_Gui_Thread([] { std::printf("first\n"); }, 5000);
            qel::qt::run_in_Gui_Thread([] { std::printf("second\n"); });
            qel::Kernel::kernel()->quit();
        });
        // execute runs the event loop until quit and then returns 0.
        const int rc = terminal.execute();
        worker.join();
        std::printf("rc=%d\n", rc);
        std::fflush(stdout);
        std::_Exit(0);
    }
    // runSelf runs only this test again, with one extra environment entry.
    const kit::ChildResult result = kit::runSelf("KernelTerminal.RunsPostedWorkAndQuits", {"QEL_KT_CHILD=1"});
    EXPECT_EQ(result.exitCode, 0) << result.out.constData() << result.err.constData();
    EXPECT_TRUE(result.out.contains("first\nsecond\nrc=0\n")) << result.out.constData();
}

} // namespace
