#include "qel/vistra/VistraTest.h"

#include "qel/Logger.h"
#include "qel/vistra/KernelGUI.h"

#include <utility>

namespace qel {

VistraTest::VistraTest(GuiFunction function) : m_function(std::move(function)) {}

VistraTest::VistraTest(const VistraTest &other) : FullTest(other), m_function(other.m_function) {}

VistraTest::VistraTest(VistraTest &&other) noexcept : FullTest(other), m_function(std::move(other.m_function)) {}

VistraTest &VistraTest::operator=(const VistraTest &other)
{
    m_function = other.m_function;
    return *this;
}

VistraTest &VistraTest::operator=(VistraTest &&other) noexcept
{
    m_function = std::move(other.m_function);
    return *this;
}

VistraTest::~VistraTest() = default;

int VistraTest::exec(Kernel &kernel)
{
    logTest("aha - XTest");
    // A console start of a GUI test has no application object to hand over:
    // the same code as a GUI context started from the console.
    KernelGUI *gui = dynamic_cast<KernelGUI *>(&kernel);
    if (!gui || !m_function) {
        logError("VistraTest::exec, $", gui ? "no test function" : "kernel is no KernelGUI");
        return 3;
    }
    return m_function(*gui);
}

} // namespace qel
