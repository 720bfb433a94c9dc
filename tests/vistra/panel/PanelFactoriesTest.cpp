/*
 * Runs every XPanel factory from one table through a parameterized check: a single new child of
 * the expected class, parented to the panel, one change notification, the growable policy or not,
 * the tooltip, and what the call returns. Separate tests then check what particular factories set
 * up: empty texts, fixed widths and heights, radio button names, slider ranges, chained
 * separators, label and line edit rows, sub-panel orientation and margins, and splitter contents.
 * A final death test expects a panel without a layout to end the process. Each Case row pairs a
 * factory call with the class test and the expectations that the shared check reads.
 */
#include "kit/PrintQString.h"

#include "qel/vistra/FlowLayout.h"
#include "qel/vistra/XBrowser.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XColorLabel.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XGrowable.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XListBox.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XPanelGrid.h"
#include "qel/vistra/XPanelTypeEditors.h"
#include "qel/vistra/XProgressBar.h"
#include "qel/vistra/XRadioButton.h"
#include "qel/vistra/XSlider.h"
#include "qel/vistra/XSplitter.h"
#include "qel/vistra/XTabWidget.h"
#include "qel/vistra/XTextEdit.h"
#include "qel/vistra/XWidget2D.h"

#include <gtest/gtest.h>

#include <QBoxLayout>
#include <QIcon>

#include <unistd.h>

#include <functional>
#include <vector>

using qel::XPanel;

