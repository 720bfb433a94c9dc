/*
 * Owns the registered test contexts, keyed by name. A duplicate key ends the process. clear moves
 * the live contexts to a retired list instead of deleting them, and the destructor deletes both
 * the live and the retired ones.
 */
#include "qel/TestContextMap.h"

#include "qel/Logger.h"
#include "qel/QelTime.h"
#include "qel/TestContext.h"
#include "qel/xformat.h"

#include <cstdlib>

namespace qel {

TestContextMap::~TestContextMap()
{
    for (TestContext *context : m_map)
        delete context;
    for (TestContext *context : m_retired)
        delete context;
}

void TestContextMap::addTestContext(const QString &key, TestContext *context)
{
    // The 5 second pause comes before _Exit, which ends the process without running static
    // destructors.
    if (m_map.contains(key)) {
        // Registration runs at load time, before any logger exists.
        Logger::printToCout(xformat("TestContextMap::addTestContext, key '$' already added", key));
        xSleep(5000);
        std::_Exit(1);
    }
    m_map.insert(key, context);
}

void TestContextMap::clear()
{
    for (TestContext *context : m_map)
        m_retired.push_back(context);
    m_map.clear();
}

} // namespace qel
