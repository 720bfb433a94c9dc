/*
 * Tests drive a DiaHistory editor through its buttons and check the entry list in its
 * ListModelHistory, the selected row and the row colours. A button that opens a box would block
 * the click. So each test first registers a kit::whenModal callback that answers the expected box
 * and closes any other widget, and only then clicks. Each test gets a fresh fixture dialog, and
 * open() must fill it before any click. The last two tests check ListModelHistory by itself: row
 * access outside the model is logged and changes nothing, and row backgrounds follow the view's
 * palette in the light and dark styles.
 */
#include "win/DiaHistory.h"
#include "win/ListModelHistory.h"

#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/ButtonOf.h"
#include "kit/gui/DarkStyleScope.h"
#include "kit/gui/WhenShown.h"
#include "qel/LogMessage.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XListView.h"

#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QTimer>

#include <cstdlib>
#include <memory>

#include <gtest/gtest.h>

using sorvik::DiaHistory;
using sorvik::ListModelHistory;

namespace {

// Three entries with non-ASCII letters. They serve both as setup input and as the expected list
// when an action must change nothing.
const std::vector<QString> kThree{QStringLiteral("Jürgen"), QStringLiteral("Anna"), QStringLiteral("Björn")};

// Answers the next "Edit History" box with `text` (OK), noting its title and preset.
void answerInput(const QString &text, QString *seen)
{
    // Register this before the click that opens the box. Any widget that is not a QInputDialog is
    // closed, so the click still returns.
    kit::whenModal([text, seen](QWidget *w) {
        auto *input = qobject_cast<QInputDialog *>(w);
        if (!input) {
            w->close();
            return;
        }
        *seen = input->windowTitle() + QLatin1Char('|') + input->textValue();
        input->setTextValue(text);
        input->accept();
    });
}

class HistoryEditorTest : public ::testing::Test
{
protected:
    void open(const std::vector<QString> &texts) { dia.setup(texts); }
    void click(const char *tip) { kit::buttonOf(&dia, QString::fromLatin1(tip))->click(); }
    std::vector<QString> texts() const { return dia.model()->texts(); }
    // A value of -1 means no row is selected, which is what the tests expect for an empty list.
    int selected() const { return dia.view()->get_selected_row(); }

    DiaHistory dia;
};

} // namespace

TEST_F(HistoryEditorTest, EmptyHistoryButtonsDoNothing)
{
    open({});
    // Any box would block the click that opened it: a watcher for this test only closes it.
    bool modalShown = false;
    // Polls every 20 ms. A box opened by a click runs its own event loop, so the timeout fires
    // there, records the box and closes it.
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&modalShown]() {
        if (QWidget *w = QApplication::activeModalWidget()) {
            modalShown = true;
            w->close();
        }
    });
    watcher.start(20);
    for (const char *tip : {"Move History Item up", "Move History Item down", "Edit History Item",
             "Delete History Item", "Delete all History Items"})
        click(tip);
    // Drains any pending events before the checks.
    QApplication::processEvents();
    EXPECT_FALSE(modalShown);
    EXPECT_EQ(dia.model()->rowCount(), 0);
    EXPECT_EQ(selected(), -1);
}

TEST_F(HistoryEditorTest, MovesStopAtTheEnds)
{
    open(kThree);
    dia.view()->select_row(0);
    // Up on the first row and down on the last row must both leave the order unchanged.
    click("Move History Item up");
    dia.view()->select_row(2);
    click("Move History Item down");
    EXPECT_EQ(texts(), kThree);
    // Row 2 is still selected, so Björn moves to row 1 and the selection follows it there.
    click("Move History Item up");
    EXPECT_EQ(texts(), (std::vector<QString>{"Jürgen", "Björn", "Anna"}));
    EXPECT_EQ(selected(), 1);
}

TEST_F(HistoryEditorTest, EditChangesOnlyToANewNonEmptyText)
{
    open(kThree);
    dia.view()->select_row(1);
    struct Case
    {
        QString answer;
        QString expected;
    };
    // An empty answer and an unchanged answer both keep "Anna". Only "Annika" replaces the entry,
    // and in every case the selection stays on row 1.
    for (const Case &c : {Case{QString(), "Anna"}, Case{"Anna", "Anna"}, Case{"Annika", "Annika"}}) {
        QString seen;
        answerInput(c.answer, &seen);
        click("Edit History Item");
        // Only the title part of the record is compared.
        EXPECT_EQ(seen.section(QLatin1Char('|'), 0, 0), QStringLiteral("Edit History"));
        EXPECT_EQ(texts()[1], c.expected) << qPrintable(c.answer);
        EXPECT_EQ(selected(), 1);
    }
}

