// Time from exec to the first line of main: a program linked to the GUI
// library against the same empty program linked to the core library and Qt
// Widgets only, and against that program with all the Qt libraries the GUI
// library brings in; the last difference is what loading the GUI library
// itself costs (mapping, relocations and its load-time set-up). Each figure is the median of 5 rounds of 20
// starts; CPU seconds are the children's.
//   bench/libload/run.sh
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

namespace {

constexpr int kStarts = 20;

long long monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Milliseconds from spawning to the child's first line of main (which prints
// its monotonic clock into the pipe).
double oneStart(const char *program)
{
    int fds[2];
    if (pipe(fds) != 0)
        std::exit(2);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    char *argv[] = {const_cast<char *>(program), nullptr};
    const long long before = monotonicNs();
    pid_t pid = 0;
    if (posix_spawn(&pid, program, &actions, nullptr, argv, environ) != 0)
        std::exit(2);
    close(fds[1]);
    char buffer[64] = {};
    const ssize_t n = read(fds[0], buffer, sizeof buffer - 1);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    if (n <= 0)
        std::exit(3);
    return (std::atoll(buffer) - before) / 1e6;
}

struct Figure
{
    double ms;
    double cpuS;
};

Figure median5(const char *program)
{
    std::vector<Figure> rounds;
    for (int r = 0; r < 5; ++r) {
        const double cpu0 = childCpuSeconds();
        std::vector<double> starts;
        for (int i = 0; i < kStarts; ++i)
            starts.push_back(oneStart(program));
        std::sort(starts.begin(), starts.end());
        rounds.push_back({starts[kStarts / 2], childCpuSeconds() - cpu0});
    }
    std::sort(rounds.begin(), rounds.end(), [](const Figure &a, const Figure &b) { return a.ms < b.ms; });
    return rounds[2];
}

} // namespace

int main()
{
    oneStart(LIBLOAD_VISTRA);
    oneStart(LIBLOAD_BASE);
    oneStart(LIBLOAD_QT);
    const Figure vistra = median5(LIBLOAD_VISTRA);
    const Figure base = median5(LIBLOAD_BASE);
    const Figure qt = median5(LIBLOAD_QT);
    std::printf("exec to main, linked to vistra:          %.2f ms (CPU %.3f s for %d starts)\n", vistra.ms, vistra.cpuS,
        kStarts);
    std::printf("exec to main, linked to base + Widgets:  %.2f ms (CPU %.3f s for %d starts)\n", base.ms, base.cpuS,
        kStarts);
    std::printf("exec to main, base + vistra's Qt libraries: %.2f ms (CPU %.3f s for %d starts)\n", qt.ms, qt.cpuS,
        kStarts);
    std::printf("loading vistra adds %.2f ms per start to base + Widgets (ratio %.2f), %.2f ms to base with the same "
                "Qt libraries (ratio %.2f)\n",
        vistra.ms - base.ms, vistra.ms / base.ms, vistra.ms - qt.ms, vistra.ms / qt.ms);
    return 0;
}
