/*
 * Tests the test-context registry, which the ModuleTests table fills at static-initialisation time
 * and TestContextAdder reads by key. Each context wraps one kind of callable: a kernel function,
 * an argv function, a plain function, or a FullTest object whose stages run in order. exec
 * dispatches on that kind. StageTest records the stages it passes, so both the order and the early
 * stop can be checked. The table holds exactly eight entries, and the size checks in the filter
 * and listing tests depend on that count.
 */
#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "kit/TestApplication.h"

#include "qel/FullTest.h"
#include "qel/Kernel.h"
#include "qel/ModuleTests.h"
#include "qel/QelTestFramework.h"
#include "qel/TestContextAdder.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace {

// Records the stages a full test went through; a stage listed in failAt
// returns its number.
class StageTest : public qel::FullTest
{
public:
    // Stage names in call order; tests clear it before each run because stageTest is one shared
    // global.
    QStringList calls;
    // Name of the stage that returns its non-zero code; empty means every stage returns 0.
    QString failAt;

    int parseArguments(qel::Kernel &) override { return stage("parse", 4); }
    int prepareTest(qel::Kernel &) override { return stage("prepare", 5); }
    int exec(qel::Kernel &) override { return stage("exec", 6); }
    int shutDown(qel::Kernel &) override { return stage("shutdown", 7); }

private:
    // Each stage has its own code, from parse 4 to shutdown 7, so a result tells which stage
    // stopped the run.
    int stage(const QString &name, int code)
    {
        calls << name;
        return failAt == name ? code : 0;
    }
};

StageTest stageTest;

// Set by the t.args callable so a test can check the argc that exec passed; it stays -1 until that
// callable runs.
int lastArgc = -1;

// Row fields are callable, key, description and a flag that isBasicTest reports; in listings a
// basic entry starts with a space and the others with '+'. "Case" and "case" check that keys
// differ by case, and "dot" and "dotted.key" fix the widths checked in the listing test.
qel::ModuleTests registered{
    {qel::TestContext::KernelFunction([](qel::Kernel &kernel) { return kernel.getCommand() == "t.cmd" ? 11 : 12; }),
     QStringLiteral("t.kernel"), QStringLiteral("kernel function"), true},
    {qel::TestContext::ArgsFunction([](int argc, char **) {
         lastArgc = argc;
         return 13;
     }),
     QStringLiteral("t.args")},
    {qel::TestContext::PlainFunction([] { return 14; }), QStringLiteral("t.plain")},
    {&stageTest, QStringLiteral("t.full"), QStringLiteral("stages")},
    {qel::TestContext::PlainFunction([] { return 0; }), QStringLiteral("dot"), QStringLiteral("short"), true},
    {qel::TestContext::PlainFunction([] { return 0; }), QStringLiteral("dotted.key"), QStringLiteral("long"), false},
    {qel::TestContext::PlainFunction([] { return 1; }), QStringLiteral("Case"), QString(), false},
    {qel::TestContext::PlainFunction([] { return 2; }), QStringLiteral("case"), QString(), false},
};

qel::Kernel &theKernel() { return *qel::Kernel::kernel(); }

TEST(TestContext, EachKindRunsItsCallable)
{
    // The kernel function returns 11 only when the command is t.cmd, which shows it reads the
    // kernel given to exec. The command is cleared afterwards because the kernel is shared.
    theKernel().setCommand("t.cmd");
    EXPECT_EQ(qel::TestContextAdder::getTestContext("t.kernel").exec(theKernel()), 11);
    EXPECT_EQ(qel::TestContextAdder::getTestContext("t.args").exec(theKernel()), 13);
    // The argv function receives the kernel's static argc.
    EXPECT_EQ(lastArgc, qel::Kernel::argc);
    EXPECT_EQ(qel::TestContextAdder::getTestContext("t.plain").exec(theKernel()), 14);
    theKernel().setCommand(QString());
}

