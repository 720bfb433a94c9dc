// Prints the monotonic clock at the first line of main; linked to vistra.
#include "qel/vistra/XTools.h"

#include <cstdio>
#include <ctime>

int main(int argc, char **)
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::printf("%lld\n", ts.tv_sec * 1000000000LL + ts.tv_nsec);
    return argc > 1000 ? static_cast<int>(qel::XTools::lang.size()) : 0;
}
