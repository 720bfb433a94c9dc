/*
 * Checks one search row of the window, PanelSearch, after setup(i) with a row index from 0 to 2.
 * The index picks the row's label number, colour, layer id and name, and the row keeps a fixed
 * left-to-right order of widgets. Settings pass through a qel::XNode with from_node and to_node.
 * The pattern history is fed through add_to_history and emptied from the pattern box's context
 * menu. The row also shows a content filter and a grouped hit count, and the one test that changes
 * the shared gConfig.flagRegEx puts the saved value back.
 */
#include "config/WinSorvikConfig.h"
#include "win/PanelSearch.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/DarkStyleScope.h"
#include "kit/gui/PopupDriver.h"
#include "kit/gui/UserInput.h"

#include "qel/XNode.h"
#include "qel/find/XContentFilter.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XColorLabel.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTypedComboBox.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QLayout>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using sorvik::PanelSearch;

namespace {

QString firstLabel(const PanelSearch &row)
{
    // Gives an empty text when widget 0 is missing or is not an XLabel, so a wrong layout fails
    // the comparison instead of crashing.
    auto *label = dynamic_cast<qel::XLabel *>(row.widgetAt(0));
    return label ? label->text() : QString();
}

TEST(PanelSearch, ThreeRowsWithTheirLabelsColoursAndLayers)
{
    // Indexed by the setup index: row 0 is green and row 2 is cyan, the colour the settings test
    // later expects row 2 to keep.
    const QColor colours[] = {Qt::green, Qt::yellow, Qt::cyan};
    for (int i = 0; i < 3; ++i) {
        PanelSearch row;
        row.setup(i);
        // The label counts from one while the index counts from zero, so setup(0) gives
        // "Search(1)".
        EXPECT_EQ(firstLabel(row), QStringLiteral("Search(%1)").arg(i + 1));
        EXPECT_EQ(row.color(), colours[i]);
        // Layer ids follow on from 1000, so rows 0, 1 and 2 get 1000, 1001 and 1002.
        EXPECT_EQ(row.layer_id(), 1000u + unsigned(i));
        EXPECT_EQ(row.toString(), QStringLiteral("pan#%1").arg(i));
        EXPECT_EQ(row.labelCount->text(), "0");
        // The scope box holds three entries, and entry 2 is the Sentence scope that
        // set_content_filter selects in a later test.
        EXPECT_EQ(row.comboScope->count(), 3);
        EXPECT_EQ(row.comboScope->itemText(2), "Sentence");
        EXPECT_EQ(row.layout()->contentsMargins(), QMargins(0, 5, 0, 5));
        // Left to right: label, pattern, regex, colour, scope, count, clear, search.
        EXPECT_EQ(row.indexOfWidget(row.comboPattern), 1);
        EXPECT_EQ(row.indexOfWidget(row.btRegEx), 2);
        EXPECT_EQ(row.indexOfWidget(row.labelColor), 3);
        EXPECT_EQ(row.indexOfWidget(row.comboScope), 4);
        EXPECT_EQ(row.indexOfWidget(row.labelCount), 5);
        EXPECT_EQ(row.indexOfWidget(row.btSearch), 7);
        EXPECT_TRUE(row.btRegEx->isCheckable());
        EXPECT_TRUE(row.comboPattern->isEditable());
    }
}

TEST(PanelSearch, RegexButtonFollowsTheConfiguration)
{
    // Only EXPECT checks lie between here and the restore below, so the global flag is always put
    // back for later tests.
    const bool saved = sorvik::gConfig.flagRegEx;
    for (bool on : {false, true}) {
        // The flag is set before the row is built and set up, so each pass sees its own value.
        sorvik::gConfig.flagRegEx = on;
        PanelSearch row;
        row.setup(0);
        EXPECT_EQ(row.btRegEx->isHidden(), !on);
    }
    sorvik::gConfig.flagRegEx = saved;
}

TEST(PanelSearch, SettingsRoundTripAndColourComesBackOpaque)
{
    qel::XNode node;
    // The stored colour carries an alpha byte of 0x80, and the checks below show it read as opaque
    // and written back as 0xFF.
    node.setUInt("color", 0x80102030u);
    // The history lives in a child node "SearchHistory" under the key "pattern", in list order.
    node.getCreateNode("SearchHistory")->set_string_array("pattern", {"alpha", "beta"});
    PanelSearch row;
    row.setup(1);
    row.from_node(&node);
    EXPECT_EQ(row.color(), QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(row.color().alpha(), 255);
    EXPECT_EQ(row.comboPattern->items(), std::vector<QString>({"alpha", "beta"}));

    // New entries go after the loaded ones, so the written list ends with "gamma".
    row.add_to_history("gamma");
    qel::XNode out;
    row.to_node(&out);
    EXPECT_EQ(out.getUInt("color", 0), 0xFF102030u);
    EXPECT_EQ(out.getCreateNode("SearchHistory")->get_string_array("pattern"), QStringList({"alpha", "beta", "gamma"}));

    // A node without colour keeps the row's own.
    qel::XNode bare;
    PanelSearch second;
    second.setup(2);
    // The node has no "color" key, so row 2 keeps the cyan it got from setup(2).
    second.from_node(&bare);
    EXPECT_EQ(second.color(), QColor(Qt::cyan));
}

TEST(PanelSearch, HistoryKeepsOneEntryPerExactText)
{
    PanelSearch row;
    row.setup(0);
    // The text is typed before the history calls, so the last check shows that adding to the
    // history leaves the edit text alone.
    row.comboPattern->setCurrentText("typed");
    row.add_to_history("alpha");
    row.add_to_history("alpha");
    // The repeat of "alpha" and the empty text both leave the count at 1.
    row.add_to_history("");
    EXPECT_EQ(row.comboPattern->count(), 1);
    // Matching is case-sensitive, so "Alpha" becomes a second entry, appended after "alpha".
    row.add_to_history("Alpha");
    EXPECT_EQ(row.comboPattern->items(), std::vector<QString>({"alpha", "Alpha"}));
    EXPECT_EQ(row.comboPattern->currentText(), "typed");
}

TEST(PanelSearch, DeleteHistoryFromThePatternsContextMenu)
{
    PanelSearch row;
    row.setup(0);
    row.add_to_history("alpha");
    row.add_to_history("beta");
    row.comboPattern->setCurrentText("typed");
    row.show();
    // The window must be exposed before a context menu or the Menu key can reach it, and
    // kHangGuardMs bounds the wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&row, kit::kHangGuardMs));

    QStringList texts;
    // Records each menu entry, with separators as "-", and triggers Delete History while the menu
    // is up. A failed ASSERT inside ends only this callback.
    kit::PopupDriver driver([&texts](QMenu &menu) {
        QAction *found = nullptr;
        for (QAction *a : menu.actions()) {
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
            if (a->text() == QLatin1String("Delete History"))
                found = a;
        }
        ASSERT_NE(found, nullptr);
        found->trigger();
    });
    QLineEdit *edit = row.comboPattern->lineEdit();
    const QPoint p(5, 5);
    // A mouse-reason menu event at (5, 5) of the line edit, paired with the matching global point.
    QContextMenuEvent event(QContextMenuEvent::Mouse, p, edit->mapToGlobal(p));
    QCoreApplication::sendEvent(edit, &event);
    // The check comes right after the send, so the menu must have been handled before sendEvent
    // returned.
    ASSERT_TRUE(driver.seen());
    // The Menu key after a click into the field, sent to the window: the
    // same menu, at the text cursor, wherever the pointer is.
    QStringList keyTexts;
    QPoint keyAt;
    {
        // This driver records the entries and the menu's position but triggers nothing. The
        // history is already empty at this point, so the final comparison shows the menu keeps the
        // same entries with an empty history.
        kit::PopupDriver byKey([&keyTexts, &keyAt](QMenu &menu) {
            keyAt = menu.geometry().topLeft();
            for (QAction *a : menu.actions())
                keyTexts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        });
        kit::clickAsUser(edit);
        ASSERT_EQ(QApplication::focusWidget(), row.comboPattern) << "the field's editor hands the focus on to its box";
        // The pointer moves to the row's bottom-right corner, far from the text cursor, so a menu
        // placed at the pointer would fail the position check.
        QCursor::setPos(row.mapToGlobal(QPoint(row.width() - 2, row.height() - 2)));
        // The centre of the cursor rectangle, in the edit's own coordinates, is where the menu's
        // top-left corner must land.
        const QPoint cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        kit::menuKeyToWindow(edit);
        // The key goes through the window rather than straight to the edit, so the test waits for
        // the menu instead of checking at once.
        ASSERT_TRUE(QTest::qWaitFor([&byKey] { return byKey.seen(); }, kit::kHangGuardMs));
        EXPECT_EQ(keyAt, edit->mapToGlobal(cursor));
    }
    // The line edit's own entries come first, the history entry last.
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts.mid(texts.size() - 2), QStringList({"-", "Delete History"}));
    // The single trigger removed both entries.
    EXPECT_EQ(row.comboPattern->count(), 0);
    EXPECT_EQ(row.comboPattern->currentText(), "typed");
    EXPECT_EQ(keyTexts, texts);
}

TEST(PanelSearch, ShowsAContentFilter)
{
    PanelSearch row;
    row.setup(0);
    qel::find::XContentFilter filter;
    // The second argument marks a regular expression: true here checks the regex button, and false
    // in the plain case clears it.
    ASSERT_TRUE(filter.createSymbols("al.ha", true));
    filter.scope = qel::find::XContentFilter::Sentence;
    // The capture is made before the call so that the debug line it logs is caught, and that line
    // quotes filter.toString().
    kit::LogCapture log;
    row.set_content_filter(filter);
    EXPECT_EQ(row.comboPattern->currentText(), "al.ha");
    // The Sentence scope maps to entry 2 of the scope box, and File maps to entry 0.
    EXPECT_EQ(row.comboScope->selected(), 2u);
    EXPECT_TRUE(row.btRegEx->isChecked());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "PanelSearch::set_content_filter, filter '" + filter.toString() + "'"));

    qel::find::XContentFilter plain;
    ASSERT_TRUE(plain.createSymbols("beta", false));
    plain.scope = qel::find::XContentFilter::File;
    row.set_content_filter(plain);
    EXPECT_EQ(row.comboPattern->currentText(), "beta");
    EXPECT_EQ(row.comboScope->selected(), 0u);
    EXPECT_FALSE(row.btRegEx->isChecked());
}