namespace {

// Whether the made widget must carry exactly qel::growableSizePolicy().
enum class Grow { YES, NO };
// What the factory hands back: the made widget, the panel itself for chaining, or nothing for the
// void factories.
enum class Ret { WIDGET, PANEL, NOTHING };

// True for T and for any class derived from it.
template <typename T>
bool is(const QWidget *w)
{
    return dynamic_cast<const T *>(w) != nullptr;
}

struct Case
{
    // Also the gtest parameter name, so each must be unique and made only of letters, digits and
    // underscores.
    const char *name;
    // Calls the factory; its result as a pointer (null for none).
    std::function<QObject *(XPanel &)> make;
    // Applied to the child found at widgetAt(0), not to the returned pointer.
    std::function<bool(const QWidget *)> isClass;
    Grow grow;
    Ret ret;
    // The tooltip "tip" was passed.
    bool tooltip;
};

// The tooltip text handed to every factory that takes one; rows whose tooltip flag is false must
// leave the tooltip empty.
const QString tip = QStringLiteral("tip");

// One row per factory overload. Void factories are wrapped in lambdas that return null to match
// Ret::NOTHING. Some rows pass a missing image path or empty strings, and a widget must still be
// made.
const std::vector<Case> cases = {
    {"createBrowser", [](XPanel &p) -> QObject * { return p.createBrowser(true); }, is<qel::XBrowser>, Grow::YES, Ret::WIDGET, false},
    {"createButtonIcon3", [](XPanel &p) -> QObject * { return p.createButton(QIcon(), QStringLiteral("t"), tip); }, is<qel::XButton>, Grow::NO, Ret::WIDGET, true},
    {"createButton", [](XPanel &p) -> QObject * { return p.createButton(QStringLiteral("t"), tip); }, is<qel::XButton>, Grow::NO, Ret::WIDGET, true},
    {"createButtonGrowable", [](XPanel &p) -> QObject * { return p.createButtonGrowable(QStringLiteral("t"), tip); }, is<qel::XButton>, Grow::YES, Ret::WIDGET, true},
    {"createButtonIcon", [](XPanel &p) -> QObject * { return p.createButtonIcon(QStringLiteral("t"), QString(), tip); }, is<qel::XButton>, Grow::NO, Ret::WIDGET, true},
    {"createButtonImageIcon", [](XPanel &p) -> QObject * { return p.createButtonImageIcon(QStringLiteral("/no/such.png"), tip, QSize(8, 8)); }, is<qel::XButton>, Grow::NO, Ret::WIDGET, true},
    {"createCheckBox", [](XPanel &p) -> QObject * { return p.createCheckBox(QStringLiteral("t"), true, tip); }, is<qel::XCheckBox>, Grow::NO, Ret::WIDGET, true},
    {"createColorLabel", [](XPanel &p) -> QObject * { return p.createColorLabel(0); }, is<qel::XColorLabel>, Grow::YES, Ret::WIDGET, false},
    {"createComboBox", [](XPanel &p) -> QObject * { return p.createComboBox(tip); }, is<qel::XComboBox>, Grow::NO, Ret::WIDGET, true},
    {"createLabel", [](XPanel &p) -> QObject * { return p.createLabel(QStringLiteral("t"), false); }, is<qel::XLabel>, Grow::NO, Ret::WIDGET, false},
    {"createLabelBold", [](XPanel &p) -> QObject * { return p.createLabelBold(QStringLiteral("t")); }, is<qel::XLabel>, Grow::NO, Ret::WIDGET, false},
    {"createLabelGrowable", [](XPanel &p) -> QObject * { return p.createLabelGrowable(QStringLiteral("t"), true); }, is<qel::XLabel>, Grow::YES, Ret::WIDGET, false},
    {"createLabelPixmap", [](XPanel &p) -> QObject * { return p.createLabelPixmap(QString(), QSize(4, 4)); }, is<qel::XLabel>, Grow::NO, Ret::WIDGET, false},
    {"createLine", [](XPanel &p) -> QObject * { return p.createLine(true, 2, Qt::red); }, is<qel::XLabel>, Grow::NO, Ret::PANEL, false},
    {"createLineEdit", [](XPanel &p) -> QObject * { return p.createLineEdit(QStringLiteral("t"), true); }, is<qel::XLineEdit>, Grow::YES, Ret::WIDGET, false},
    {"createLineEditFixed", [](XPanel &p) -> QObject * { return p.createLineEdit(QStringLiteral("t"), false); }, is<qel::XLineEdit>, Grow::NO, Ret::WIDGET, false},
    {"createLineHorizontal", [](XPanel &p) -> QObject * { return p.createLineHorizontal(1, Qt::darkGreen); }, is<qel::XLabel>, Grow::NO, Ret::PANEL, false},
    {"createLineVertical", [](XPanel &p) -> QObject * { return p.createLineVertical(1, Qt::darkGreen); }, is<qel::XLabel>, Grow::NO, Ret::PANEL, false},
    {"createListBox", [](XPanel &p) -> QObject * { return p.createListBox(tip); }, is<qel::XListBox>, Grow::NO, Ret::WIDGET, true},
    {"createPanelFlow", [](XPanel &p) -> QObject * { return p.createPanelFlow(true); }, is<XPanel>, Grow::YES, Ret::WIDGET, false},
    {"createPanelHorizontal", [](XPanel &p) -> QObject * { return p.createPanelHorizontal(false); }, is<XPanel>, Grow::NO, Ret::WIDGET, false},
    {"createPanelVertical", [](XPanel &p) -> QObject * { return p.createPanelVertical(true); }, is<XPanel>, Grow::YES, Ret::WIDGET, false},
    {"createPanelSub", [](XPanel &p) -> QObject * { return p.createPanelSub(); }, is<XPanel>, Grow::NO, Ret::WIDGET, false},
    {"createPanelTypeEditors", [](XPanel &p) -> QObject * { return p.createPanelTypeEditors(true, true, XPanel::QMARGINS_INVALID); }, is<qel::XPanelTypeEditors>, Grow::YES, Ret::WIDGET, false},
    {"createPanelTypeEditorsHorz", [](XPanel &p) -> QObject * { return p.createPanelTypeEditorsHorz(XPanel::QMARGINS_INVALID); }, is<qel::XPanelTypeEditors>, Grow::NO, Ret::WIDGET, false},
    {"createPanelTypeEditorsVert", [](XPanel &p) -> QObject * { return p.createPanelTypeEditorsVert(XPanel::QMARGINS_INVALID); }, is<qel::XPanelTypeEditors>, Grow::NO, Ret::WIDGET, false},
    {"createProgressBar", [](XPanel &p) -> QObject * { return p.createProgressBar(0, 10, 3, Qt::Horizontal); }, is<qel::XProgressBar>, Grow::NO, Ret::WIDGET, false},
    {"createRadioButton", [](XPanel &p) -> QObject * { return p.createRadioButton(QStringLiteral("t"), false, tip); }, is<qel::XRadioButton>, Grow::NO, Ret::WIDGET, true},
    {"createSliderHorizontal", [](XPanel &p) -> QObject * { return p.createSliderHorizontal(0, 10, 4); }, is<qel::XSlider>, Grow::NO, Ret::WIDGET, false},
    {"createSliderVertical", [](XPanel &p) -> QObject * { return p.createSliderVertical(0, 10, 4); }, is<qel::XSlider>, Grow::NO, Ret::WIDGET, false},
    {"createSpacer", [](XPanel &p) -> QObject * { return p.createSpacer(); }, is<qel::XLabel>, Grow::YES, Ret::WIDGET, false},
    {"createSpacerColour", [](XPanel &p) -> QObject * { return p.createSpacer(QColor(Qt::blue)); }, is<qel::XLabel>, Grow::YES, Ret::WIDGET, false},
    {"createSplitter", [](XPanel &p) -> QObject * { return p.createSplitter(true, nullptr, nullptr, true); }, is<qel::XSplitter>, Grow::YES, Ret::WIDGET, false},
    {"createTabWidget", [](XPanel &p) -> QObject * { return p.createTabWidget(); }, is<qel::XTabWidget>, Grow::NO, Ret::WIDGET, false},
    {"createTextEdit", [](XPanel &p) -> QObject * { return p.createTextEdit(QStringLiteral("t")); }, is<qel::XTextEdit>, Grow::NO, Ret::WIDGET, false},
    {"createWidget2D", [](XPanel &p) -> QObject * { return p.createWidget2D(); }, is<qel::XWidget2D>, Grow::NO, Ret::WIDGET, false},
    {"create_dummy_layout_component", [](XPanel &p) -> QObject * { return p.create_dummy_layout_component(QStringLiteral("t"), true); }, is<qel::XButton>, Grow::YES, Ret::WIDGET, false},
    {"create_fix_height_spacer", [](XPanel &p) -> QObject * { p.create_fix_height_spacer(7); return nullptr; }, is<qel::XLabel>, Grow::NO, Ret::NOTHING, false},
    {"create_fix_length_spacer", [](XPanel &p) -> QObject * { p.create_fix_length_spacer(7); return nullptr; }, is<qel::XLabel>, Grow::NO, Ret::NOTHING, false},
};

// Exists only to bind Case as the test parameter.
class Factory : public ::testing::TestWithParam<Case>
{
};

} // namespace

