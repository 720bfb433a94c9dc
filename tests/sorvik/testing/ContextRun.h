#pragma once

// Runs a context of the program in-process, through the registry, on the
// test's application object; a timer plays the user once its window shows.
#include "kit/PrintQString.h"

#include "qel/TestContext.h"
#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace sorvikTest {

// Runs the context named first in `commandLine`; `act` is called once with
// the first visible top-level widget of type W. A context that shows nothing
// of that kind within five seconds, or still runs after thirty, has its
// windows closed and the test fails. Returns the context's code.
template <typename W>
int runContext(const QString &commandLine, const std::function<void(W &)> &act)
{
    qel::KernelGUI &kernel = *qel::KernelGUI::kernelGui();
    EXPECT_TRUE(kernel.fromString(commandLine));
    int rounds = 0;
    QTimer poll; // dies with this call: no stray check outlives the context
    QObject::connect(&poll, &QTimer::timeout, [&]() {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *window = dynamic_cast<W *>(w);
            if (window && window->isVisible()) {
                poll.stop();
                act(*window);
                return;
            }
        }
        if (++rounds > 250) {
            poll.stop();
            ADD_FAILURE() << "no window of the expected kind: " << qPrintable(commandLine);
            for (QWidget *w : QApplication::topLevelWidgets())
                w->close();
        }
    });
    poll.start(20);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, []() {
        ADD_FAILURE() << "the context still runs after 30 s";
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        for (QWidget *w : QApplication::topLevelWidgets())
            w->close();
    });
    guard.start(30000);
    return qel::TestContextAdder::getTestContext(kernel.getCommand()).exec(kernel);
}

} // namespace sorvikTest
