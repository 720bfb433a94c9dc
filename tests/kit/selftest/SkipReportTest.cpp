#include "kit/SkipReport.h"
#include "kit/HangGuard.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include <memory>
#include <vector>

namespace {

struct SampleRun
{
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the sample program with the kit's main once for each filter, all at
// once, so that their start-ups overlap; a run as a child of runSelf when
// `asChild` says so.
std::vector<SampleRun> runSamples(const std::vector<QString> &filters, const std::vector<bool> &asChild = {})
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (size_t i = 0; i < filters.size(); ++i) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("KIT_CHILD"));
        if (i < asChild.size() && asChild[i])
            env.insert(QStringLiteral("KIT_CHILD"), QStringLiteral("1"));
        process->setProcessEnvironment(env);
        process->start(QStringLiteral(QEL_KIT_SAMPLE), {QStringLiteral("--gtest_filter=") + filters[i]});
        processes.push_back(std::move(process));
    }
    std::vector<SampleRun> runs(filters.size());
    for (size_t i = 0; i < processes.size(); ++i) {
        QProcess &process = *processes[i];
        if (!process.waitForFinished(kit::kHangGuardMs)) {
            process.kill();
            process.waitForFinished(kit::kHangGuardMs);
            continue;
        }
        runs[i].out = process.readAllStandardOutput();
        runs[i].err = process.readAllStandardError();
        if (process.exitStatus() == QProcess::NormalExit)
            runs[i].exitCode = process.exitCode();
    }
    return runs;
}

const char kSkipLine[] = "\nSKIPPED KitSample.Skips: no screen in this sample\n";

} // namespace

// The exit code CTest reads and the skip line test.sh collects, for each mix
// of outcomes an entry can have.
TEST(KitSkipReport, ExitCodeAndSkipLines)
{
    struct Row
    {
        const char *filter;
        bool asChild;
        int exitCode;
        bool skipLine;
    };
    const Row rows[] = {
        // Only skips: CTest shows the entry as not run.
        {"KitSample.Skips", false, kit::SkipReport::kSkipExitCode, true},
        // A skip beside a pass must not hide the pass, and is still named.
        {"KitSample.Skips:KitSample.Passes", false, 0, true},
        {"KitSample.Skips:KitSample.Fails", false, 1, true},
        {"KitSample.Passes", false, 0, false},
        // A child of runSelf answers its parent with gtest's own code.
        {"KitSample.Skips", true, 0, true},
    };
    std::vector<QString> filters;
    std::vector<bool> asChild;
    for (const Row &row : rows) {
        filters.push_back(QString::fromLatin1(row.filter));
        asChild.push_back(row.asChild);
    }
    const std::vector<SampleRun> runs = runSamples(filters, asChild);
    for (size_t i = 0; i < runs.size(); ++i) {
        const Row &row = rows[i];
        SCOPED_TRACE(std::string(row.filter) + (row.asChild ? " as a child" : ""));
        EXPECT_EQ(runs[i].exitCode, row.exitCode) << runs[i].out.constData() << runs[i].err.constData();
        EXPECT_EQ(runs[i].out.contains(kSkipLine), row.skipLine) << runs[i].out.constData();
    }
}

// A filter that selects nothing (a renamed or mistyped test) fails the entry
// instead of passing while checking nothing, also when it selects only
// disabled tests.
TEST(KitSkipReport, EmptySelectionFails)
{
    const std::vector<QString> filters{
        QStringLiteral("NoSuchSuite.*"), QStringLiteral("-KitSample.*"), QStringLiteral("KitSample.DISABLED_*")};
    const std::vector<SampleRun> runs = runSamples(filters);
    for (size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(filters[i].toStdString());
        EXPECT_EQ(runs[i].exitCode, 1) << runs[i].out.constData() << runs[i].err.constData();
        EXPECT_TRUE(runs[i].err.contains("No test was selected")) << runs[i].err.constData();
    }
}
