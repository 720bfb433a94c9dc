#pragma once

// Runs a context of the program in-process on the test's kernel: the test's
// check sees the context's window once it shows, then the window closes.
#include "kit/LogCapture.h"

#include "qel/TestContext.h"
#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XTestWindow.h"

#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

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