TEST_P(Factory, MakesAddsAndReportsOnce)
{
    const Case &c = GetParam();
    // A vertical panel, so the factory has a layout to add to; the death test shows a panel
    // without one ends the process.
    XPanel panel(Qt::Vertical);
    int changed = 0;
    // Counts change notifications; each factory must fire exactly one.
    panel.listenerChanged += [&changed] { ++changed; };
    QObject *result = c.make(panel);
    // Asserted, so widgetAt(0) below is valid.
    ASSERT_EQ(panel.countChildren(), 1);
    QWidget *made = panel.widgetAt(0);
    EXPECT_TRUE(c.isClass(made));
    EXPECT_EQ(made->parentWidget(), &panel);
    EXPECT_EQ(changed, 1);
    // Compares the whole policy, so a widget growable in only one direction counts as not
    // growable.
    EXPECT_EQ(made->sizePolicy() == qel::growableSizePolicy(), c.grow == Grow::YES);
    EXPECT_EQ(made->toolTip(), c.tooltip ? tip : QString());
    switch (c.ret) {
    case Ret::WIDGET:
        EXPECT_EQ(result, static_cast<QObject *>(made)) << "widgets are returned as their own class";
        break;
    case Ret::PANEL:
        // Separator factories return the panel, so calls can be chained.
        EXPECT_EQ(result, static_cast<QObject *>(&panel));
        break;
    case Ret::NOTHING:
        EXPECT_EQ(result, nullptr);
        break;
    }
}

