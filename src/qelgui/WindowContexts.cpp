// vistra.win.main, vistra.win.test, vistra.win.dialog: the framework's window
// kinds. The main window has a menu bar with the colour menu and every message
// box, and a flow panel of buttons; the test window shows grid, stacked and
// overlay panels; the dialog keeps its bounds in the configuration.
//
//   --open colours|info|warn|yesno|yesnocancel|text   opens that at start (screenshots)

#include "qel/Logger.h"
#include "qel/TestContextAdder.h"
#include "qel/XNode.h"
#include "qel/vistra/FlowLayout.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XBox.h"
#include "qel/vistra/XBoxInput.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XColorMenu.h"
#include "qel/vistra/XDialog.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XMainWindow.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XMenuBar.h"
#include "qel/vistra/XPanelGrid.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XTestWindow.h"
#include "qel/vistra/XTools.h"

#include <QTimer>

#include <functional>
#include <map>

namespace {

using Opener = std::function<void()>;

int winMain(qel::KernelGUI &kernel)
{
    auto *window = new qel::XMainWindow();
    // The window is created without a parent and is freed by deleting it when it closes.
    window->setDeleteOnClose(true);
    window->setTitle(QStringLiteral("vistra.win.main"));
    window->setCloseOnKeyEscape();
    qel::XMainPanel *content = window->createContentPanel(true);
    auto *status = content->add(new qel::XLabel(QStringLiteral("Pick a colour or a box from the menu bar.")));
    status->setSunken();
    status->setMinimumHeight(28);
    // This is the same status-line reporter as in the widget context, shared by the buttons, the
    // colour menu and the box openers.
    const auto say = [status](const QString &text) { status->setString(text); };

    auto *flow = content->add(new qel::XPanel(new qel::FlowLayout(8, 6, 6)), true);
    // i runs from 1 to 12 and is captured by value, so the fifth button writes "button 5 clicked".
    for (int i = 1; i <= 12; ++i) {
        auto *button = flow->add(new qel::XButton(QStringLiteral("Button %1").arg(i)));
        *button += [say, i] { say(QStringLiteral("button %1 clicked").arg(i)); };
    }

    qel::XMenuBar *bar = window->getCreateMenuBar();
    // A default-constructed QColor is invalid, so the menu starts with no valid colour.
    qel::XColorMenu *colours = qel::XColorMenu::createColorMenu(bar, QStringLiteral("&Colours"), QColor());
    // A picked colour is both reported by name and painted as the status label's background.
    colours->listenerColor += [say, status](const QColor &c) {
        say(QStringLiteral("colour ") + c.name());
        qel::XTools::setBackgroundColor(status, c);
    };
    qel::XMenu *boxes = bar->createMenu(QStringLiteral("&Boxes"));
    // Keys are the --open names, so the same lambdas serve the menu actions and the start-up
    // option.
    std::map<QString, Opener> openers = {
        {QStringLiteral("info"),
            [window] {
                qel::XBox::info(window, QStringLiteral("Information"), QStringLiteral("An information box."));
            }},
        {QStringLiteral("warn"),
            [window] { qel::XBox::warn(window, QStringLiteral("Warning"), QStringLiteral("A warning box.")); }},
        {QStringLiteral("yesno"),
            [window, say] {
                // The answer is shown as the raw int XBox returns, with no mapping to names.
                const int answer
                    = qel::XBox::ask_yes_no(window, QStringLiteral("Question"), QStringLiteral("Yes or no?"));
                say(QStringLiteral("ask_yes_no: %1").arg(answer));
            }},
        {QStringLiteral("yesnocancel"),
            [window, say] {
                const int answer = qel::XBox::ask_yes_no_cancel(
                    window, QStringLiteral("Question"), QStringLiteral("Yes, no or cancel?"));
                say(QStringLiteral("ask_yes_no_cancel: %1").arg(answer));
            }},
        {QStringLiteral("text"),
            [window, say] {
                const QString text = qel::XBoxInput::get_text(
                    window, QStringLiteral("Input"), QStringLiteral("pre-filled"), QStringLiteral("Your text:"));
                say(QStringLiteral("get_text: '") + text + QLatin1Char('\''));
            }},
    };
    // Each pair is an opener key and its menu text, where & marks the mnemonic; the array order is
    // the order of the Boxes menu.
    const std::pair<const char *, const char *> entries[] = {{"info", "&Information"}, {"warn", "&Warning"},
        {"yesno", "&Yes / No"}, {"yesnocancel", "Yes / No / &Cancel"}, {"text", "&Text input"}};
    // std::map::operator[] would insert an empty function for an unknown key; each key here is
    // already in the map.
    for (const auto &entry : entries)
        *boxes->createAction(QString::fromLatin1(entry.second)) += openers[QString::fromLatin1(entry.first)];
    // The colours opener is added after the loop, so it never becomes a Boxes entry; it is
    // reachable only through --open and highlights the colour menu in the bar.
    openers[QStringLiteral("colours")] = [bar, colours] { bar->setActiveAction(colours->menuAction()); };

    window->setBounds(100, 100, 560, 170);
    window->show();
    const QString open = kernel.getString(QStringLiteral("open"));
    // count filters out absent or misspelt names, so an unknown --open value opens nothing.
    if (openers.count(open))
        QTimer::singleShot(300, window, openers[open]);
    return kernel.exec();
}

// This adds a vertical panel with a bold heading to parent and returns the panel for the caller to
// fill.
qel::XPanel *titled(qel::XPanel *parent, const QString &title)
{
    auto *box = parent->add(new qel::XPanel(Qt::Vertical), true);
    box->add(new qel::XLabel(title))->setFontBold();
    return box;
}

// The label is returned without a parent; the caller's add or addWidget places it.
qel::XLabel *tile(const QString &text, const QColor &colour)
{
    auto *label = new qel::XLabel(text);
    label->setAlignment(Qt::AlignCenter);
    // Dark text on the light tiles in either style.
    label->setStyleSheet(QStringLiteral(".QLabel{background-color:%1;color:black;}").arg(colour.name()));
    label->setMinimumSize(60, 30);
    return label;
}

int winTest(qel::KernelGUI &kernel)
{
    auto *window = new qel::XTestWindow(kernel);
    window->setDeleteOnClose(true);
    window->setTestTitleArgument(QStringLiteral("- grid, stacked and overlay panels"));
    qel::XMainPanel *content = window->createContentPanel(false);

    qel::XPanel *gridBox = titled(content, QStringLiteral("Grid"));
    auto *grid = gridBox->add(new qel::XPanelGrid(false), true);
    const QColor tiles[]
        = {QColor(0xe5, 0x73, 0x73), QColor(0x81, 0xc7, 0x84), QColor(0x64, 0xb5, 0xf6), QColor(0xff, 0xd5, 0x4f)};
    // The row is i / 2 and the column is i % 2, so i = 3 gives "cell 1,1" in row 1, column 1.
    for (int i = 0; i < 4; ++i)
        grid->addWidget(tile(QStringLiteral("cell %1,%2").arg(i / 2).arg(i % 2), tiles[i]), i / 2, i % 2, true);

    qel::XPanel *stackBox = titled(content, QStringLiteral("Stacked pages"));
    auto *pages = stackBox->add(new qel::XPanelStacked(false), true);
    // The three pages reuse the first three tile colours.
    for (int i = 0; i < 3; ++i)
        pages->add(tile(QStringLiteral("page %1").arg(i + 1), tiles[i]), true);
    auto *next = stackBox->add(new qel::XButton(QStringLiteral("Next page")));
    *next += [pages] {
        // The current index advances modulo the page count: with 3 pages, index 2 wraps to 0.
        const int index = pages->indexOfWidget(pages->currentWidget());
        pages->setCurrentIndex((index + 1) % pages->countChildren());
    };

    qel::XPanel *overlayBox = titled(content, QStringLiteral("Overlay"));
    auto *overlay = overlayBox->add(new qel::XPanelStacked(true), true);
    overlay->setMinimumSize(200, 160);
    // The untitled grey tile is added first as the overlay's background; the three tiles after it
    // are placed by alignment and offset.
    overlay->add(tile(QString(), QColor(0x90, 0xa4, 0xae)), true);
    overlay->addWidget(tile(QStringLiteral("top left"), tiles[0]), Qt::AlignLeft | Qt::AlignTop, QPoint(5, 5));
    // The offsets have opposite signs for opposite corners: (5, 5) with top-left and (-5, -5) with
    // bottom-right.
    overlay->addWidget(
        tile(QStringLiteral("bottom right"), tiles[2]), Qt::AlignRight | Qt::AlignBottom, QPoint(-5, -5));
    overlay->addWidget(tile(QStringLiteral("centre"), tiles[3]), Qt::AlignCenter, QPoint(0, 0));

    window->setBounds(120, 120, 720, 300);
    window->show();
    return kernel.exec();
}

// The dialog lives on the stack and runs modally, so this context ends when the dialog closes, not
// through the kernel's event loop.
int winDialog(qel::KernelGUI &kernel)
{
    // The node is fetched or created under the test configuration and passed to the dialog as its
    // window node.
    qel::XNode *node = kernel.getCreateNodeTest()->getCreateNode(QStringLiteral("Dialog"), QStringLiteral("demo"));
    qel::XDialog dialog;
    dialog.setNodeWin(node);
    dialog.setTitle(QStringLiteral("vistra.win.dialog"));
    qel::XMainPanel *content = dialog.createContentPanel(true);
    content->setMargins(12, 12, 12, 12);
    content->add(new qel::XLabel(QStringLiteral("Move or resize this dialog, then close it:\n"
                                                "it opens at the same place next time.")));
    // The stored bounds are read once, when the dialog is built, so the label shows what an
    // earlier run left, or "(none)".
    auto *where = content->add(new qel::XLabel(
        QStringLiteral("stored bounds: ") + node->getString(QStringLiteral("bounds"), QStringLiteral("(none)"))));
    where->setSunken();
    auto *row = content->add(new qel::XPanel(Qt::Horizontal));
    // The expanding spacer pushes OK and Cancel to the right edge.
    row->layout()->addItem(new QSpacerItem(10, 10, QSizePolicy::Expanding));
    auto *ok = row->add(new qel::XButton(QStringLiteral("OK")));
    *ok += [&dialog] { dialog.accept(); };
    auto *cancel = row->add(new qel::XButton(QStringLiteral("Cancel")));
    *cancel += [&dialog] { dialog.reject(); };
    // This logs the "bounds" value again once the dialog has closed.
    dialog.listenerClosed +=
        [node] { qel::logInfo("vistra.win.dialog, bounds $", node->getString(QStringLiteral("bounds"))); };
    dialog.setBounds(200, 200, 420, 160);
    const int result = dialog.exec();
    qel::logInfo("vistra.win.dialog, result $", result);
    // The context returns 0 whatever the dialog's result; the result is only logged.
    return 0;
}

// Three namespace-scope constants register the three window contexts during static initialization.
const qel::TestGuiContextAdder mainContext(winMain, QStringLiteral("vistra.win.main"),
    QStringLiteral("a main window: menu bar with the colour menu and every box; a flow panel of twelve buttons"));
const qel::TestGuiContextAdder testContext(winTest, QStringLiteral("vistra.win.test"),
    QStringLiteral("a test window with its standard set-up: grid, stacked and overlay panels"));
const qel::TestGuiContextAdder dialogContext(winDialog, QStringLiteral("vistra.win.dialog"),
    QStringLiteral("a modal dialog that keeps its bounds in the configuration"));

} // namespace
