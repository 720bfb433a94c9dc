#pragma once

namespace kit {

// The bound of every wait on an event in the tests (a signal, a window shown,
// a thread or child program ended): only a hang reaches it, however slow or
// loaded the machine. A test that must show something is quick counts what
// was done (bytes, faults, switches, blocked time) instead of timing it.
//
// Wait with EXPECT_TRUE(QTest::qWaitFor([&] { return ...; }, kHangGuardMs))
// (then EXPECT_EQ for a value). Qt's QTRY_* and QVERIFY/QCOMPARE report to
// QTest's own results, which GoogleTest never reads: inside a TEST a failed
// one passes silently and only returns from the function.
constexpr int kHangGuardMs = 60000;

} // namespace kit