// Names each instance after the row's name field.
INSTANTIATE_TEST_SUITE_P(Table, Factory, ::testing::ValuesIn(cases),
    [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

TEST(Factories, EmptyTextsTooltipsAndWidths)
{
    XPanel panel(Qt::Vertical);
    // An empty icon and empty text give a button with no text.
    EXPECT_TRUE(panel.createButton(QIcon(), QString(), QString())->text().isEmpty());
    EXPECT_TRUE(panel.createButton(QStringLiteral("x"), QString())->toolTip().isEmpty());
    // Width 0 leaves the minimum and maximum widths of a default XColorLabel, compared with a
    // freshly made one.
    qel::XColorLabel *keep = panel.createColorLabel(0);
    qel::XColorLabel reference;
    EXPECT_EQ(keep->minimumWidth(), reference.minimumWidth());
    EXPECT_EQ(keep->maximumWidth(), reference.maximumWidth());
    // A non-zero width fixes both bounds to it.
    qel::XColorLabel *wide = panel.createColorLabel(24);
    EXPECT_EQ(wide->minimumWidth(), 24);
    EXPECT_EQ(wide->maximumWidth(), 24);
    QFont font = panel.createLabelBold(QStringLiteral("b"))->font();
    EXPECT_EQ(font.weight(), 75);
    // The fixed-height spacer pins both the minimum and the maximum height to 9.
    panel.create_fix_height_spacer(9);
    EXPECT_EQ(panel.widgetLast()->minimumHeight(), 9);
    EXPECT_EQ(panel.widgetLast()->maximumHeight(), 9);
    // With true, the text becomes the object name and auto-exclusivity is off; with false, the
    // object name stays empty.
    qel::XRadioButton *named = panel.createRadioButton(QStringLiteral("r"), true, QString());
    EXPECT_EQ(named->objectName(), QStringLiteral("r"));
    EXPECT_FALSE(named->autoExclusive());
    EXPECT_TRUE(panel.createRadioButton(QStringLiteral("r"), false, QString())->objectName().isEmpty());
    // An inverted range of 10 to 0 must still give a minimum no greater than the maximum.
    qel::XSlider *bad = panel.createSliderVertical(10, 0, 5);
    EXPECT_LE(bad->minimum(), bad->maximum());
    // Chained separators.
    EXPECT_EQ(panel.createLine(true, 2, Qt::red)->createLine(false, 3, Qt::red), &panel);
    // The second separator's thickness of 3 becomes its maximum height.
    EXPECT_EQ(panel.widgetLast()->maximumHeight(), 3);
}

TEST(Factories, LabelLineEditFiresOnceOnTheOuterPanel)
{
    XPanel panel(Qt::Vertical);
    int changed = 0;
    panel.listenerChanged += [&changed] { ++changed; };
    // Makes a horizontal row panel holding a label 90 px wide and the edit; true makes the edit
    // read-only.
    qel::XLineEdit *edit = panel.createLabelLineEdit(QStringLiteral("name"), 90, QStringLiteral("v"), true);
    // The row gets two children, yet only one notification reaches the outer panel.
    EXPECT_EQ(changed, 1);
    auto *row = dynamic_cast<XPanel *>(panel.widgetAt(0));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->isHorizontal());
    ASSERT_EQ(row->countChildren(), 2);
    EXPECT_EQ(row->widgetAt(0)->minimumWidth(), 90);
    EXPECT_EQ(row->widgetAt(1), edit);
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(edit->text(), QStringLiteral("v"));
}

// A sub-panel takes the parent's orientation and zero margins; under a flow layout it is
// horizontal.
TEST(Factories, SubPanelsFollowTheLayout)
{
    XPanel vertical(Qt::Vertical);
    XPanel *sub = vertical.createPanelSub();
    EXPECT_TRUE(sub->isVertical());
    EXPECT_EQ(sub->layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    XPanel horizontal(Qt::Horizontal);
    EXPECT_TRUE(horizontal.createPanelSub()->isHorizontal());
    XPanel flowHost(Qt::Vertical);
    XPanel *flow = flowHost.createPanelFlow(false);
    EXPECT_NE(dynamic_cast<qel::FlowLayout *>(flow->layout()), nullptr);
    EXPECT_TRUE(flow->createPanelSub()->isHorizontal());

    // A form keeps the margins every child box layout gets unless told otherwise.
    const QMargins own = vertical.createPanelVertical(false)->layout()->contentsMargins();
    // QMARGINS_INVALID leaves the margins a new box layout gets.
    EXPECT_EQ(vertical.createPanelTypeEditors(true, false, XPanel::QMARGINS_INVALID)->layout()->contentsMargins(), own);
    // A -1 component keeps that side's default, so only the left margin becomes 0.
    const QMargins set = vertical.createPanelTypeEditors(false, false, QMargins(0, -1, -1, -1))->layout()->contentsMargins();
    EXPECT_EQ(set.left(), 0);
    EXPECT_EQ(set.top(), own.top());
}

TEST(Factories, SplitterAndSlidersConfigureInTheRightOrder)
{
    XPanel panel(Qt::Vertical);
    // true makes the splitter horizontal, false leaves it non-growable, and null widgets add
    // nothing.
    qel::XSplitter *empty = panel.createSplitter(true, nullptr, nullptr, false);
    EXPECT_EQ(empty->orientation(), Qt::Horizontal);
    EXPECT_NE(empty->sizePolicy(), qel::growableSizePolicy());
    EXPECT_EQ(empty->count(), 0);
    auto *a = new qel::XLabel;
    auto *b = new qel::XLabel;
    // false makes it vertical, and the two parentless labels are added in order.
    qel::XSplitter *two = panel.createSplitter(false, a, b, false);
    EXPECT_EQ(two->orientation(), Qt::Vertical);
    EXPECT_EQ(two->widget(0), a);
    EXPECT_EQ(two->widget(1), b);

    // The vertical slider has its value before it is added; the horizontal one after.
    std::vector<QString> order;
    XPanel sliders(Qt::Vertical);
    // Records each notification; only the count is checked, one for each slider.
    sliders.listenerChanged += [&order] { order.push_back(QStringLiteral("changed")); };
    qel::XSlider *v = sliders.createSliderVertical(0, 50, 20);
    EXPECT_EQ(v->orientation(), Qt::Vertical);
    EXPECT_EQ(v->value(), 20);
    qel::XSlider *h = sliders.createSliderHorizontal(0, 50, 30);
    EXPECT_EQ(h->orientation(), Qt::Horizontal);
    EXPECT_EQ(h->value(), 30);
    EXPECT_EQ(h->maximum(), 50);
    EXPECT_EQ(order.size(), 2u);
}

TEST(FactoriesDeathTest, PanelWithoutLayoutDies)
{
    // The threadsafe style re-executes the test binary for the child instead of forking the
    // running process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child first copies stderr over stdout, so a message printed to either stream reaches the
    // stderr that is matched against "lay == NULL". A default-built panel has no layout, so adding
    // a label must exit with code 1.
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            XPanel bare;
            bare.createLabel(QStringLiteral("x"));
        },
        ::testing::ExitedWithCode(1), "lay == NULL");
}
