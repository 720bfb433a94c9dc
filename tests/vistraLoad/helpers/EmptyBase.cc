// The same empty program on the core library and Qt Widgets only: what it
// opens is what loading those costs anyway. Like every library, it registers
// a line for the log header at load (a service of the core library).
#include "qel/Logger.h"

#include <QWidget>

namespace {
const bool registered = qel::XAdditionalLibInfos::addLibInfo(QStringLiteral("lib:Empty 0.0.0"), false);
} // namespace

int main(int argc, char **)
{
    if (argc > 1000)
        return QWidget().isVisible() || registered ? 1 : 0;
    return 0;
}
