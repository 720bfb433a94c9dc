#pragma once

// Hangs a configuration below the program node of the GUI kernel, as the
// program does at start: the thumbnail cache and the other stores live below it.

#include "qel/vistra/KernelGUI.h"

namespace benchkit {

struct ProgramNode : qel::KernelGUI
{
    // Reaches the kernel's protected setter.
    static void install(qel::XNode *node)
    {
        void (qel::KernelGUI::*setter)(qel::XNode *) = &ProgramNode::setNodeApp;
        (qel::KernelGUI::kernelGui()->*setter)(node);
    }
};

} // namespace benchkit
