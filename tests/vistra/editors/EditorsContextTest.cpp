// The editor form's demonstration context, run in-process on the test's kernel.
#include "kit/HangGuard.h"
#include "kit/PrintQString.h"
#include "kit/gui/PaintedBackground.h"
#include "kit/gui/RunContext.h"

#include "qel/vistra/AbstractEditor.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XPanelTypeEditors.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

// Walks every descendant widget in findChildren order and returns the first XButton whose text is
// exactly "OK", or null if none matches.
qel::XButton *okButton(QWidget &window)
{
    for (QWidget *w : window.findChildren<QWidget *>()) {
        auto *b = dynamic_cast<qel::XButton *>(w);
        if (b && b->text() == QLatin1String("OK"))
            return b;
    }
    return nullptr;
}

} // namespace

// Two fields that do not read: both flash and the status line names both,
// each with what was typed there; the first takes the focus.
TEST(EditorsContext, OkNamesEveryFieldThatDoesNotRead)
{
    QStringList status;
    bool bothRed = false;
    bool firstFocused = false;
    // runContext runs the "vistra.editors" demonstration context in this process and hands the
    // window to the callback. Its return code is checked after the callback ends.
    const int code = kit::runContext(QStringLiteral("vistra.editors"), [&](QWidget &window) {
        qel::XPanelTypeEditors *form = nullptr;
        // Only the first XPanelTypeEditors found is kept, so any later forms are ignored.
        for (QWidget *w : window.findChildren<QWidget *>())
            if (!form)
                form = dynamic_cast<qel::XPanelTypeEditors *>(w);
        ASSERT_NE(form, nullptr);
        qel::AbstractEditor *width = form->getEditorByName(QStringLiteral("width"));
        qel::AbstractEditor *weights = form->getEditorByName(QStringLiteral("weights"));
        ASSERT_TRUE(width && weights && width->getLineEditor() && weights->getLineEditor());
        // "wide" is not a number for the width. In "1,heavy", the second weight does not read.
        width->getLineEditor()->setText(QStringLiteral("wide"));
        weights->getLineEditor()->setText(QStringLiteral("1,heavy"));
        qel::XButton *ok = okButton(window);
        ASSERT_NE(ok, nullptr);
        ok->click();
        // The backgrounds are read straight after click(), so both fields must already be red when
        // the click returns.
        bothRed = kit::paintedBackground(width) == QColor(Qt::red) && kit::paintedBackground(weights) == QColor(Qt::red);
        // Focus may arrive later than the click, so it is awaited, bounded by the hang guard.
        firstFocused = QTest::qWaitFor([&] { return width->getLineEditor()->hasFocus(); }, kit::kHangGuardMs);
        for (QWidget *w : window.findChildren<QWidget *>()) {
            auto *label = dynamic_cast<qel::XLabel *>(w);
            if (label && label->text().contains(QLatin1String("does not read")))
                status << label->text();
        }
    });
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(bothRed);
    EXPECT_TRUE(firstFocused);
    // A single label holds both messages, one per line, in form order, each quoting the text that
    // was typed.
    EXPECT_EQ(status, QStringList{"'Width in pixels' does not read: wide\n'Weights' does not read: 1,heavy"});
}
