#pragma once

#include "kit/HangGuard.h"
#include "qel/vistra/Preview.h"

#include <QPointer>
#include <QSize>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace kit {

// Initialises the preview and shows its widget as a window of the given size,
// exposed; the caller deletes the window. Fails the test fatally when the
// preview has no widget or the window is not exposed: call it under
// ASSERT_NO_FATAL_FAILURE.
inline void showPreviewWindow(qel::Preview &preview, const QSize &size, QWidget *&window)
{
    preview.ini();
    window = preview.widget_preview();
    ASSERT_NE(window, nullptr);
    window->resize(size);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, kit::kHangGuardMs));
}

// A preview's widget goes with the preview (a widget left behind would paint
// from freed memory), and a preview whose widget its owner destroyed first
// goes quietly.
template <typename PreviewType>
void expectWidgetGoesWithPreview()
{
    QPointer<QWidget> widget;
    {
        PreviewType preview;
        preview.ini();
        widget = preview.widget_preview();
        ASSERT_TRUE(widget);
    }
    EXPECT_FALSE(widget) << "the widget outlived its preview";
    PreviewType preview;
    preview.ini();
    delete preview.widget_preview();
}

} // namespace kit
