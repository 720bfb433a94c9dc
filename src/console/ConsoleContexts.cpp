// The contexts the console runner brings itself: a listing that ends with
// success (the bare "all" command ends with 1) and a quick check of the core
// library that a packaged build can run.

#include "qel/Logger.h"
#include "qel/MD5.h"
#include "qel/ModuleTests.h"
#include "qel/NumberTexts.h"
#include "qel/Tokenizer.h"
#include "qel/xformat.h"

#include <iterator>

namespace {

int listContexts()
{
    qel::TestContextAdder::showTests(0, QStringLiteral("all"));
    return 0;
}

// Each check compares a known answer; the result is the number of failures.
int selfCheck()
{
    struct Check
    {
        const char *name;
        QString got;
        QString expected;
    };
    const Check checks[] = {
        {"md5", qel::MD5::md5FromString(QStringLiteral("abc")).toLower(), QStringLiteral("900150983cd24fb0d6963f7d28e17f72")},
        {"format", qel::xformat("a $ b $", 1, "two"), QStringLiteral("a 1 b two")},
        {"thousands", qel::format1000(1234567), QStringLiteral("1.234.567")},
        {"tokens", QString::number(qel::Tokenizer(QStringLiteral(" a b\tc  "), QStringLiteral(" \t")).size()),
         QStringLiteral("3")},
    };
    int failures = 0;
    for (const Check &check : checks) {
        const bool ok = check.got == check.expected;
        if (ok) {
            qel::logTestIndented(4, "$: ok", check.name);
        } else {
            ++failures;
            qel::logError("$: got '$', expected '$'", check.name, check.got, check.expected);
        }
    }
    qel::logTest("self check: $ of $ passed", int(std::size(checks)) - failures, int(std::size(checks)));
    return failures;
}

qel::ModuleTests consoleContexts{
    {qel::TestContext::PlainFunction(listContexts), QStringLiteral("base.contexts"),
     QStringLiteral("lists every registered context"), true},
    {qel::TestContext::PlainFunction(selfCheck), QStringLiteral("base.selfcheck"),
     QStringLiteral("checks formatting, MD5, number texts and the tokenizer"), true},
};

} // namespace
