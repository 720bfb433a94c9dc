/*
 * Keeps one parent object for a test's helpers, made on first request and deleted with them at
 * test end.
 */
#include "kit/gui/TestScope.h"

namespace kit {

namespace {

QObject *g_scope = nullptr;

} // namespace

QObject *TestScope::object()
{
    if (!g_scope)
        g_scope = new QObject();
    return g_scope;
}

void TestScope::OnTestEnd(const ::testing::TestInfo &)
{
    delete g_scope;
    g_scope = nullptr;
}

} // namespace kit
