// vistra.factories: one window built only by the panels' factory calls, each
// factory used once.

#include "DemoIcons.h"
#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XBrowser.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XListBox.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XPanelTypeEditors.h"
#include "qel/vistra/XTabWidget.h"
#include "qel/vistra/XTextEdit.h"

#include <QIcon>

namespace {

int factories(qel::KernelGUI &kernel)
{
    // Each create call adds its widget to the panel it is called on, so the order of calls is the
    // order on screen. The left and right columns and the narrow third column sit side by side in
    // this horizontal root.
    auto *root = new qel::XPanel(Qt::Horizontal);
    root->setAttribute(Qt::WA_DeleteOnClose);
    root->setWindowTitle(QStringLiteral("vistra.factories"));

    qel::XPanel *left = root->createPanelVertical(true);
    left->createLabelBold(QStringLiteral("Buttons and choices"));
    qel::XPanel *buttons = left->createPanelFlow(false);
    buttons->createButton(QStringLiteral("Button"), QStringLiteral("plain button"));
    // iconPath is evaluated here, once, so each icon comes from the set matching the style in
    // force when the window is built.
    buttons->createButton(QIcon(qeldemo::iconPath("ok-apply.png")), QStringLiteral("Icon"), QString());
    buttons->createButtonIcon(QStringLiteral("Copy"), qeldemo::iconPath("clipboard.png"));
    buttons->createButtonImageIcon(qeldemo::iconPath("ok-apply.png"), QStringLiteral("image"), QSize(20, 20));
    buttons->create_dummy_layout_component(QStringLiteral("Dummy"), false);
    left->createButtonGrowable(QStringLiteral("Growable button"));
    qel::XPanel *checks = left->createPanelSub();
    checks->createCheckBox(QStringLiteral("check box"), true);
    checks->createRadioButton(QStringLiteral("radio one"), true);
    checks->createRadioButton(QStringLiteral("radio two"));
    // The combo box is filled through set_args: NOT_GROWABLE, false, and the two entries first and
    // second.
    left->createComboBox(QStringLiteral("a combo box"))->set_args(qel::NOT_GROWABLE, false,
        {QStringLiteral("first"), QStringLiteral("second")});
    left->createLine(false, 2, QColor(Qt::darkGreen));
    left->createLabel(QStringLiteral("Labels"));
    qel::XPanel *labels = left->createPanelHorizontal(false);
    labels->createLabelPixmap(qeldemo::iconPath("ok-apply.png"), QSize(20, 20));
    labels->createColorLabel(24);
    labels->createLineVertical(2, Qt::gray);
    labels->createLabelGrowable(QStringLiteral("growable label"));
    labels->create_fix_length_spacer(10);
    left->createLabelLineEdit(QStringLiteral("Name"), 80, QStringLiteral("read-only line"), true);
    left->createLineEdit(QStringLiteral("line edit"), false);
    left->createLineHorizontal(1, Qt::darkGreen);
    left->createProgressBar(0, 100, 40, Qt::Horizontal);
    left->createSliderHorizontal(0, 100, 70);
    left->create_fix_height_spacer(6);
    // The vertical editor form starts with no fields. The label is added into the returned form so
    // that it shows something.
    left->createPanelTypeEditorsVert(qel::XPanel::QMARGINS_INVALID)->createLabel(QStringLiteral("(empty editor form)"));
    left->createPanelTypeEditorsHorz(QMargins(0, 0, 0, 0));
    left->createPanelTypeEditors(true, false, qel::XPanel::QMARGINS_INVALID);
    left->createSpacer();

    qel::XPanel *right = root->createPanelVertical(true);
    qel::XTabWidget *tabs = right->createTabWidget();
    // The tab pages are built as separate panels and then handed to addTab. One page holds a list
    // box with three items, the other a 2D widget.
    auto *list = new qel::XPanel(Qt::Vertical);
    qel::XListBox *box = list->createListBox(QStringLiteral("a list box"));
    box->addItems({QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")});
    tabs->addTab(list, QStringLiteral("List"));
    auto *drawing = new qel::XPanel(Qt::Vertical);
    drawing->createWidget2D();
    tabs->addTab(drawing, QStringLiteral("2D"));
    // Both sides of the splitter are text edits made here and passed in. Only the pair shows which
    // side is which.
    right->createSplitter(true, new qel::XTextEdit(QStringLiteral("left of the splitter")),
        new qel::XTextEdit(QStringLiteral("right of the splitter")), true);
    right->createTextEdit(QStringLiteral("a text edit"));
    right->createBrowser(true)->setHtml(QStringLiteral("<h3>Browser</h3><p>made by <b>createBrowser</b></p>"));
    // createSpacer returns the spacer widget, so its height can be capped at 6 pixels, which
    // leaves a thin grey strip.
    right->createSpacer(QColor(Qt::lightGray))->setMaximumHeight(6);

    // A third column holds the vertical slider, at 30 of 0 to 100, and a vertical line.
    qel::XPanel *column = root->createPanelVertical(false);
    column->createSliderVertical(0, 100, 30);
    column->createLine(true, 2, QColor(Qt::darkGreen));

    root->resize(900, 640);
    root->show();
    return kernel.exec();
}

// Registers the function under the name vistra.factories when static objects are initialised.
const qel::TestGuiContextAdder factoriesContext(factories, QStringLiteral("vistra.factories"),
    QStringLiteral("a window made only by factory calls, every factory once"));

} // namespace
