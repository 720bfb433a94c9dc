/*
 * Wraps one runnable test under a key and a description. Each constructor stores one of four kinds
 * of callable: a kernel function, an argc/argv function, a plain function or a FullTest object.
 * exec runs whichever one is set. The bool conversion tells whether any callable is set, and the
 * shared empty instance, which has none, is what lookups hand back for an unknown key. toString
 * gives the text used in listings.
 */
#include "qel/TestContext.h"

#include "qel/FullTest.h"
#include "qel/Kernel.h"
#include "qel/Logger.h"

namespace qel {

// Has no callable set, so it converts to false, and exec on it logs a message and returns -1.
TestContext TestContext::empty;

TestContext::TestContext() = default;

TestContext::TestContext(const KernelFunction &function, const QString &key, const QString &description,
                         bool basicTest)
    : m_kernelFunction(function)
    , m_key(key)
    , m_description(description)
    , m_basicTest(basicTest)
{
}

TestContext::TestContext(const ArgsFunction &function, const QString &key, const QString &description,
                         bool basicTest)
    : m_argsFunction(function)
    , m_key(key)
    , m_description(description)
    , m_basicTest(basicTest)
{
}

TestContext::TestContext(const PlainFunction &function, const QString &key, const QString &description,
                         bool basicTest)
    : m_plainFunction(function)
    , m_key(key)
    , m_description(description)
    , m_basicTest(basicTest)
{
}

TestContext::TestContext(FullTest *fullTest, const QString &key, const QString &description, bool basicTest)
    : m_fullTest(fullTest)
    , m_key(key)
    , m_description(description)
    , m_basicTest(basicTest)
{
}

TestContext::~TestContext() = default;

// Checks the callables in a fixed order (kernel, args, plain, FullTest) and runs only the first
// one that is set.
int TestContext::exec(Kernel &kernel)
{
    if (m_kernelFunction)
        return m_kernelFunction(kernel);
    if (m_argsFunction)
        return m_argsFunction(Kernel::argc, Kernel::argv);
    if (m_plainFunction)
        return m_plainFunction();
    // The FullTest phases run in order and stop at the first nonzero result, which becomes the
    // return value; shutDown is therefore skipped when an earlier phase fails.
    if (m_fullTest) {
        int result = m_fullTest->parseArguments(kernel);
        if (result == 0)
            result = m_fullTest->prepareTest(kernel);
        if (result == 0)
            result = m_fullTest->exec(kernel);
        if (result == 0)
            result = m_fullTest->shutDown(kernel);
        return result;
    }
    logDebug("TestContext::exec - no function pointer set !");
    return -1;
}

TestContext::operator bool() const
{
    return m_kernelFunction || m_argsFunction || m_plainFunction || m_fullTest;
}

QString TestContext::toString() const
{
    // Example: key "net" with description "sockets" gives "net, sockets", while an empty
    // description gives just "net".
    if (m_description.isEmpty())
        return m_key;
    return m_key + QLatin1String(", ") + m_description;
}

} // namespace qel
