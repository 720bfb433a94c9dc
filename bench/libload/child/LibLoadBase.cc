// Prints the monotonic clock at the first line of main; linked to base and
// Qt Widgets only, registering a log-header line at load as a library does.
#include "qel/Logger.h"

#include <QWidget>

#include <cstdio>
#include <ctime>

namespace {
const bool registered = qel::XAdditionalLibInfos::addLibInfo(QStringLiteral("lib:Empty 0.0.0"), false);
} // namespace

int main(int argc, char **)
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    std::printf("%lld\n", ts.tv_sec * 1000000000LL + ts.tv_nsec);
    return argc > 1000 && (QWidget().isVisible() || registered) ? 1 : 0;
}
