#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kit {

// Runs the selected tests and tells CTest about skipped ones. A suite's CTest
// entry runs all its tests in one program, so a skip of one test must not hide
// the pass of the others: the program ends with kSkipExitCode (the entries'
// SKIP_RETURN_CODE) only when nothing failed, nothing passed and something
// skipped. Every skipped test is named at the end with its reason, one line
// "SKIPPED <suite>.<test>: <reason>" each, so skips inside a passed entry show
// in its output too (test.sh lists them after the run). A program that runs no
// test at all fails.
class SkipReport : public ::testing::EmptyTestEventListener
{
public:
    static constexpr int kSkipExitCode = 77;

    // RUN_ALL_TESTS with the report; a child of runSelf keeps gtest's own code.
    static int runAllTests();

    void OnTestStart(const ::testing::TestInfo &test) override;
    void OnTestEnd(const ::testing::TestInfo &test) override;
    void OnTestPartResult(const ::testing::TestPartResult &result) override;
    void OnTestProgramEnd(const ::testing::UnitTest &unit) override;

private:
    // gtest holds its lock while it reports a result: the name is kept here.
    std::string m_current;
    std::vector<std::string> m_lines;
};

} // namespace kit
