/*
 * Tests that the spacer label expands and pushes its neighbours to the ends of a row. It also
 * tests that the SVG widget fixes its size only when both sides are given, and that it shows
 * broken, outward-referencing or missing files without hanging. The SVG tests write their files
 * through kit::TempDirTest and pass the paths to set_args along with a size.
 */
#include "kit/HangGuard.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"

#include "qel/vistra/XLabel.h"
#include "qel/vistra/XSpacer.h"
#include "qel/vistra/XSvgWidget.h"

#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QSvgRenderer>
#include <QTest>

TEST(XSpacer, PushesItsNeighboursApart)
{
    qel::XSpacer spacer;
    // Expanding horizontally with stretch 1 lets the spacer take the free width of a row.
    const QSizePolicy p = spacer.sizePolicy();
    EXPECT_EQ(p.horizontalPolicy(), QSizePolicy::Expanding);
    EXPECT_EQ(p.verticalPolicy(), QSizePolicy::MinimumExpanding);
    EXPECT_EQ(p.horizontalStretch(), 1);
    EXPECT_EQ(p.verticalStretch(), 1);
    EXPECT_TRUE(spacer.text().isEmpty());
    EXPECT_TRUE(spacer.toolTip().isEmpty());

    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    auto *left = new qel::XLabel("left");
    auto *right = new qel::XLabel("right");
    layout->addWidget(left);
    layout->addWidget(new qel::XSpacer);
    layout->addWidget(right);
    // In a 600 pixel row the spacer takes the slack, so the left label ends before x 100 and the
    // right one starts after x 500.
    row.resize(600, 40);
    row.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row, kit::kHangGuardMs));
    EXPECT_LT(left->geometry().right(), 100);
    EXPECT_GT(right->geometry().left(), 500);
}

class XSvgWidgetTest : public kit::TempDirTest
{
};

TEST_F(XSvgWidgetTest, FixedSizeOnlyWhenBothSidesAreGiven)
{
    const QString svg = writeFile("box.svg",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"20\"><rect width=\"40\" height=\"20\" "
        "fill=\"green\"/></svg>");
    const struct
    {
        QSize size;
        bool fixed;
    } rows[] = {{QSize(0, 0), false}, {QSize(32, 0), false}, {QSize(-1, 32), false}, {QSize(32, 32), true}};
    for (const auto &r : rows) {
        qel::XSvgWidget w;
        w.set_args(svg, r.size);
        // The renderer loads the valid file in every row, whether or not the size is fixed.
        EXPECT_TRUE(w.renderer()->isValid());
        if (r.fixed) {
            EXPECT_EQ(w.minimumSize(), r.size);
            EXPECT_EQ(w.maximumSize(), r.size);
        } else {
            EXPECT_EQ(w.minimumSize(), QSize(0, 0)) << r.size.width() << "x" << r.size.height();
            EXPECT_EQ(w.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        }
    }
}

TEST_F(XSvgWidgetTest, BrokenOrReachingOutFilesShowNothingHarmful)
{
    const QString broken = writeFile("broken.svg", "<svg><rect width=\"40\"");
    const QString outside = writeFile("outside.svg",
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"20\" "
        "height=\"20\"><image width=\"20\" height=\"20\" xlink:href=\"http://127.0.0.1:9/x.png\"/>"
        "<use xlink:href=\"http://127.0.0.1:9/y.svg#a\"/></svg>");
    // Each file, including one that does not exist, must show and grab without a hang or a crash.
    // The hang guard bounds the wait for exposure.
    for (const QString &file : {broken, outside, path("none.svg")}) {
        qel::XSvgWidget w;
        w.set_args(file, QSize(0, 0));
        w.resize(40, 40);
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w, kit::kHangGuardMs));
        w.grab();
    }
    qel::XSvgWidget w;
    w.set_args(broken, QSize(0, 0));
    // The truncated file leaves the renderer invalid.
    EXPECT_FALSE(w.renderer()->isValid());
}