TEST(TestContext, EmptyContextReturnsMinusOneWithItsDebugLine)
{
    kit::LogCapture capture;
    qel::TestContext nothing;
    // A default context has no callable and converts to false; exec then logs a line and returns
    // -1.
    EXPECT_FALSE(bool(nothing));
    EXPECT_EQ(nothing.exec(theKernel()), -1);
    ASSERT_TRUE(capture.sync());
    EXPECT_TRUE(capture.contains("TestContext::exec - no function pointer set !"));
}

TEST(TestContext, FullTestStopsAtTheFirstFailingStage)
{
    struct Row
    {
        QString failAt;
        int result;
        QStringList calls;
    };
    // Each row gives the failing stage, the code expected back and the stages seen. A failure
    // skips all later stages, while a shutdown failure still lets all four run.
    const Row rows[] = {
        {QString(), 0, {"parse", "prepare", "exec", "shutdown"}},
        {"parse", 4, {"parse"}},
        {"prepare", 5, {"parse", "prepare"}},
        {"exec", 6, {"parse", "prepare", "exec"}},
        {"shutdown", 7, {"parse", "prepare", "exec", "shutdown"}},
    };
    for (const Row &row : rows) {
        stageTest.calls.clear();
        stageTest.failAt = row.failAt;
        EXPECT_EQ(qel::TestContextAdder::getTestContext("t.full").exec(theKernel()), row.result)
            << row.failAt.toStdString();
        EXPECT_EQ(stageTest.calls, row.calls) << row.failAt.toStdString();
    }
}

TEST(TestContext, TextForms)
{
    // toString joins key and description with ", " and gives the key alone when there is no
    // description.
    EXPECT_EQ(qel::TestContextAdder::getTestContext("t.kernel").toString(), "t.kernel, kernel function");
    EXPECT_EQ(qel::TestContextAdder::getTestContext("t.plain").toString(), "t.plain");
    EXPECT_TRUE(qel::TestContextAdder::getTestContext("t.kernel").isBasicTest());
    EXPECT_FALSE(qel::TestContextAdder::getTestContext("t.plain").isBasicTest());
}

TEST(ContextRegistry, KeysAreCaseSensitiveAndLookupsOfUnknownKeysGiveTheEmptyContext)
{
    EXPECT_EQ(qel::TestContextAdder::getTestContext("Case").exec(theKernel()), 1);
    EXPECT_EQ(qel::TestContextAdder::getTestContext("case").exec(theKernel()), 2);
    // hasTest matches case exactly like lookup, so "CASE" is absent even though two keys match it
    // when case is ignored.
    EXPECT_FALSE(qel::TestContextAdder::hasTest("CASE"));
    EXPECT_TRUE(qel::QelTestFramework::hasTest("case"));
    // Unknown and null keys return the shared empty context itself, so callers can compare
    // addresses.
    EXPECT_EQ(&qel::TestContextAdder::getTestContext("nope"), &qel::TestContext::empty);
    EXPECT_EQ(&qel::TestContextAdder::getTestContext(QString()), &qel::TestContext::empty);
}

TEST(ContextRegistry, FilterIgnoresCaseKeepsKeyOrderAndAllMeansEverything)
{
    auto keys = [](const std::vector<qel::TestContext *> &contexts) {
        QStringList list;
        for (const qel::TestContext *context : contexts)
            list << context->key();
        return list;
    };
    // Filtering ignores case, and the results come sorted by key rather than in registration
    // order, so "Case" comes before "case".
    EXPECT_EQ(keys(qel::TestContextAdder::getTestsByFilter("CASE")), QStringList({"Case", "case"}));
    EXPECT_EQ(keys(qel::TestContextAdder::getTests("t.")), QStringList({"t.args", "t.full", "t.kernel", "t.plain"}));
    // "all" and an empty filter both return every one of the eight registered contexts.
    EXPECT_EQ(qel::TestContextAdder::getTestsByFilter("all").size(), 8u);
    EXPECT_EQ(qel::TestContextAdder::getTestsByFilter(QString()).size(), 8u);
    EXPECT_TRUE(qel::TestContextAdder::getTestsByFilter("zzz").empty());
}

