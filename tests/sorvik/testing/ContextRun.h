#pragma once

// Runs a context of the program in-process, through the registry, on the
// test's application object. runContext plays the user once a window of the
// expected kind shows; contextRun::run checks the test window, then closes it.
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/TestContext.h"
#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XTestWindow.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace sorvikTest {

// Runs the context named first in `commandLine`; `act` is called once with
// the first visible top-level widget of type W. A context that shows nothing
// of that kind within the hang guard, or still runs the hang guard after it
// showed, has its windows closed and the test fails. Returns the context's code.
template <typename W>
int runContext(const QString &commandLine, const std::function<void(W &)> &act)
{
    qel::KernelGUI &kernel = *qel::KernelGUI::kernelGui();
    EXPECT_TRUE(kernel.fromString(commandLine));
    QDeadlineTimer showLimit(kit::kHangGuardMs);
    QTimer poll; // dies with this call: no stray check outlives the context
    QTimer guard;
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *window = dynamic_cast<W *>(w);
            if (window && window->isVisible()) {
                poll.stop();
                guard.start(kit::kHangGuardMs);
                act(*window);
                return;
            }
        }
        if (showLimit.hasExpired()) {
            poll.stop();
            guard.start(kit::kHangGuardMs);
            ADD_FAILURE() << "no window of the expected kind: " << qPrintable(commandLine);
            for (QWidget *w : QApplication::topLevelWidgets())
                w->close();
        }
    });
    poll.start(20);
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, []() {
        ADD_FAILURE() << "the context still runs at the hang guard";
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
    });
    return qel::TestContextAdder::getTestContext(kernel.getCommand()).exec(kernel);
}

} // namespace sorvikTest

namespace contextRun {

// The code of the context named first in `commandLine`. `check` runs on its
// visible test window (none: not called, `shown` stays false); the window is
// closed afterwards unless the check closed it already.
inline int run(const QString &commandLine, const std::function<void(qel::XTestWindow &)> &check, bool *shown = nullptr)
{
    qel::KernelGUI &kernel = *qel::KernelGUI::kernelGui();
    EXPECT_TRUE(kernel.fromString(commandLine));
    if (shown)
        *shown = false;
    QTimer timer; // dies with this call: a context that shows nothing leaves no stray check
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, [&check, shown]() {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *window = dynamic_cast<qel::XTestWindow *>(w);
            if (!window || !window->isVisible())
                continue;
            if (shown)
                *shown = true;
            if (check)
                check(*window);
            if (window->isVisible())
                window->close();
            return;
        }
    });
    timer.start(0);
    return qel::TestContextAdder::getTestContext(kernel.getCommand()).exec(kernel);
}

} // namespace contextRun