TEST_F(HistoryEditorTest, DeleteSelectsTheNextRowAndTheOnlyEntryLeavesNone)
{
    open(kThree);
    dia.view()->select_row(2);
    // Deleting the last row selects the new last row, which is row 1.
    click("Delete History Item");
    EXPECT_EQ(texts(), (std::vector<QString>{"Jürgen", "Anna"}));
    EXPECT_EQ(selected(), 1);
    dia.view()->select_row(0);
    // Deleting row 0 selects the row that moved up into it, so "Anna" ends up at row 0.
    click("Delete History Item");
    EXPECT_EQ(texts(), (std::vector<QString>{"Anna"}));
    EXPECT_EQ(selected(), 0);
    click("Delete History Item");
    EXPECT_TRUE(texts().empty());
    EXPECT_EQ(selected(), -1);
}

TEST_F(HistoryEditorTest, DeleteAllAsksFirst)
{
    open(kThree);
    // No is answered first, so the list still has three entries when Yes clears it.
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        QString asked;
        kit::whenModal([answer, &asked](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box) {
                w->close();
                return;
            }
            asked = box->windowTitle() + QLatin1Char('|') + box->text();
            box->button(answer)->click();
        });
        click("Delete all History Items");
        EXPECT_EQ(asked, QStringLiteral("Delete History|Do you really want to delete\nall History Elements ?"));
        EXPECT_EQ(texts().size(), answer == QMessageBox::Yes ? 0u : 3u);
    }
}

TEST_F(HistoryEditorTest, RunGivesTheEditedListOnlyAfterOk)
{
    for (const char *button : {"Cancel", "OK"}) {
        QString title;
        kit::whenModal([button, &title](QWidget *w) {
            // Here the modal widget is the editor itself. The callback deletes the first entry and
            // then presses the named button.
            auto *editor = dynamic_cast<DiaHistory *>(w);
            if (!editor) {
                w->close();
                return;
            }
            title = editor->windowTitle();
            editor->view()->select_row(0);
            kit::buttonOf(editor, QStringLiteral("Delete History Item"))->click();
            kit::buttonOf(editor, QString::fromLatin1(button))->click();
        });
        // This call blocks until the callback closes the dialog. Each run starts again from
        // kThree.
        const DiaHistory::Result result = DiaHistory::run(kThree);
        EXPECT_EQ(title, QStringLiteral("History Editor"));
        if (QLatin1String(button) == QLatin1String("OK")) {
            EXPECT_TRUE(result.accepted);
            EXPECT_EQ(result.texts, (std::vector<QString>{"Anna", "Björn"}));
        } else {
            EXPECT_FALSE(result.accepted);
            // On Cancel, the edits are dropped and the result carries no texts.
            EXPECT_TRUE(result.texts.empty());
        }
    }
}

TEST_F(HistoryEditorTest, RowAccessOutsideTheModelIsLogged)
{
    ListModelHistory model(kThree);
    kit::LogCapture log;
    // An out-of-range read returns an empty string and logs the valid range 0...3 for three rows.
    EXPECT_EQ(model.hist_at(3), QString());
    // An out-of-range write is logged and leaves every entry unchanged.
    model.set_hist_at(-1, QStringLiteral("x"));
    EXPECT_EQ(model.texts(), kThree);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("ListModelHistory::hist_at, row:3, range problems 0...3")));
    EXPECT_TRUE(
        log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("ListModelHistory::set_hist_at, row:-1, range problems 0...3")));
    EXPECT_FALSE(model.data(model.index(5), Qt::DisplayRole).isValid());
    // ToolTipRole returns no data even for a valid row.
    EXPECT_FALSE(model.data(model.index(0), Qt::ToolTipRole).isValid());
}

TEST_F(HistoryEditorTest, RowsAlternateInBothStylesInTheViewsColours)
{
    for (int dark = 0; dark < 2; ++dark) {
        // While dark is 1, a DarkStyleScope is alive for that iteration only. It is released when
        // the iteration ends.
        std::unique_ptr<kit::DarkStyleScope> scope;
        if (dark)
            scope = std::make_unique<kit::DarkStyleScope>();
        DiaHistory editor;
        editor.setup(kThree);
        const QPalette palette = editor.view()->palette();
        const ListModelHistory &model = *editor.model();
        // Even rows use the view's alternate base and odd rows its plain base.
        EXPECT_EQ(model.data(model.index(0), Qt::BackgroundRole).value<QBrush>(), palette.alternateBase()) << dark;
        EXPECT_EQ(model.data(model.index(1), Qt::BackgroundRole).value<QBrush>(), palette.base()) << dark;
        // Light text on light rows cannot be read.
        EXPECT_GT(std::abs(palette.base().color().lightness() - palette.text().color().lightness()), 100) << dark;
    }
}
