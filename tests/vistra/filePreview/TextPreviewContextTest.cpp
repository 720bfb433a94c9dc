// The text preview's demonstration context, run in-process on the test's kernel.
#include "kit/HangGuard.h"
#include "kit/gui/RunContext.h"

#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// The preview asks for more room than a small screen has (offscreen 800x600):
// the whole window, frame included, is on the screen it opens on.
TEST(TextPreviewContext, FitsTheScreenItOpensOn)
{
    const int code = kit::runContext(QStringLiteral("vistra.textpreview"), [](QWidget &w) {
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
