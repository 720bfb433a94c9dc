#pragma once

#include "kit/HangGuard.h"

#include "qel/TestContext.h"
#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace kit {

// Runs the library's demonstration context named first in `commandLine`
// (its options may follow) in-process on the test's kernel; `check` sees its
// window (the one titled with that name, alone or followed by a blank and more)
// once it shows, which is closed afterwards. The context's exit code.
inline int runContext(const QString &commandLine, const std::function<void(QWidget &)> &check)
{
    qel::KernelGUI &kernel = *qel::KernelGUI::kernelGui();
    EXPECT_TRUE(kernel.fromString(commandLine));
    const QString name = commandLine.section(QLatin1Char(' '), 0, 0);
    const QDeadlineTimer showLimit(kHangGuardMs); // only a context that never shows reaches it
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&]() {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            const QString title = w->windowTitle();
            if ((title != name && !title.startsWith(name + QLatin1Char(' '))) || !w->isVisible())
                continue;
            timer.stop();
            const QPointer<QWidget> guard(w);
            check(*w);
            if (guard)
                guard->close();
            return;
        }
        if (showLimit.hasExpired()) {
            timer.stop();
            ADD_FAILURE() << name.toStdString() << " showed no window";
            QApplication::closeAllWindows();
        }
    });
    timer.start();
    return qel::TestContextAdder::getTestContext(kernel.getCommand()).exec(kernel);
}

} // namespace kit
