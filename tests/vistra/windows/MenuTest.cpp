/*
 * Tests for menus, the colour menu, its entries and the message and input boxes. Blocking calls
 * are driven by first arming whenPopup or whenModal with what to do to the popup or box, then
 * making the call that shows it. The menu tests check which object owns each created action or
 * submenu, that a context menu built and destroyed for each opening leaves the window's children
 * and actions as they were, and what exec returns for Escape or Return. The colour-menu tests
 * check its seventeen entries and that an entry chosen by a mouse release or the keyboard reaches
 * listenerColor exactly once and closes the menu; the box tests check the answer each button or
 * key gives.
 */
#include "vistra/windows/WindowKit.h"

#include "kit/HangGuard.h"
#include "kit/PrintQString.h"
#include "kit/gui/UserInput.h"

#include "qel/vistra/ColorAction.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XBox.h"
#include "qel/vistra/XBoxInput.h"
#include "qel/vistra/XColorMenu.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XMainWindow.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XMenuBar.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <vector>

using qel::XAction;
using qel::XMenu;

namespace {

TEST(XMenu, CreateActionFlags)
{
    // Each row holds the createAction flags and then the state expected on the new action.
    struct Row
    {
        bool checkable, check, enabled;
        std::uint64_t delay;
        bool isCheckable, isChecked, isEnabled;
    };
    // The first row shows that check is ignored when the entry is not checkable; the third that
    // the delay ends up as the action's waitAsync value.
    const Row rows[] = {
        {false, true, true, 0, false, false, true},
        {true, false, false, 0, true, false, false},
        {true, true, true, 200, true, true, true},
    };
    QWidget owner;
    XMenu menu(&owner);
    for (const Row &row : rows) {
        XAction *action = menu.createAction(QStringLiteral("entry"), row.checkable, row.check, row.enabled, row.delay);
        EXPECT_EQ(action->isCheckable(), row.isCheckable);
        EXPECT_EQ(action->isChecked(), row.isChecked);
        EXPECT_EQ(action->isEnabled(), row.isEnabled);
        EXPECT_EQ(action->waitAsync_Milliseconds(), row.delay);
        EXPECT_EQ(action->text(), "entry");
        // Each created action goes to the end of the menu.
        EXPECT_EQ(menu.actions().last(), action);
    }
    XAction *withIcon = menu.createAction(QIcon(QStringLiteral(":/res/icons/ok-apply.png")), QStringLiteral("icon"));
    EXPECT_FALSE(withIcon->icon().isNull());
}

TEST(XMenu, ActionsBelongToTheMenusWidgetWhileTheMenuLives)
{
    QWidget window;
    QPointer<XAction> action;
    {
        XMenu context(&window);
        action = context.createAction(QStringLiteral("entry"), false, false, true, 0);
        // An action of a menu built on a widget is parented to that widget, not to the menu.
        EXPECT_EQ(action->parent(), &window);
        EXPECT_EQ(action->getActionWidgetOwner(), &window);
        XMenu *sub = context.createSubMenu(QStringLiteral("sub"));
        // A submenu is a child of its menu and hangs on the menu's last action.
        EXPECT_EQ(sub->parent(), &context);
        EXPECT_EQ(context.actions().last()->menu(), sub);
    }
    // Still there for the code right after the menu closed, gone with the next event-loop pass.
    EXPECT_FALSE(action.isNull());
    // The action was handed to deferred deletion; flushing those events deletes it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(action.isNull());

    XMenu loose;
    // A menu without a widget parents its actions to itself.
    XAction *orphan = loose.createAction(QStringLiteral("orphan"));
    EXPECT_EQ(orphan->parent(), &loose);

    qel::XMenuBar bar;
    XMenu *file = bar.createMenu(QStringLiteral("File"));
    // A menu-bar menu belongs to the bar and hangs on the bar's last action.
    EXPECT_EQ(file->parent(), &bar);
    EXPECT_EQ(bar.actions().last()->menu(), file);
}

TEST(XMenu, EscapeGivesNull)
{
    QWidget window;
    XMenu menu(&window);
    menu.createAction(QStringLiteral("one"));
    whenPopup([](QWidget *popup) { QTest::keyClick(popup, Qt::Key_Escape); });
    // Escape closes the popup with no action chosen, so exec gives null.
    EXPECT_EQ(menu.exec_at_mouse_Pos(), nullptr);

    XAction *two = menu.createAction(QStringLiteral("two"));
    whenPopup([two](QWidget *popup) {
        // Return on the active entry makes exec return exactly that action.
        static_cast<QMenu *>(popup)->setActiveAction(two), QTest::keyClick(popup, Qt::Key_Return);
    });
    EXPECT_EQ(menu.exec_at_mouse_Pos(), two);
}

// A context menu is built anew for every opening; before, each opening left
// its entries behind as children of the window, with everything they held.
TEST(XMenu, ReopeningAContextMenuLeavesNothingBehind)
{
    QWidget window;
    int hotKey = 0;
    qel::XTools::addHotKey(&window, Qt::Key_F7, [&hotKey] { ++hotKey; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kit::kHangGuardMs));
    // Baseline taken after the hot key is added, so the loop checks only what each opening adds.
    const int children = window.findChildren<QObject *>().size();
    const QList<QAction *> actions = window.actions();
    int chosen = 0;
    for (int i = 1; i <= 3; ++i) {
        {
            XMenu context(&window);
            XAction *entry = context.createAction(QStringLiteral("entry"));
            *entry += [&chosen] { ++chosen; };
            // The static form adds an entry to the submenu, so the submenu's contents must be
            // cleaned up as well.
            XMenu::createAction(context.createSubMenu(QStringLiteral("sub")), QStringLiteral("inner"));
            whenPopup([entry](QWidget *popup) {
                static_cast<QMenu *>(popup)->setActiveAction(entry);
                QTest::keyClick(popup, Qt::Key_Return);
            });
            EXPECT_EQ(context.exec_at_mouse_Pos(), entry);
        }
        // Flushes the deferred deletes left by the closed menu before counting children.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(chosen, i);
        EXPECT_EQ(window.findChildren<QObject *>().size(), children) << "opening " << i;
        EXPECT_EQ(window.actions(), actions);
        // The offscreen platform does not hand the focus back after a popup.
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kit::kHangGuardMs));
        // The hot key must still work after each opening, showing that the menu did not replace or
        // remove it.
        kit::keyToWindow(&window, Qt::Key_F7);
        EXPECT_EQ(hotKey, i);
    }
}

