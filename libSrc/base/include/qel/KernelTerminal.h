#pragma once

#include "qel/BaseExport.h"
#include "qel/Kernel.h"

#include <QCoreApplication>

namespace qel {

// The console application object: Qt's console application plus the kernel.
// Console programs and the test runner make one on the stack of main; its
// notify runs the kernel's posted events on the GUI thread.
class BASE_EXPORT KernelTerminal : public QCoreApplication, public Kernel
{
public:
    // Qt sees the arguments before a placeholder command is inserted.
    KernelTerminal(int &argc, char **argv, char **envp = nullptr, bool insertPlaceholder = false);
    ~KernelTerminal() override;

    QString toString() const override;
    using Kernel::toString;
    // Runs Qt's event loop; its exit code.
    int execute() override;
    bool notify(QObject *receiver, QEvent *event) override;
    // Asks the event loop to end, from any thread.
    void quit() override;
};

} // namespace qel
