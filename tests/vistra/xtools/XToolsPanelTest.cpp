#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

using qel::XPanel;
using qel::XTools;

namespace {

// Switches the dark style on for its lifetime.
struct DarkStyle
{
    DarkStyle()
    {
        qputenv("QELSTYLE", "dark");
        qel::KernelGUI::kernelGui()->setupQelStyle();
    }
    ~DarkStyle()
    {
        qunsetenv("QELSTYLE");
        qel::KernelGUI::kernelGui()->setupQelStyle();
        qApp->setStyleSheet(QString());
    }
};

// A panel, a label in it and a nested panel with a label of its own.
struct Tree
{
    XPanel panel{Qt::Vertical};
    QLabel *outer = panel.add(new QLabel(QStringLiteral("outer")));
    XPanel *inner = panel.add(new XPanel(Qt::Horizontal));
    QLabel *deep = inner->add(new QLabel(QStringLiteral("deep")));
    Tree() { panel.setFont(QFont(QStringLiteral("DejaVu Sans"), 13)); }
};

TEST(XToolsPanel, RecursiveFontReachesEveryWidgetBelowAPanel)
{
    Tree tree;
    EXPECT_TRUE(XTools::isPanel(&tree.panel));
    EXPECT_TRUE(XTools::isPanel(tree.inner));
    EXPECT_FALSE(XTools::isPanel(tree.outer));
    EXPECT_FALSE(XTools::isPanel(nullptr));

    XTools::setFontWeightBold(&tree.panel, true);
    for (QWidget *widget : {static_cast<QWidget *>(&tree.panel), static_cast<QWidget *>(tree.outer),
             static_cast<QWidget *>(tree.inner), static_cast<QWidget *>(tree.deep)}) {
        EXPECT_EQ(widget->font().weight(), QFont::Bold) << widget->metaObject()->className();
        EXPECT_EQ(widget->font().family(), "DejaVu Sans");
        EXPECT_EQ(widget->font().pointSize(), 13);
        EXPECT_TRUE(widget->testAttribute(Qt::WA_SetFont)) << widget->metaObject()->className();
    }
}

TEST(XToolsPanel, NotRecursiveChangesThePanelAlone)
{
    Tree tree;
    XTools::setFontSize(&tree.panel, 17, false);
    EXPECT_EQ(tree.panel.font().pointSize(), 17);
    EXPECT_FALSE(tree.outer->testAttribute(Qt::WA_SetFont));
    EXPECT_FALSE(tree.deep->testAttribute(Qt::WA_SetFont));
    // Starting below the top: only that panel's part of the tree.
    XTools::setFontItalic(tree.inner, true);
    EXPECT_TRUE(tree.deep->font().italic());
    EXPECT_FALSE(tree.outer->testAttribute(Qt::WA_SetFont));
}

TEST(XToolsPanel, BackgroundOfAPanel)
{
    XPanel panel(Qt::Vertical);
    EXPECT_EQ(panel.setBackground(QColor(Qt::red)), &panel);
    EXPECT_EQ(XTools::get_first_QType_from_XType(&panel), "QFrame");
    EXPECT_EQ(panel.styleSheet(), ".QFrame{background-color:#ff0000;}");
    panel.resize(40, 30);
    panel.ensurePolished();
    EXPECT_EQ(panel.grab().toImage().pixelColor(20, 15), QColor(Qt::red));
    EXPECT_EQ(panel.background(), QColor(Qt::red));
}

TEST(XToolsPanel, SunkenOnlyInTheLightStyle)
{
    XPanel light(Qt::Vertical);
    light.setSunken();
    EXPECT_EQ(light.frameStyle(), 50);
    DarkStyle dark;
    XPanel darkPanel(Qt::Vertical);
    const int before = darkPanel.frameStyle();
    darkPanel.setSunken();
    EXPECT_EQ(darkPanel.frameStyle(), before);
}

TEST(XToolsPanel, FlashAndFlickerReturnToThePanelBackground)
{
    XPanel panel(Qt::Vertical);
    panel.set_col_flash(QColor(Qt::yellow));
    panel.flash_alert(30);
    EXPECT_EQ(panel.styleSheet(), ".QFrame{background-color:#ffff00;}");
    EXPECT_TRUE(QTest::qWaitFor(
        [&]() { return panel.styleSheet() == ".QFrame{background-color:#efefef;}"; }, kit::kHangGuardMs));

    panel.flickerBackround(QColor(Qt::red), 30);
    EXPECT_EQ(panel.styleSheet(), ".QFrame{background-color:#ff0000;}");
    {
        // The colour to return to is the one of the style in force at the start.
        DarkStyle dark;
        EXPECT_TRUE(QTest::qWaitFor(
            [&]() { return panel.styleSheet() == ".QFrame{background-color:#efefef;}"; }, kit::kHangGuardMs));
        panel.flickerBackround(QColor(Qt::blue), 20);
        panel.flash_alert(20);
    }
    EXPECT_TRUE(QTest::qWaitFor(
        [&]() { return panel.styleSheet() == ".QFrame{background-color:#2d3339;}"; }, kit::kHangGuardMs));
}

// The restores a deleted panel's flicker and flash left behind come due and
// touch nothing: one that reached the panel would touch freed memory, which
// AddressSanitizer (the suite's build) reports; the flash's guard, had it
// passed on the gone panel, would log its null widget.
TEST(XToolsPanel, FlickerOfAPanelDeletedMeanwhileTouchesNoFreedMemory)
{
    kit::LogCapture log;
    auto *panel = new XPanel(Qt::Vertical);
    panel->flickerBackround(QColor(Qt::red), 20);
    panel->flash_alert(20);
    delete panel;
    // A living panel's flicker of the same length, started later, ends after
    // the deleted one's were due: by then they have run or were dropped.
    XPanel kept(Qt::Vertical);
    kept.flickerBackround(QColor(Qt::red), 20);
    kept.flash_alert(20);
    EXPECT_TRUE(QTest::qWaitFor(
        [&]() { return kept.styleSheet() == ".QFrame{background-color:#efefef;}"; }, kit::kHangGuardMs));
    EXPECT_TRUE(log.texts(qel::LOG_LEVEL_ERROR | qel::LOG_LEVEL_WARNING).isEmpty())
        << log.texts().join(QLatin1Char('\n')).toStdString();
}

TEST(XToolsPanel, SyntheticClicksReachAPanelsListeners)
{
    XPanel panel(Qt::Vertical);
    panel.resize(120, 80);
    panel.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, kit::kHangGuardMs));
    int presses = 0;
    int releases = 0;
    panel.listenerMousePress += [&](const qel::XMouseEvent &) { ++presses; };
    panel.listenerMouseRelease += [&](const qel::XMouseEvent &) { ++releases; };
    XTools::simulateMouseClickLeft(&panel, QPoint(10, 10));
    XTools::sendMousePress(&panel, QPoint(), Qt::LeftButton);
    XTools::sendMouseRelease(&panel, QPoint(), Qt::LeftButton);
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(releases, 2);
}

} // namespace
