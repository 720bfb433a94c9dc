// A console program with known contexts, for the runner's tests. With
// RUNNER_NULL_HELP set it hands a null help text to the frame.

#include "qel/ModuleTests.h"
#include "qel/XProgramConsole.h"

#include <cstdio>
#include <cstdlib>

namespace {

qel::ModuleTests contexts{
    {qel::TestContext::PlainFunction([] { return 0; }), QStringLiteral("ctx.zero"), QStringLiteral("returns 0"), true},
    {qel::TestContext::PlainFunction([] { return 3; }), QStringLiteral("ctx.three"), QStringLiteral("returns 3"), false},
    {qel::TestContext::PlainFunction([] { return 77; }), QStringLiteral("ctx.odd"), QString(), false},
    {qel::TestContext::ArgsFunction([](int argc, char **argv) {
         for (int i = 0; i < argc; ++i)
             std::printf("argv:%s\n", argv[i]);
         std::fflush(stdout);
         return 0;
     }),
     QStringLiteral("ctx.args"), QString(), false},
    {qel::TestContext::PlainFunction([] { return 0; }), QStringLiteral("abc"), QStringLiteral("small"), true},
    {qel::TestContext::PlainFunction([] { return 0; }), QStringLiteral("Abc"), QStringLiteral("capital"), false},
};

// A context without any callable, registered through a subclass.
class EmptyContextAdder : public qel::TestContextAdder
{
public:
    EmptyContextAdder() { addTestContext(QStringLiteral("ctx.empty"), new qel::TestContext); }
};
EmptyContextAdder emptyContext;

const char HELP[] = "runner help\n  second line";

} // namespace

int main(int argc, char **argv, char **envp)
{
    const char *help = std::getenv("RUNNER_NULL_HELP") ? nullptr : HELP;
    return qel::XProgramConsole::runStandard(argc, argv, envp, "qelvane", "ctx.zero", help);
}
