#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/WaitWhileMoving.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <grp.h>
#include <map>
#include <memory>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kit {

namespace {

// Reads both pipes until the child closes them. A child that wrote nothing
// for `stillMs` is killed (which closes them); returns false then.
bool drainPipes(pid_t pid, int outFd, int errFd, QByteArray &out, QByteArray &err, int stillMs)
{
    pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
    int open = 2;
    char buffer[4096];
    QElapsedTimer still;
    still.start();
    std::int64_t last = 0;
    bool killed = false;
    while (open > 0) {
        const int ready = poll(fds, 2, 100);
        if (ready < 0 && errno != EINTR)
            break;
        const std::int64_t now = out.size() + err.size();
        if (now != last) {
            last = now;
            still.restart();
        }
        if (ready == 0) {
            // After the kill, a few seconds more for what is still in the
            // pipes (a process the child started may hold them open).
            if (killed && still.elapsed() > 5000)
                break;
            if (!killed && still.elapsed() > stillMs) {
                ::kill(pid, SIGKILL);
                killed = true;
                still.restart();
            }
            continue;
        }
        for (int i = 0; i < 2 && ready > 0; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? out : err).append(buffer, int(n));
            }
        }
    }
    for (const pollfd &fd : fds) {
        if (fd.fd >= 0)
            close(fd.fd);
    }
    return !killed;
}

} // namespace

ChildResult runInChild(const std::function<int()> &body, int stillMs)
{
    ChildResult result;
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
        return result;
    fflush(stdout);
    fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        close(outPipe[0]);
        close(errPipe[0]);
        const int code = body();
        fflush(stdout);
        fflush(stderr);
        _exit(code);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    // Even a child that only runs the forking thread's code may meet a lock
    // another thread of ours held at the fork; it must fail the test, not hang it.
    if (!drainPipes(pid, outPipe[0], errPipe[0], result.out, result.err, stillMs))
        result.err += "\nkit::runInChild: killed, it wrote nothing for " + QByteArray::number(stillMs) + " ms\n";
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

namespace {

QProcess *startSelf(const QString &testName, const QStringList &extraEnv)
{
    auto *process = new QProcess();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KIT_CHILD", "1");
    for (const QString &pair : extraEnv) {
        const int eq = pair.indexOf('=');
        if (eq > 0)
            env.insert(pair.left(eq), pair.mid(eq + 1));
    }
    process->setProcessEnvironment(env);
    process->start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + testName});
    return process;
}

ChildResult finishSelf(QProcess &process, int stillMs)
{
    ChildResult result;
    if (!finishWhileWriting(process, stillMs)) {
        process.kill();
        process.waitForFinished(kit::kHangGuardMs);
        // What the child wrote until then tells where it stood.
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError() + QByteArray("\nkit::runSelf: killed, it wrote nothing for ")
            + QByteArray::number(stillMs) + " ms\n";
        return result;
    }
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

QStringList &aheadNames()
{
    static QStringList names;
    return names;
}

std::map<QString, QProcess *> &aheadRuns()
{
    static std::map<QString, QProcess *> runs;
    return runs;
}

bool selected(const QString &testName)
{
    const ::testing::UnitTest *unit = ::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit->total_test_suite_count(); ++i) {
        const ::testing::TestSuite *suite = unit->GetTestSuite(i);
        for (int j = 0; j < suite->total_test_count(); ++j) {
            const ::testing::TestInfo *info = suite->GetTestInfo(j);
            if (testName == QLatin1String(info->test_suite_name()) + '.' + QLatin1String(info->name()))
                return info->should_run();
        }
    }
    return false;
}

// Starts the registered runs when the tests begin (the filter is known then)
// and ends those no test collected.
class AheadEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (isChild())
            return;
        for (const QString &name : aheadNames()) {
            if (selected(name) && !aheadRuns().count(name))
                aheadRuns()[name] = startSelf(name, QStringList());
        }
    }

    void TearDown() override
    {
        for (auto &run : aheadRuns()) {
            run.second->kill();
            run.second->waitForFinished(kit::kHangGuardMs);
            delete run.second;
        }
        aheadRuns().clear();
    }
};

} // namespace

