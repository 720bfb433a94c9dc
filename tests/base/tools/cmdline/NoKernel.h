#pragma once

#include "qel/Kernel.h"

// The test main's application object is a kernel; this hides it for a scope,
// so the paths for "no kernel yet" can be run.
class NoKernel : private qel::Kernel
{
public:
    NoKernel() = delete;

    struct Scope
    {
        Scope()
            : kernel(NoKernel::_kernel)
            , cmdMain(qel::CommandLine::cmdMain)
            , argc(qel::Kernel::argc)
            , argv(qel::Kernel::argv)
        {
            NoKernel::_kernel = nullptr;
            qel::CommandLine::cmdMain = nullptr;
            qel::Kernel::argc = 0;
            qel::Kernel::argv = nullptr;
        }
        ~Scope()
        {
            NoKernel::_kernel = kernel;
            qel::CommandLine::cmdMain = cmdMain;
            qel::Kernel::argc = argc;
            qel::Kernel::argv = argv;
        }
        qel::Kernel *kernel;
        qel::CommandLine *cmdMain;
        int argc;
        char **argv;
    };
};
