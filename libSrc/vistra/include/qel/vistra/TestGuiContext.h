#pragma once

#include "qel/TestContext.h"
#include "qel/TestContextAdder.h"
#include "qel/vistra/VistraExport.h"

#include <functional>

namespace qel {

class KernelGUI;

// A named start context of a GUI program: a function over the application object.
class VISTRA_EXPORT TestGuiContext : public TestContext
{
public:
    using GuiFunction = std::function<int(KernelGUI &)>;

    TestGuiContext(const GuiFunction &function, const QString &key, const QString &description);
    using TestContext::TestContext;

    // 3 when the kernel is no KernelGUI (a console start of a GUI context).
    int exec(Kernel &kernel) override;

private:
    GuiFunction m_guiFunction;
};

// Registers a GUI start context when constructed (a static of the program).
class VISTRA_EXPORT TestGuiContextAdder : public TestContextAdder
{
public:
    TestGuiContextAdder(const TestGuiContext::GuiFunction &function, const QString &key,
        const QString &description = QString());
};

} // namespace qel
