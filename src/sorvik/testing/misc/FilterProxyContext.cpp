// "filterProxy": the sorting and filtering proxy over a sample mail model,
// beside the model as it is. A plain Qt window, no configuration.

#include "testing/misc/FilterProxyContext.h"

#include "testing/misc/fi_proxy/Window.h"

#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"

#include <QApplication>

namespace testSorvik {

int test_filterProxy(qel::KernelGUI &)
{
    fi_proxy::Window window;
    window.setSourceModel(fi_proxy::Window::createMailModel(&window));
    window.show();
    return QApplication::exec();
}

namespace {

const qel::TestGuiContextAdder filterProxyContext(test_filterProxy, QStringLiteral("filterProxy"));

} // namespace

} // namespace testSorvik