// Collects each colour entry's name from the last label of its row panel; entries that are not
// ColorAction are skipped.
QStringList entryTexts(const QMenu &menu)
{
    QStringList texts;
    for (QAction *action : menu.actions()) {
        auto *entry = dynamic_cast<qel::ColorAction *>(action);
        if (!entry)
            continue;
        const auto labels = entry->rowPanel()->findChildren<qel::XLabel *>();
        texts << labels.last()->text();
    }
    return texts;
}

TEST(XColorMenu, SeventeenColoursAndAClickOnRed)
{
    QWidget window;
    XMenu parentMenu(&window);
    parentMenu.createAction(QStringLiteral("before"));
    // A QPointer, because the menu form is deleted once the event loop runs again.
    QPointer<qel::XColorMenu> colours
        = qel::XColorMenu::createColorMenu(&parentMenu, QStringLiteral("Colour"), QColor(Qt::blue));
    EXPECT_EQ(parentMenu.actions().last()->menu(), colours.data());
    const QStringList texts = entryTexts(*colours);
    ASSERT_EQ(texts.size(), 17);
    EXPECT_EQ(texts.first(), "black");
    EXPECT_EQ(texts[2], "darkGray");
    EXPECT_EQ(texts.last(), "darkYellow");

    std::vector<QColor> chosen;
    colours->listenerColor += [&chosen](const QColor &c) { chosen.push_back(c); };
    // Both menus are popped up so that a choice can be shown to close the whole chain.
    parentMenu.popup(QPoint(10, 10));
    colours->popup(QPoint(200, 10));
    ASSERT_TRUE(parentMenu.isVisible());
    ASSERT_TRUE(colours->isVisible());
    qel::ColorAction *red = nullptr;
    for (QAction *action : colours->actions()) {
        auto *entry = dynamic_cast<qel::ColorAction *>(action);
        if (entry && entry->color() == QColor(Qt::red))
            red = entry;
    }
    ASSERT_NE(red, nullptr);
    // A left-button release on an entry's row panel chooses that entry.
    qel::XTools::sendMouseRelease(red->rowPanel(), QPoint(), Qt::LeftButton);
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], QColor(Qt::red));
    EXPECT_FALSE(colours->isVisible());
    EXPECT_FALSE(parentMenu.isVisible());

    // The menu form is dropped once the event loop runs again.
    EXPECT_TRUE(QTest::qWaitFor([&colours] { return colours.isNull(); }, kit::kHangGuardMs));
}