TEST(PanelSearch, HitCountGroupedOnItsGround)
{
    {
        PanelSearch row;
        row.setup(0);
        row.set_hit_count(1234);
        // Digits are grouped in threes with a point, so 1234567 gives "1.234.567".
        EXPECT_EQ(row.labelCount->text(), "1.234");
        row.set_hit_count(1234567);
        EXPECT_EQ(row.labelCount->text(), "1.234.567");
        // Equal minimum and maximum fix the label's width at 100 whatever the count.
        EXPECT_EQ(row.labelCount->minimumWidth(), 100);
        EXPECT_EQ(row.labelCount->maximumWidth(), 100);
        EXPECT_EQ(row.labelCount->alignment(), Qt::AlignRight | Qt::AlignVCenter);
        // Polishing applies the style before the background is read.
        row.labelCount->ensurePolished();
        EXPECT_EQ(qel::XTools::backgroundColor(row.labelCount), QColor(Qt::lightGray));
    }
    // The row below is built inside the dark scope and gets the dark background, while the first
    // block's row was built and destroyed before the scope began.
    kit::DarkStyleScope dark;
    PanelSearch row;
    row.setup(0);
    row.labelCount->ensurePolished();
    EXPECT_EQ(qel::XTools::backgroundColor(row.labelCount), QColor(0x1d, 0x21, 0x25));
}

} // namespace
