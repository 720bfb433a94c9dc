#pragma once

#include "qel/BaseExport.h"
#include "qel/RegTest.h"
#include "qel/RegTestConfig.h"

#include <QString>

#include <vector>

namespace qel {

class Kernel;

// A list of registered contexts run one after the other, each with its own
// command line, with one result line per test and a summary. The list comes
// from a test file or from a filter over the registry; the registry must
// outlive it.
class BASE_EXPORT RegressionTests
{
public:
    RegressionTests() = default;
    RegressionTests(const RegressionTests &) = default;
    RegressionTests &operator=(const RegressionTests &) = default;
    virtual ~RegressionTests();

    // Appends a test for the context the line names; false when it names none.
    bool addTest(const QString &line);
    // Reads a test file: "#" lines and empty lines are skipped, a line that
    // begins with "exit" ends it, "RegTestConfig" lines set the configuration,
    // all others are test lines. False when the file cannot be read.
    bool fromFile(const QString &path);
    bool fromFilter(const QString &filter);
    // 0, or 1 when a test line cannot be parsed (the rest stays not run).
    int runTests(Kernel &kernel);
    void show(unsigned indentation) const;
    void showResults(unsigned indentation) const;
    std::size_t size() const { return tests.size(); }
    const RegTestConfig &config() const { return configuration; }
    const std::vector<RegTest> &getTests() const { return tests; }

    // A whole run as a program's main: the first argument names a test file
    // or a filter. 30 without an argument, 1 when nothing can be loaded or a
    // test failed or did not run, else 0.
    static int execRegressionTests(int argc, char **argv, char **envp);

private:
    // Every test ran and returned 0.
    bool allOK() const;

    std::vector<RegTest> tests;
    RegTestConfig configuration;
};

} // namespace qel
