#pragma once

#include "qel/BaseExport.h"

#include <QString>

#include <functional>

namespace qel {

class FullTest;
class Kernel;

// A named entry point that the command line selects: one of four kinds of
// callable, a key, a one-line description and the basic-test mark. The full
// test object is not owned.
class BASE_EXPORT TestContext
{
public:
    using KernelFunction = std::function<int(Kernel &)>;
    using ArgsFunction = std::function<int(int, char **)>;
    using PlainFunction = std::function<int()>;

    TestContext();
    TestContext(const KernelFunction &function, const QString &key, const QString &description, bool basicTest);
    TestContext(const ArgsFunction &function, const QString &key, const QString &description, bool basicTest);
    TestContext(const PlainFunction &function, const QString &key, const QString &description, bool basicTest);
    TestContext(FullTest *fullTest, const QString &key, const QString &description, bool basicTest);
    TestContext(const TestContext &) = delete;
    TestContext &operator=(const TestContext &) = delete;
    virtual ~TestContext();

    // Runs the first callable that is set (in the order above); -1 when none is.
    virtual int exec(Kernel &kernel);

    explicit operator bool() const;
    // The key, and ", description" when there is one.
    QString toString() const;
    const QString &key() const { return m_key; }
    const QString &description() const { return m_description; }
    bool isBasicTest() const { return m_basicTest; }

    // What lookups return when they find nothing.
    static TestContext empty;

private:
    KernelFunction m_kernelFunction;
    ArgsFunction m_argsFunction;
    PlainFunction m_plainFunction;
    FullTest *m_fullTest = nullptr;
    QString m_key;
    QString m_description;
    bool m_basicTest = false;
};

} // namespace qel
