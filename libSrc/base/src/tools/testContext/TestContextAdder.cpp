/*
 * Keeps a process-wide registry of test contexts and answers lookups against it. Each adder
 * constructor wraps its callable in a heap TestContext and hands it to registerContext. That call
 * makes the registry on first use through checkMap and stores the context under its key, after
 * which the map owns it. Lookups, filtered listings and showTests read the map through the static
 * tcm pointer, and each does nothing or returns empty while tcm is null. deleteAll retires every
 * context and nulls tcm, so later lookups find nothing until a new registration calls checkMap
 * again.
 */
#include "qel/TestContextAdder.h"

#include "qel/Logger.h"
#include "qel/QelTime.h"
#include "qel/TestContextMap.h"
#include "qel/XError.h"

#include <algorithm>
#include <new>

namespace qel {

// Null until the first registration and again after deleteAll; every reader below checks it before
// use.
TestContextMap *TestContextAdder::tcm = nullptr;

namespace {

// Keys that contain the filter, ignoring case; the empty filter takes all.
bool matches(const QString &key, const QString &filter)
{
    return filter.isEmpty() || key.contains(filter, Qt::CaseInsensitive);
}

} // namespace

// A null context, such as a failed nothrow allocation in the constructors below, is reported
// through nullPointerHandling.
void TestContextAdder::registerContext(const QString &key, TestContext *context)
{
    if (!context)
        nullPointerHandling(__FILE__, __LINE__, "testContext == NULL");
    // A temporary adder is made only to call checkMap, which points tcm at the static map.
    TestContextAdder().checkMap();
    tcm->addTestContext(key, context);
}

TestContextAdder::TestContextAdder(const TestContext::KernelFunction &function, const QString &key,
                                   const QString &description, bool basicTest)
{
    // new (std::nothrow) yields null instead of throwing when memory runs out, and registerContext
    // reports that null.
    registerContext(key, new (std::nothrow) TestContext(function, key, description, basicTest));
}

TestContextAdder::TestContextAdder(const TestContext::ArgsFunction &function, const QString &key,
                                   const QString &description, bool basicTest)
{
    registerContext(key, new (std::nothrow) TestContext(function, key, description, basicTest));
}

TestContextAdder::TestContextAdder(const TestContext::PlainFunction &function, const QString &key,
                                   const QString &description, bool basicTest)
{
    registerContext(key, new (std::nothrow) TestContext(function, key, description, basicTest));
}

TestContextAdder::TestContextAdder(FullTest *fullTest, const QString &key, const QString &description,
                                   bool basicTest)
{
    registerContext(key, new (std::nothrow) TestContext(fullTest, key, description, basicTest));
}

void TestContextAdder::addTestContext(const QString &key, TestContext *context) { registerContext(key, context); }

void TestContextAdder::checkMap()
{
    // Made on first use, so that adders in any translation unit may run first.
    static TestContextMap map;
    tcm = &map;
}

// False while no registry exists; this check does not create one.
bool TestContextAdder::hasTest(const QString &key) { return tcm && tcm->hasTest(key); }

// Returns a reference, so an empty key, a missing key or an absent registry all give the shared
// empty context rather than null; callers test the result with its bool conversion.
TestContext &TestContextAdder::getTestContext(const QString &key)
{
    if (key.isEmpty())
        return TestContext::empty;
    if (!tcm) {
        logDebug("TestContextAdder::getTestContext, tcm == nullptr");
        return TestContext::empty;
    }
    const auto it = tcm->entries().constFind(key);
    if (it == tcm->entries().constEnd())
        return TestContext::empty;
    return *it.value();
}

std::vector<TestContext *> TestContextAdder::getTestsByFilter(const QString &filter)
{
    std::vector<TestContext *> result;
    if (!tcm)
        return result;
    // The word "all" becomes the empty filter, which matches every key; any other text is a
    // case-insensitive substring test, so "Net" matches "my_network".
    const QString wanted = filter == QLatin1String("all") ? QString() : filter;
    for (auto it = tcm->entries().constBegin(); it != tcm->entries().constEnd(); ++it) {
        if (matches(it.key(), wanted))
            result.push_back(it.value());
    }
    return result;
}

std::vector<TestContext *> TestContextAdder::getTests(const QString &filter) { return getTestsByFilter(filter); }

// Has three modes. An empty filter lists only basic tests, without marks. "all" lists every test.
// Any other filter lists the matching keys. In the last two modes each line starts with a space
// for a basic test or '+' for an extra one. The basic, extra and all counts always cover the whole
// registry.
void TestContextAdder::showTests(unsigned indentation, const QString &filter)
{
    xSleep(200);
    if (!tcm)
        return;
    const bool allMode = filter == QLatin1String("all");
    const int total = tcm->size();
    int basic = 0;
    int longest = 0;
    // The registry's keys: a context a subclass registered may carry another name.
    QVector<QPair<QString, const TestContext *>> selected;
    for (auto it = tcm->entries().constBegin(); it != tcm->entries().constEnd(); ++it) {
        const TestContext *context = it.value();
        if (context->isBasicTest())
            ++basic;
        if (allMode || matches(it.key(), filter)) {
            selected.append(qMakePair(it.key(), context));
            // longest is taken over the selected keys only, so the dots line up within this
            // listing.
            longest = std::max(longest, int(it.key().size()));
        }
    }

    const bool marks = allMode || !filter.isEmpty();
    for (const auto &entry : selected) {
        const QString &key = entry.first;
        const TestContext *context = entry.second;
        // With the empty filter every key was selected, so extra tests are dropped here instead.
        if (filter.isEmpty() && !context->isBasicTest())
            continue;
        QString line;
        if (marks)
            line += context->isBasicTest() ? QLatin1Char(' ') : QLatin1Char('+');
        line += key;
        if (!context->description().isEmpty()) {
            line += QLatin1Char(' ');
            // Pads with dots to align the descriptions: with longest 10 and key "abc" this gives 9
            // dots.
            line += QString(longest + 2 - int(key.size()), QLatin1Char('.'));
            line += QLatin1Char(' ');
            line += context->description();
        }
        logDebugIndented(indentation + 4, "$", line);
    }
    logDebugIndented(0, "");
    logDebugIndented(indentation, "basic tests:$", basic);
    logDebugIndented(indentation, "extra tests:$", total - basic);
    logDebugIndented(indentation, "all   tests:$", total);
    logDebugIndented(0, "");
    if (allMode)
        return;
    // For the empty filter the count shown is the full total, even though extra tests were not
    // printed; a real filter reports how many keys matched.
    if (filter.isEmpty())
        logDebugIndented(indentation, "Tests total:$", total);
    else
        logDebugIndented(indentation, "Tests total:$ of $ - filtered by:'$'", int(selected.size()), total, filter);
}

// The contexts move to the map's retired list rather than being deleted, and tcm is cleared.
// Pointers returned by getTests therefore stay valid until the static map is destroyed at exit.
void TestContextAdder::deleteAll()
{
    if (!tcm)
        return;
    tcm->clear();
    tcm = nullptr;
}

} // namespace qel
