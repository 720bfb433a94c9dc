#pragma once

#include "qel/BaseExport.h"
#include "qel/TestContext.h"

#include <QString>

#include <vector>

namespace qel {

class TestContextMap;

// Registers a context when constructed; modules define adders at namespace
// scope so that their contexts exist before main runs.
//
//   static qel::TestContextAdder adder(qel::TestContext::PlainFunction([] { return 0; }),
//                                      "demo.check", "a quick check", true);
class BASE_EXPORT TestContextAdder
{
public:
    TestContextAdder(const TestContext::KernelFunction &function, const QString &key,
                     const QString &description = QString(), bool basicTest = false);
    TestContextAdder(const TestContext::ArgsFunction &function, const QString &key,
                     const QString &description = QString(), bool basicTest = false);
    TestContextAdder(const TestContext::PlainFunction &function, const QString &key,
                     const QString &description = QString(), bool basicTest = false);
    TestContextAdder(FullTest *fullTest, const QString &key, const QString &description = QString(),
                     bool basicTest = false);

    static bool hasTest(const QString &key);
    // The registered context, or TestContext::empty.
    static TestContext &getTestContext(const QString &key);
    // Contexts whose keys contain the filter, ignoring case, in key order;
    // "all" and the empty filter give every context.
    static std::vector<TestContext *> getTestsByFilter(const QString &filter);
    static std::vector<TestContext *> getTests(const QString &filter);
    // Logs the listing of the contexts that match the filter (DEBUG).
    static void showTests(unsigned indentation, const QString &filter);
    // Forgets every context (deleting none) and drops the registry pointer.
    static void deleteAll();

protected:
    TestContextAdder() = default;
    // Registers a context built by a subclass; the registry owns it.
    void addTestContext(const QString &key, TestContext *context);
    void checkMap();

private:
    static void registerContext(const QString &key, TestContext *context);
    static TestContextMap *tcm;
};

} // namespace qel
