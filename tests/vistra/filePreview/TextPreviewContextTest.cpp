// The text preview's demonstration context, run in-process on the test's kernel.
#include "kit/HangGuard.h"

#include "qel/TestContext.h"
#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the context; `check` sees its window once it shows, which is closed afterwards.
int runContext(const QString &name, const std::function<void(QWidget &)> &check)
{
    qel::KernelGUI &kernel = *qel::KernelGUI::kernelGui();
    EXPECT_TRUE(kernel.fromString(name));
    const QDeadlineTimer showLimit(kit::kHangGuardMs); // only a context that never shows reaches it
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&]() {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->windowTitle() != name || !w->isVisible())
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

} // namespace

// The preview asks for more room than a small screen has (offscreen 800x600):
// the whole window, frame included, is on the screen it opens on.
TEST(TextPreviewContext, FitsTheScreenItOpensOn)
{
    const int code = runContext(QStringLiteral("vistra.textpreview"), [](QWidget &w) {
        const QRect available = w.screen()->availableGeometry();
        EXPECT_TRUE(QTest::qWaitFor([&] { return available.contains(w.frameGeometry()); }, kit::kHangGuardMs))
            << qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                              .arg(w.frameGeometry().x())
                              .arg(w.frameGeometry().y())
                              .arg(w.frameGeometry().width())
                              .arg(w.frameGeometry().height())
                              .arg(available.width())
                              .arg(available.height()));
    });
    EXPECT_EQ(code, 0);
}