TEST(ContextRegistry, ListingPadsDescriptionsWithDotsToTheLongestKey)
{
    kit::LogCapture capture;
    // The longest key is 10 characters and each description starts two columns after it, so "dot"
    // gets 10 + 2 - 3 = 9 dots.
    qel::TestContextAdder::showTests(0, "dot");
    ASSERT_TRUE(capture.sync());
    const QStringList texts = capture.texts();
    // Keys of 3 and 10 characters: 9 and 2 dots.
    EXPECT_TRUE(texts.contains(" dot ......... short")) << texts.join('\n').toStdString();
    EXPECT_TRUE(texts.contains("+dotted.key .. long")) << texts.join('\n').toStdString();
    EXPECT_TRUE(texts.contains("Tests total:2 of 8 - filtered by:'dot'"));
}

TEST(ContextRegistry, DeleteAllEmptiesTheRegistryForLookups)
{
    // deleteAll empties the global registry for the rest of the process. The test therefore reruns
    // itself in a child process limited to this test, and the parent checks only the exit code.
    if (!kit::isChild()) {
        const kit::ChildResult child = kit::runSelf("ContextRegistry.DeleteAllEmptiesTheRegistryForLookups");
        EXPECT_EQ(child.exitCode, 0) << child.out.toStdString() << child.err.toStdString();
        return;
    }
    kit::LogCapture capture;
    qel::TestContext &before = qel::TestContextAdder::getTestContext("t.plain");
    qel::TestContextAdder::deleteAll();
    qel::TestContextAdder::deleteAll(); // a second call does nothing
    EXPECT_FALSE(qel::TestContextAdder::hasTest("t.plain"));
    EXPECT_TRUE(qel::TestContextAdder::getTestsByFilter(QString()).empty());
    EXPECT_EQ(&qel::TestContextAdder::getTestContext("t.plain"), &qel::TestContext::empty);
    ASSERT_TRUE(capture.sync());
    // After deleteAll, lookup logs that its registry pointer is null and falls back to the empty
    // context.
    EXPECT_TRUE(capture.contains("TestContextAdder::getTestContext, tcm == nullptr"));
    // A context someone still holds stays usable.
    EXPECT_EQ(before.exec(theKernel()), 14);
    // A new registration finds the emptied registry again.
    qel::TestContextAdder late(qel::TestContext::PlainFunction([] { return 21; }), "late.key");
    EXPECT_TRUE(qel::TestContextAdder::hasTest("late.key"));
    // Only the late key is present, so a registration after deleteAll starts a new, empty registry
    // and does not bring back the old entries.
    EXPECT_EQ(qel::TestContextAdder::getTestsByFilter(QString()).size(), 1u);
}

TEST(TestFramework, LogLevelNames)
{
    // The table shows that "debug" and "DEBUG" map to different values, and that empty and unknown
    // names share the value of "DEBUG".
    const std::pair<const char *, std::uint32_t> rows[] = {
        {"debug", 0x13FE}, {"test", 0x3DE}, {"info", 0x39E}, {"warn", 0x38E}, {"warning", 0x38E},
        {"err", 0x386},    {"error", 0x386}, {"DEBUG", 0x1FFE}, {"", 0x1FFE},   {"verbose", 0x1FFE},
    };
    for (const auto &row : rows)
        EXPECT_EQ(qel::QelTestFramework::stringToLogLevel(row.first), row.second) << row.first;
}

TEST(TestFramework, ExecTestRunsTheKernelsCommand)
{
    // execTest runs the context named by the kernel's current command; an unknown command finds
    // the empty context and returns its -1.
    qel::QelTestFramework framework(theKernel());
    theKernel().setCommand("t.plain");
    EXPECT_EQ(framework.execTest(), 14);
    theKernel().setCommand("unknown");
    EXPECT_EQ(framework.execTest(), -1);
    theKernel().setCommand(QString());
}

} // namespace
