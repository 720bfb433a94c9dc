// The GUI runner's own contexts: the listing and one demonstration context per
// window kind of the library.

#include "qel/Logger.h"
#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"

namespace {

int listGuiContexts(qel::KernelGUI &)
{
    qel::TestContextAdder::showTests(0, QStringLiteral("all"));
    return 0;
}

// The end-of-run report: a run that ends with 7 shows it (unless qelShowState is 2).
int report(qel::KernelGUI &)
{
    qel::logError("vistra.report, a run that ends with an error shows its report");
    qel::logInfo("vistra.report, result 7");
    return 7;
}

const qel::TestGuiContextAdder contexts(listGuiContexts, QStringLiteral("vistra.contexts"),
    QStringLiteral("lists every registered context"));
const qel::TestGuiContextAdder reportContext(report, QStringLiteral("vistra.report"),
    QStringLiteral("ends with 7: the end-of-run report"));

} // namespace
