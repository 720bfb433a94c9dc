// A regression runner as a program's main, with a few contexts of its own.

#include "qel/FileTools.h"
#include "qel/Kernel.h"
#include "qel/LogMessage.h"
#include "qel/Logger.h"
#include "qel/RegressionTests.h"
#include "qel/TestContextAdder.h"

namespace {

qel::TestContextAdder ok(qel::TestContext::PlainFunction([] { return 0; }), "reg.ok", "passes");
qel::TestContextAdder fails(qel::TestContext::PlainFunction([] { return 3; }), "reg.fail", "fails with 3");
// Passes when the key "file" names a file that exists.
qel::TestContextAdder file(qel::TestContext::KernelFunction([](qel::Kernel &kernel) {
                               return qel::fileExists(kernel.getString("file", QString())) ? 0 : 4;
                           }),
                           "reg.file", "checks --file");
// Passes when the logger runs with the mask of simple level 1.
qel::TestContextAdder level(qel::TestContext::PlainFunction([] {
                                return qel::Logger::getLogLevel() == qel::mapToLogLevelFlags(1) ? 0 : 5;
                            }),
                            "reg.level1", "checks the mask");
// Sees only its own keys.
qel::TestContextAdder keys(qel::TestContext::KernelFunction([](qel::Kernel &kernel) {
                               return kernel.hasKey("file") ? 6 : 0;
                           }),
                           "reg.nokeys", "has no keys");

} // namespace

int main(int argc, char **argv, char **envp)
{
    return qel::RegressionTests::execRegressionTests(argc, argv, envp);
}
