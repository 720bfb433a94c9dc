#include "kit/SkipReport.h"

#include <cstdio>
#include <cstdlib>

namespace kit {

int SkipReport::runAllTests()
{
    ::testing::TestEventListeners &listeners = ::testing::UnitTest::GetInstance()->listeners();
    listeners.Append(new SkipReport());
    const int result = RUN_ALL_TESTS();
    const ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
    // A filter that matches nothing (a renamed test, a mistyped entry) would
    // otherwise pass while checking nothing.
    if (unit.test_to_run_count() == 0) {
        std::fprintf(stderr, "No test was selected to run: the entry checks nothing.\n");
        return 1;
    }
    // The mark kit/ChildProcess.h gives a child of runSelf, read here without
    // Qt so that the ThreadSanitizer programs can use this main too.
    const bool child = std::getenv("KIT_CHILD") != nullptr;
    if (result == 0 && !child && unit.successful_test_count() == 0 && unit.skipped_test_count() > 0)
        return kSkipExitCode;
    return result;
}

void SkipReport::OnTestStart(const ::testing::TestInfo &test)
{
    m_current = std::string(test.test_suite_name()) + "." + test.name();
}

void SkipReport::OnTestEnd(const ::testing::TestInfo &)
{
    m_current.clear();
}

void SkipReport::OnTestPartResult(const ::testing::TestPartResult &result)
{
    if (!result.skipped())
        return;
    std::string line = "SKIPPED ";
    line += m_current.empty() ? std::string("(outside a test)") : m_current;
    line += ": ";
    line += *result.message() ? result.message() : "no reason given";
    for (char &c : line) {
        if (c == '\n')
            c = ' ';
    }
    m_lines.push_back(line);
}

void SkipReport::OnTestProgramEnd(const ::testing::UnitTest &)
{
    for (const std::string &line : m_lines)
        std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

} // namespace kit
