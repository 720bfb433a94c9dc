// sorvik-keep-open PROGRAM [ARGUMENT...]
//
// The terminal starter behind "Keep Terminal Window open": runs the program
// with exactly these arguments as its child (no shell reads them), waits for
// it, prints how it ended and then replaces itself with the user's shell, so
// the terminal window stays open with a prompt.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void runChild(char **argv)
{
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("sorvik-keep-open: fork");
        return;
    }
    if (pid == 0) {
        execvp(argv[0], argv);
        std::fprintf(stderr, "sorvik-keep-open: %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    // The terminal's interrupt key is meant for the program, not for us.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGQUIT, SIG_IGN);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            std::perror("sorvik-keep-open: waitpid");
            return;
        }
    }
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGQUIT, SIG_DFL);
    if (WIFEXITED(status))
        std::printf("\n[exit status %d]\n", WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        std::printf("\n[ended by signal %d]\n", WTERMSIG(status));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        std::fputs("usage: sorvik-keep-open PROGRAM [ARGUMENT...]\n", stderr);
    else
        runChild(argv + 1);
    std::fflush(stdout);
    const char *shell = std::getenv("SHELL");
    if (shell == nullptr || *shell == '\0')
        shell = "/bin/sh";
    execl(shell, shell, static_cast<char *>(nullptr));
    std::fprintf(stderr, "sorvik-keep-open: %s: %s\n", shell, std::strerror(errno));
    execl("/bin/sh", "/bin/sh", static_cast<char *>(nullptr));
    std::perror("sorvik-keep-open: /bin/sh");
    return 127;
}
