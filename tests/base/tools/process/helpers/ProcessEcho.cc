// A child for the process tests: writes its folder, arguments and the
// variables named QELT_* to the file named by QELT_OUT, one per line.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

extern char **environ;

int main(int argc, char **argv)
{
    const char *out = std::getenv("QELT_OUT");
    if (!out)
        return 2;
    std::FILE *file = std::fopen(out, "w");
    if (!file)
        return 3;
    char cwd[4096];
    std::fprintf(file, "cwd=%s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
    for (int i = 1; i < argc; ++i)
        std::fprintf(file, "arg=%s\n", argv[i]);
    for (char **entry = environ; *entry; ++entry) {
        if (std::strncmp(*entry, "QELT_", 5) == 0)
            std::fprintf(file, "env=%s\n", *entry);
    }
    std::fclose(file);
    const char *code = std::getenv("QELT_EXIT");
    return code ? std::atoi(code) : 0;
}