bool runSelfAhead(const QStringList &testNames)
{
    if (aheadNames().isEmpty())
        ::testing::AddGlobalTestEnvironment(new AheadEnvironment());
    aheadNames() += testNames;
    return true;
}

ChildResult runSelf(const QString &testName, const QStringList &extraEnv, int stillMs)
{
    const auto ahead = aheadRuns().find(testName);
    if (ahead != aheadRuns().end() && extraEnv.isEmpty()) {
        std::unique_ptr<QProcess> process(ahead->second);
        aheadRuns().erase(ahead);
        return finishSelf(*process, stillMs);
    }
    std::unique_ptr<QProcess> process(startSelf(testName, extraEnv));
    return finishSelf(*process, stillMs);
}

bool isChild()
{
    return qEnvironmentVariableIsSet("KIT_CHILD");
}

namespace {

// The rights of the calling thread alone. The raw system calls change only
// this thread (the library wrappers would change every thread of the process),
// so the logger and Qt's threads go on as before, and threads the body starts
// inherit the reduced rights. The saved user id stays 0, which lets us return.
class ThreadRights
{
public:
    bool drop()
    {
        if (::syscall(SYS_getresuid, &m_uid[0], &m_uid[1], &m_uid[2]) != 0
            || ::syscall(SYS_getresgid, &m_gid[0], &m_gid[1], &m_gid[2]) != 0)
            return false;
        const int count = ::getgroups(0, nullptr);
        if (count < 0)
            return false;
        m_groups.resize(std::size_t(count));
        if (count > 0 && ::getgroups(count, m_groups.data()) != count)
            return false;
        m_dumpable = ::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0);
        m_dropped = true;
        return ::syscall(SYS_setgroups, 0, nullptr) == 0 && ::syscall(SYS_setresgid, 65534, 65534, m_gid[2]) == 0
            && ::syscall(SYS_setresuid, 65534, 65534, m_uid[2]) == 0;
    }

    ~ThreadRights()
    {
        if (!m_dropped)
            return;
        // A test thread left without its rights would fail every later test
        // in puzzling ways: better to stop here.
        if (::syscall(SYS_setresuid, m_uid[0], m_uid[1], m_uid[2]) != 0
            || ::syscall(SYS_setresgid, m_gid[0], m_gid[1], m_gid[2]) != 0
            || ::syscall(SYS_setgroups, m_groups.size(), m_groups.data()) != 0) {
            std::fprintf(stderr, "kit::runWithoutRoot: cannot take back the rights of the test thread\n");
            std::abort();
        }
        // Each change of rights made the process undumpable; debuggers and
        // the leak checker want it back as it was.
        if (m_dumpable > 0)
            ::prctl(PR_SET_DUMPABLE, m_dumpable, 0, 0, 0);
        // A thread the body started and left running (a pool's) would serve
        // later tests without rights.
        for (const QString &task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
            if (status.open(QIODevice::ReadOnly) && status.readAll().contains("\nUid:\t65534"))
                ADD_FAILURE() << "kit::runWithoutRoot: thread " << task.toStdString() << " still runs without rights";
        }
    }

private:
    uid_t m_uid[3] = {0, 0, 0};
    gid_t m_gid[3] = {0, 0, 0};
    std::vector<gid_t> m_groups;
    int m_dumpable = -1;
    bool m_dropped = false;
};

} // namespace

int runWithoutRoot(const std::function<int()> &body)
{
    // No fork: a child of this many-threaded process may find a lock (the
    // logger's queue, an allocator's) taken by a thread that does not exist
    // there, and wait for it forever.
    ThreadRights rights;
    if (::geteuid() == 0 && !rights.drop())
        return 125;
    return body();
}

} // namespace kit
