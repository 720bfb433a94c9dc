#pragma once

#include "qel/FullTest.h"
#include "qel/vistra/VistraExport.h"

#include <functional>

namespace qel {

class KernelGUI;

// A full test whose one stage is a function over the application object. It
// is run by a TestContext made with the test's pointer, on the KernelGUI.
class VISTRA_EXPORT VistraTest : public FullTest
{
public:
    using GuiFunction = std::function<int(KernelGUI &)>;

    explicit VistraTest(GuiFunction function);
    VistraTest(const VistraTest &other);
    VistraTest(VistraTest &&other) noexcept;
    VistraTest &operator=(const VistraTest &other);
    VistraTest &operator=(VistraTest &&other) noexcept;
    ~VistraTest() override;

    // Logs at TEST "aha - XTest" and returns the function's result. The kernel
    // must be the KernelGUI; any other kernel, or no function, gives 3 and an
    // ERROR line.
    int exec(Kernel &kernel) override;

private:
    GuiFunction m_function;
};

} // namespace qel
