/*
 * Checks string log filters and filter lists against plain text messages. A LogFilterString is
 * built from a filter text plus ignore-case and negated flags, and is judged through
 * matchLogMessage. A LogFilterList passes a message only when every filter in it passes. Copies of
 * a list share the same filter objects through shared_ptr. The null-argument cases end the process
 * through the fatal null-pointer handler, so each runs in a child process.
 */
#include "qel/LogFilterList.h"
#include "qel/LogFilterString.h"
#include "qel/LogMessageString.h"

#include <kit/ChildProcess.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace qel;

TEST(LogFilter, StringFilters)
{
    // One table row holds the filter settings, the message text and the expected match result. The
    // name labels a failing row in the output.
    struct Row
    {
        const char *name;
        QString filter;
        bool ignoreCase;
        bool negated;
        QString text;
        bool match;
    };
    const Row rows[] = {
        {"case-sensitive miss", "error", false, false, "an ERROR here", false},
        {"ignore case hit", "error", true, false, "an ERROR here", true},
        {"ignore case, non-ASCII", "grüße", true, false, "GRÜSSE? no: GRÜßE", true},
        {"plain hit", "open", false, false, "cannot open file", true},
        {"negated miss matches", "error", false, true, "all fine", true},
        {"negated hit fails", "fine", false, true, "all fine", false},
        {"empty filter matches all", "", false, false, "anything", true},
        {"empty filter negated matches none", "", false, true, "anything", false},
    };
    for (const Row &row : rows) {
        LogFilterString filter(row.filter, row.ignoreCase, row.negated);
        LogMessageString msg(row.text);
        EXPECT_EQ(filter.matchLogMessage(&msg), row.match) << row.name;
        // A null message never matches under any row's settings, even for the negated and empty
        // filters that otherwise match.
        EXPECT_FALSE(filter.matchLogMessage(nullptr)) << row.name;
    }
}

TEST(LogFilter, TextFormsAndAccessors)
{
    LogFilterString filter(QStringLiteral("x"), true);
    EXPECT_EQ(filter.toString(), "isIgnoreCase:true, filter 'x'");
    filter.setIgnoreCase(false);
    filter.setStringFilter(QStringLiteral("y"));
    filter.setNegated(true);
    EXPECT_EQ(filter.toString(), "isIgnoreCase:false, filter 'y'");
    EXPECT_TRUE(filter.isNegated());
    EXPECT_EQ(filter.stringFilter(), "y");
    // An empty list prints only its class tag, with none of the string filter's details.
    EXPECT_EQ(LogFilterList().toString(), "LogFilter");
}

TEST(LogFilter, ListIsTheAndOfItsFilters)
{
    LogFilterList list;
    LogMessageString ac(QStringLiteral("a c"));
    LogMessageString ab(QStringLiteral("a b"));
    EXPECT_TRUE(list.matchLogMessage(&ac)) << "an empty list matches all";
    auto a = std::make_shared<LogFilterString>(QStringLiteral("a"));
    auto notB = std::make_shared<LogFilterString>(QStringLiteral("b"), false, true);
    list.addFilter(a);
    list.addFilter(notB);
    EXPECT_EQ(list.size(), 2u);
    EXPECT_TRUE(list.matchLogMessage(&ac));
    EXPECT_FALSE(list.matchLogMessage(&ab));

    // The copy is taken while both filters are in the list. The second removeFilter of the same
    // pointer still leaves the size at 1, so removing a filter that is not there changes nothing.
    LogFilterList copy(list);
    list.removeFilter(notB);
    list.removeFilter(notB);
    EXPECT_EQ(list.size(), 1u);
    EXPECT_TRUE(list.matchLogMessage(&ab));
    EXPECT_FALSE(copy.matchLogMessage(&ab)) << "a copy shares the filters it had";
    // Turning notB into a plain 'b' filter changes the copy's result, which only happens if the
    // copy holds the very same object.
    notB->setNegated(false);
    EXPECT_TRUE(copy.matchLogMessage(&ab)) << "shared, not duplicated";
}

// The fatal handlers pause before the exit: the children wait side by side.
[[maybe_unused]] const bool kLogFilterAhead = kit::runSelfAhead({
    "LogFilter.NullFilterAddedIsFatal",
    "LogFilter.NullFilterRemovedIsFatal",
    "LogFilter.NullMessageToListIsFatal"});

// Each runs in a child that ends through the null-pointer handler.
void expectFatal(const char *testName, const std::function<void()> &body, const QByteArray &report)
{
    // In the child the body runs directly and must end the process itself. The parent reruns only
    // this test by name and checks for exit code 1 and for the report as a whole line of stdout.
    if (kit::isChild()) {
        body();
        return;
    }
    const kit::ChildResult result = kit::runSelf(QString::fromLatin1(testName));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.out.contains("\n" + report + "\n")) << result.out.constData();
}

TEST(LogFilter, NullFilterAddedIsFatal)
{
    expectFatal("LogFilter.NullFilterAddedIsFatal", [] { LogFilterList().addFilter(nullptr); },
        "nullptr:filter == NULL");
}

TEST(LogFilter, NullFilterRemovedIsFatal)
{
    expectFatal("LogFilter.NullFilterRemovedIsFatal", [] { LogFilterList().removeFilter(nullptr); },
        "nullptr:filter == NULL");
}

TEST(LogFilter, NullMessageToListIsFatal)
{
    expectFatal("LogFilter.NullMessageToListIsFatal", [] { LogFilterList().matchLogMessage(nullptr); },
        "nullptr:lm == NULL");
}

} // namespace
