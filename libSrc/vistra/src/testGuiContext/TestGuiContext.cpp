/*
 * Registers tests whose function needs a GUI kernel. exec hands the kernel on as a KernelGUI,
 * returning 3 when it is none, and uses the base test function when no GUI function is set.
 */
#include "qel/vistra/TestGuiContext.h"

#include "qel/vistra/KernelGUI.h"

namespace qel {

TestGuiContext::TestGuiContext(const GuiFunction &function, const QString &key, const QString &description)
    : TestContext(KernelFunction(), key, description, true)
    , m_guiFunction(function)
{
}

int TestGuiContext::exec(Kernel &kernel)
{
    if (!m_guiFunction)
        return TestContext::exec(kernel);
    KernelGUI *gui = dynamic_cast<KernelGUI *>(&kernel);
    if (!gui)
        return 3;
    return m_guiFunction(*gui);
}

TestGuiContextAdder::TestGuiContextAdder(const TestGuiContext::GuiFunction &function, const QString &key,
    const QString &description)
{
    addTestContext(key, new TestGuiContext(function, key, description));
}

} // namespace qel
