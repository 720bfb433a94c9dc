#include "kit/SkipReport.h"
#include "kit/HangGuard.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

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
// `asChild` says so, with the hidden counters (QEL_TEST_HIDE_COUNTERS) and a
// failure after the skip (KIT_SAMPLE_FAIL) that `extra` names.
std::vector<SampleRun> runSamples(const std::vector<QString> &filters, const std::vector<bool> &asChild = {},
    const std::vector<QStringList> &extra = {})
{
    std::vector<std::unique_ptr<QProcess>> processes;
    for (size_t i = 0; i < filters.size(); ++i) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("KIT_CHILD"));
        env.remove(QStringLiteral("QEL_TEST_HIDE_COUNTERS"));
        env.remove(QStringLiteral("KIT_SAMPLE_FAIL"));
        if (i < asChild.size() && asChild[i])
            env.insert(QStringLiteral("KIT_CHILD"), QStringLiteral("1"));
        if (i < extra.size()) {
            for (const QString &pair : extra[i])
                env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
        }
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
const char kCounterSkipLine[] = "\nSKIPPED KitSample.NeedsACounter: /proc/thread-self/io is missing here (";

} // namespace

// The exit code CTest reads and the skip line test.sh collects, for each mix
// of outcomes an entry can have. A test whose kernel counter is missing skips
// like one that calls GTEST_SKIP, and its checks after the skip still count.
TEST(KitSkipReport, ExitCodeAndSkipLines)
{
    struct Row
    {
        const char *filter;
        bool asChild;
        QStringList env;
        int exitCode;
        const char *skipLine;
    };
    const QStringList noIo{QStringLiteral("QEL_TEST_HIDE_COUNTERS=io")};
    const Row rows[] = {
        // Only skips: CTest shows the entry as not run.
        {"KitSample.Skips", false, {}, kit::SkipReport::kSkipExitCode, kSkipLine},
        // A skip beside a pass must not hide the pass, and is still named.
        {"KitSample.Skips:KitSample.Passes", false, {}, 0, kSkipLine},
        {"KitSample.Skips:KitSample.Fails", false, {}, 1, kSkipLine},
        {"KitSample.Passes", false, {}, 0, nullptr},
        // A child of runSelf answers its parent with gtest's own code.
        {"KitSample.Skips", true, {}, 0, kSkipLine},
        {"KitSample.NeedsACounter", false, noIo, kit::SkipReport::kSkipExitCode, kCounterSkipLine},
        {"KitSample.NeedsACounter:KitSample.Passes", false, noIo, 0, kCounterSkipLine},
        {"KitSample.NeedsACounter", false, noIo + QStringList{QStringLiteral("KIT_SAMPLE_FAIL=1")}, 1,
            kCounterSkipLine},
    };
    std::vector<QString> filters;
    std::vector<bool> asChild;
    std::vector<QStringList> env;
    for (const Row &row : rows) {
        filters.push_back(QString::fromLatin1(row.filter));
        asChild.push_back(row.asChild);
        env.push_back(row.env);
    }
    const std::vector<SampleRun> runs = runSamples(filters, asChild, env);
    for (size_t i = 0; i < runs.size(); ++i) {
        const Row &row = rows[i];
        SCOPED_TRACE(std::string(row.filter) + (row.asChild ? " as a child " : " ") + row.env.join(' ').toStdString());
        EXPECT_EQ(runs[i].exitCode, row.exitCode) << runs[i].out.constData() << runs[i].err.constData();
        EXPECT_EQ(runs[i].out.contains(kSkipLine), row.skipLine == kSkipLine)
            << "the skip is named by" << kSkipLine << runs[i].out.constData();
        EXPECT_EQ(runs[i].out.contains(kCounterSkipLine), row.skipLine == kCounterSkipLine)
            << "the missing counter's skip is named by" << kCounterSkipLine << "...\n"
            << runs[i].out.constData();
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