TEST(XColorMenu, MenuBarFormIsOwnedByTheBar)
{
    QPointer<qel::XColorMenu> colours;
    {
        qel::XMenuBar bar;
        // A null colour is passed; the first entry is still black.
        colours = qel::XColorMenu::createColorMenu(&bar, QStringLiteral("Colour"), QColor());
        EXPECT_EQ(bar.actions().last()->menu(), colours.data());
        std::vector<QColor> chosen;
        colours->listenerColor += [&chosen](const QColor &c) { chosen.push_back(c); };
        auto *black = dynamic_cast<qel::ColorAction *>(colours->actions().first());
        ASSERT_NE(black, nullptr);
        qel::XTools::sendMouseRelease(black->rowPanel(), QPoint(), Qt::LeftButton);
        EXPECT_EQ(chosen, std::vector<QColor>{QColor(Qt::black)});
    }
    // The colour menu was deleted with its bar.
    EXPECT_TRUE(colours.isNull());
}

// The colour menu of a window's menu bar, opened with its mnemonic: an entry
// is chosen once, by the pointer or the keyboard alike, and the menu closes.
// The keyboard's current entry is lit as one under the pointer is.
TEST(XColorMenu, AnEntryIsChosenOnceByThePointerOrTheKeyboard)
{
    // The keys follow Alt+C; with none, the row clicks the entry at index 1, which is white.
    struct Row
    {
        const char *how;
        std::vector<Qt::Key> keys; // after Alt+C; none: a click on the entry
        Qt::GlobalColor chosen;
        // The entry the pointer goes onto after Alt+C, before the keys.
        std::optional<Qt::GlobalColor> pointer = std::nullopt;
    };
    // Alt+C makes the first entry, black, the menu's current one; the
    // pointer's entry becomes the current one instead.
    const Row rows[] = {
        {"click on white", {}, Qt::white},
        {"Down, Return", {Qt::Key_Down, Qt::Key_Return}, Qt::white},
        {"Down, Down, Enter", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Enter}, Qt::darkGray},
        {"Up, Return", {Qt::Key_Up, Qt::Key_Return}, Qt::darkYellow},
        {"pointer on blue, Return", {Qt::Key_Return}, Qt::blue, Qt::blue},
        {"pointer on blue, Down, Return", {Qt::Key_Down, Qt::Key_Return}, Qt::cyan, Qt::blue},
    };
    qel::XMainWindow window;
    // The & makes Alt+C the mnemonic that opens this menu from the bar.
    qel::XColorMenu *colours
        = qel::XColorMenu::createColorMenu(window.getCreateMenuBar(), QStringLiteral("&Colours"), QColor());
    std::vector<QString> chosen;
    colours->listenerColor += [&chosen](const QColor &c) { chosen.push_back(c.name()); };
    window.show();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.how);
        // The offscreen platform does not hand the focus back after a popup.
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kit::kHangGuardMs));
        chosen.clear();
        kit::keyToWindow(&window, Qt::Key_C, Qt::AltModifier);
        ASSERT_TRUE(colours->isVisible());
        // The colour menu must be the popup receiving the keys sent below.
        ASSERT_EQ(QApplication::activePopupWidget(), colours);
        if (row.pointer) {
            QAction *onto = nullptr;
            for (QAction *action : colours->actions()) {
                auto *entry = dynamic_cast<qel::ColorAction *>(action);
                if (entry && entry->color() == QColor(*row.pointer))
                    onto = entry;
            }
            ASSERT_NE(onto, nullptr);
            // From off every window: a pointer already there would not move.
            QCursor::setPos(QPoint(-10, -10));
            // Moving onto the entry's centre makes it the menu's active action, as a real pointer
            // would.
            QTest::mouseMove(colours, colours->actionGeometry(onto).center());
            EXPECT_EQ(colours->activeAction(), onto) << "the pointer's entry is not the menu's current one";
        }
        if (row.keys.empty()) {
            auto *entry = dynamic_cast<qel::ColorAction *>(colours->actions().at(1));
            ASSERT_NE(entry, nullptr);
            qel::XTools::sendMouseRelease(entry->rowPanel(), QPoint(), Qt::LeftButton);
        }
        // Before the last key, which chooses, the lit entries are collected so the highlight can
        // be compared with the entry that key will pick.
        for (std::size_t i = 0; i < row.keys.size(); ++i) {
            if (i + 1 == row.keys.size()) {
                // The entry Return chooses is the one lit, and it alone.
                QStringList lit;
                for (QAction *action : colours->actions()) {
                    auto *entry = dynamic_cast<qel::ColorAction *>(action);
                    // An entry counts as lit when its row style sheet carries light gray.
                    if (entry && entry->rowPanel()->styleSheet().contains(QColor(Qt::lightGray).name()))
                        lit << entry->color().name();
                }
                EXPECT_EQ(lit, QStringList{QColor(row.chosen).name()});
            }
            QTest::keyClick(colours, row.keys[i]);
        }
        // Exactly one choice per row, whatever the path to it.
        EXPECT_EQ(chosen, std::vector<QString>{QColor(row.chosen).name()});
        EXPECT_FALSE(colours->isVisible());
        // No popup is left open for the next row.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    }
}

