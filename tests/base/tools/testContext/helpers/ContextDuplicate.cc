// Registers one key twice: the process must end at load time.

#include "qel/TestContextAdder.h"

#include <cstdio>

namespace {

qel::TestContextAdder first(qel::TestContext::PlainFunction([] { return 0; }), QStringLiteral("dup.key"));
qel::TestContextAdder second(qel::TestContext::PlainFunction([] { return 0; }), QStringLiteral("dup.key"));

} // namespace

int main()
{
    std::puts("main reached");
    return 0;
}
