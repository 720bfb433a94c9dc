#pragma once

#include "qel/BaseExport.h"

#include <QString>

#include <cstdint>

namespace qel {

class Kernel;
class TestContext;

// One test of a regression run: a registered context (not owned), the command
// line it runs with, and its last result.
class BASE_EXPORT RegTest
{
public:
    static constexpr int NOT_RUN_YET = -99999;

    RegTest() = default;
    RegTest(TestContext *context, const QString &line) : context(context), line(line) {}

    // Runs the context with the kernel and logs the result line.
    int exec(unsigned number, Kernel &kernel);
    QString toString() const;

    TestContext *context = nullptr;
    QString line;
    int result = NOT_RUN_YET;

private:
    // Result lines carry the program's library id (1000), not the one of base.
    static void logLine(std::uint32_t level, const QString &text);
};

} // namespace qel