TEST(XBox, AnswersOfTheBoxes)
{
    // Arms a modal handler that clicks the given button of the box.
    const auto press = [](QMessageBox::StandardButton which) {
        whenModal([which](QWidget *w) { static_cast<QMessageBox *>(w)->button(which)->click(); });
    };
    press(QMessageBox::Yes);
    EXPECT_EQ(qel::XBox::ask_yes_no(nullptr, QStringLiteral("t"), QStringLiteral("q")), qel::XBox::YES);
    press(QMessageBox::No);
    EXPECT_EQ(qel::XBox::ask_yes_no(nullptr, QStringLiteral("t"), QStringLiteral("q")), qel::XBox::NO);
    press(QMessageBox::No);
    EXPECT_EQ(qel::XBox::ask_yes_no_cancel(nullptr, QStringLiteral("t"), QStringLiteral("q")), qel::XBox::NO);
    // Closing the box or pressing Escape gives CANCEL on a yes/no/cancel question.
    whenModal([](QWidget *w) { w->close(); });
    EXPECT_EQ(qel::XBox::ask_yes_no_cancel(nullptr, QStringLiteral("t"), QStringLiteral("q")), qel::XBox::CANCEL);
    whenModal([](QWidget *w) { kit::keyToWindow(w, Qt::Key_Escape); });
    EXPECT_EQ(qel::XBox::ask_yes_no_cancel(nullptr, QStringLiteral("t"), QStringLiteral("q")), qel::XBox::CANCEL);
}

TEST(XBox, ReturnOnADestructiveQuestionAnswersNo)
{
    bool noIsDefault = false;
    whenModal([&noIsDefault](QWidget *w) {
        auto *box = static_cast<QMessageBox *>(w);
        // No must be the box's default button.
        noIsDefault = box->defaultButton() && static_cast<QAbstractButton *>(box->defaultButton()) == box->button(QMessageBox::No);
        // To the box's window, which gives it to the button with the focus.
        kit::keyToWindow(box, Qt::Key_Return);
    });
    // Return sent to the box's window picks the default, so the answer is NO.
    EXPECT_EQ(qel::XBox::ask_yes_no_default_no(nullptr, QStringLiteral("t"), QStringLiteral("q")), qel::XBox::NO);
    EXPECT_TRUE(noIsDefault);
    whenModal([](QWidget *w) { static_cast<QMessageBox *>(w)->button(QMessageBox::Yes)->click(); });
    EXPECT_EQ(qel::XBox::ask_yes_no_default_no(nullptr, QStringLiteral("t"), QStringLiteral("q")), qel::XBox::YES);
}

TEST(XBoxInput, CancelGivesEmptyTextOkGivesTheField)
{
    whenModal([](QWidget *w) { static_cast<QDialog *>(w)->reject(); });
    // Rejecting gives an empty string even though the field was pre-filled.
    EXPECT_EQ(qel::XBoxInput::get_text(QStringLiteral("t"), QStringLiteral("pre-filled"), QStringLiteral("label")), "");
    whenModal([](QWidget *w) {
        static_cast<QInputDialog *>(w)->setTextValue(QStringLiteral("typed"));
        static_cast<QDialog *>(w)->accept();
    });
    // The overload taking a parent returns the field's text on accept.
    EXPECT_EQ(
        qel::XBoxInput::get_text(nullptr, QStringLiteral("t"), QStringLiteral("pre"), QStringLiteral("l")), "typed");
}

} // namespace

namespace {

TEST(ColorAction, RowLightsUpUnderThePointer)
{
    // The row panel holds two labels: the colour swatch and the name.
    qel::ColorAction entry(QStringLiteral("red"), QColor(Qt::red));
    qel::XPanel *row = entry.rowPanel();
    const auto labels = row->findChildren<qel::XLabel *>();
    ASSERT_EQ(labels.size(), 2);
    // The swatch is held at its maximum width and painted with the entry's colour.
    EXPECT_EQ(labels[0]->width(), labels[0]->maximumWidth());
    EXPECT_TRUE(labels[0]->styleSheet().startsWith("background-color:#ff0000;"));
    QEvent enter(QEvent::Enter);
    // Entering the name label lights the whole row light gray.
    QApplication::sendEvent(labels[1], &enter);
    EXPECT_TRUE(row->styleSheet().contains(QColor(Qt::lightGray).name())) << row->styleSheet().toStdString();
    QEvent leave(QEvent::Leave);
    // Leaving the row sets it back to white.
    QApplication::sendEvent(row, &leave);
    EXPECT_TRUE(row->styleSheet().contains(QColor(Qt::white).name())) << row->styleSheet().toStdString();
}

} // namespace
