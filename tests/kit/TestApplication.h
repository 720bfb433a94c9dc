#pragma once

#include <QCoreApplication>

#include <functional>

namespace kit {

// The application object of every test executable. Tests that need the GUI
// thread's event loop drive it with processEvents() or QTest::qWait().
class TestApplication : public QCoreApplication
{
public:
    TestApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};

// Runs posted events until `done` returns true or `timeoutMs` passes.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 5000);

} // namespace kit
