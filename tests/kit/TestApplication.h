#pragma once

#include "kit/HangGuard.h"
#include "qel/Kernel.h"

#include <QCoreApplication>

#include <functional>

namespace kit {

// The application object of every test executable, also the process's kernel:
// its notify runs work handed to the GUI thread before Qt delivers the event.
// Tests that need the GUI thread's event loop drive it with processEvents(),
// QTest::qWait() or kit::waitFor.
class TestApplication : public QCoreApplication, public qel::Kernel
{
public:
    TestApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
    QString toString() const override;
};

// Runs posted events until `done` returns true or `timeoutMs` passes; the
// default limit only catches a hang, however busy the machine.
bool waitFor(const std::function<bool()> &done, int timeoutMs = kit::kHangGuardMs);

} // namespace kit
