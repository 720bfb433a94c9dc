#include "qel/vistra/VistraTesting.h"

#include "qel/vistra/KernelGUI.h"

namespace qel {

VistraTesting::VistraTesting(KernelGUI &kernel)
    : QelTestFramework(kernel)
{
}

VistraTesting::~VistraTesting() = default;

} // namespace qel
