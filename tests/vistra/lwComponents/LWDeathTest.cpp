#include "LWTestKit.h"

#include "kit/ChildProcess.h"

#include <gtest/gtest.h>

namespace {

// The fatal handlers pause before the exit: the children wait side by side.
[[maybe_unused]] const bool kLWDeathAhead = kit::runSelfAhead({
    "LWDeathTest.NullChild",
    "LWDeathTest.NullLayout",
    "LWDeathTest.PanelWithoutLayout",
    "LWDeathTest.NullHost"});

// Each programming error ends the process through the central handler with the
// checked expression.
void expectFatal(const char *test, const char *expression)
{
    const kit::ChildResult r = kit::runSelf(QString::fromLatin1(test));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.contains(expression)) << r.out.constData() << r.err.constData();
}

TEST(LWDeathTest, NullChild)
{
    if (kit::isChild()) {
        qel::LW::Panel p;
        p.add(static_cast<qel::LW::Component *>(nullptr));
        return;
    }
    expectFatal("LWDeathTest.NullChild", "c == NULL");
}

TEST(LWDeathTest, NullLayout)
{
    if (kit::isChild()) {
        qel::LW::Panel p;
        p.setLayout(nullptr);
        return;
    }
    expectFatal("LWDeathTest.NullLayout", "lay == NULL");
}

TEST(LWDeathTest, PanelWithoutLayout)
{
    if (kit::isChild()) {
        qel::LW::Panel p;
        p.prefSize();
        return;
    }
    expectFatal("LWDeathTest.PanelWithoutLayout", "layout == NULL");
}

TEST(LWDeathTest, NullHost)
{
    if (kit::isChild()) {
        qel::LW::ContentPanel cp(nullptr);
        return;
    }
    expectFatal("LWDeathTest.NullHost", "widgetOwner == NULL");
}

} // namespace
