// qel_runguard_holder <key> [hold]: takes the guard, prints "run=1" or
// "run=0", and with "hold" keeps it until its standard input closes.

#include "qel/XRunGuard.h"

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    qel::XRunGuard guard(QString::fromLocal8Bit(argv[1]));
    const bool run = guard.run_instance_of_program();
    std::printf("run=%d\n", run ? 1 : 0);
    std::fflush(stdout);
    if (argc > 2 && std::strcmp(argv[2], "hold") == 0) {
        char buffer[64];
        while (std::fgets(buffer, sizeof buffer, stdin)) {
        }
    }
    return run ? 0 : 1;
}
