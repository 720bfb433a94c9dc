#include "kit/SkipReport.h"

#include "kit/ChildProcess.h"

#include <cstdio>

namespace kit {

int SkipReport::runAllTests()
{
    ::testing::TestEventListeners &listeners = ::testing::UnitTest::GetInstance()->listeners();
    listeners.Append(new SkipReport());
    const int result = RUN_ALL_TESTS();
    const ::testing::UnitTest &unit = *::testing::UnitTest::GetInstance();
    if (result == 0 && !isChild() && unit.successful_test_count() == 0 && unit.skipped_test_count() > 0)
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
