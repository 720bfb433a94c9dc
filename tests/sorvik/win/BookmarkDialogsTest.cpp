/*
 * Tests the bookmark editor dialog and the single-bookmark dialog against the global bookmark
 * store, which is saved to a file in a temporary folder. Each test starts with bookmarks A, B and
 * C saved to that file, keeps the file's bytes in `stored`, and sets up an editor that copies the
 * store. Buttons are found by their label or tip and clicked. Modal dialogs that a click opens are
 * answered by callbacks registered with whenModal before the click. Edits stay in the editor's
 * model until OK writes them to the store and file; Cancel leaves both as they were.
 */
#include "data/Bookmarks.h"
#include "win/DiaBookmark.h"
#include "win/DiaEditBookmarks.h"
#include "win/ListModelBookmarks.h"

#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "kit/gui/ButtonOf.h"
#include "kit/gui/DarkStyleScope.h"
#include "kit/gui/WhenShown.h"
#include "qel/XTree.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPalette>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>

namespace Bookmarks = sorvik::Bookmarks;
using Bookmarks::Bookmark;
using Bookmarks::BookmarkList;
using sorvik::DiaBookmark;
using sorvik::DiaEditBookmarks;

namespace {

// Reads the titles from the editor's model in row order, the form most checks here compare
// against.
QStringList titles(const DiaEditBookmarks &dia)
{
    QStringList out;
    for (const Bookmark &b : dia.model()->list())
        out << b.title;
    return out;
}

// Image buttons show the picture of their file as it renders at its own size.
bool iconIs(const QIcon &icon, const QString &file)
{
    // The file decoded at its own size. Both images are brought to the same pixel format, so
    // QImage equality compares pixels and not formats.
    const QImage want = QImage(file).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage have = icon.pixmap(want.size()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A file that fails to load gives a null image, which never counts as a match.
    return !want.isNull() && have == want;
}

// Runs in a temporary folder from the kit; `path()` names files inside it.
class BookmarkDialogsTest : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        // The store's file is pointed into the temporary folder before anything is saved, so
        // save() writes there.
        Bookmarks::set_file_path(path(QStringLiteral("sorvik-bookmarks.bin")));
        // The store is global, so content left by another test is dropped before A, B and C are
        // put in.
        Bookmarks::tree().clear();
        Bookmarks::to_tree(Bookmarks::tree(), {{"A", path("a")}, {"B", path("b")}, {"C", path("c")}});
        ASSERT_TRUE(Bookmarks::save());
        // The reference for every "file unchanged" check: any write by the dialog after this point
        // changes the bytes.
        stored = fileBytes();
        // Set up only after the store holds A, B and C, because the editor takes its rows from the
        // store.
        dia.setup();
    }
    void TearDown() override
    {
        // The store outlives the fixture, so its path and content are reset for whatever runs
        // next.
        Bookmarks::set_file_path(QString());
        Bookmarks::tree().clear();
    }
    QByteArray fileBytes() const
    {
        QFile f(path(QStringLiteral("sorvik-bookmarks.bin")));
        // A file that cannot be opened reads as an empty array, which never equals the saved
        // bytes.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void click(const char *tip) { kit::buttonOf(&dia, QString::fromLatin1(tip))->click(); }
    // The view's selected row; the delete test shows it is -1 when nothing is selected.
    int selected() const { return dia.view()->get_selected_row(); }
    // Answers the next DiaBookmark: its name field gets `name`, then OK.
    static void answerEdit(const QString &name, QString *title)
    {
        // The callback runs when the next modal widget appears, which is while the click that
        // opened it is still blocked. Any other modal widget is closed so the test does not hang.
        kit::whenModal([name, title](QWidget *w) {
            auto *bookmark = dynamic_cast<DiaBookmark *>(w);
            if (!bookmark) {
                w->close();
                return;
            }
            *title = bookmark->windowTitle();
            // The name is typed into the field before OK, as a user would do it.
            bookmark->editName()->setText(name);
            kit::buttonOf(bookmark, QStringLiteral("OK"))->click();
        });
    }
    static void answerBox(QMessageBox::StandardButton answer, QString *text)
    {
        // The same pattern for message boxes. The title and text are joined with '|' so a single
        // comparison checks both.
        kit::whenModal([answer, text](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box) {
                w->close();
                return;
            }
            *text = box->windowTitle() + QLatin1Char('|') + box->text();
            // Clicking the chosen standard button ends the box's loop and returns control to the
            // click that opened it.
            box->button(answer)->click();
        });
    }

    QByteArray stored;
    DiaEditBookmarks dia;
};

} // namespace

// With nothing to move past, row 0 up and row 2 down change nothing. Row 1 up gives B A C with the
// selection on row 0. Down moves B to row 1 (A B C), and down again moves it to row 2 (A C B), so
// the selection follows the moved row.
TEST_F(BookmarkDialogsTest, MovesStopAtTheEndsAndFollowTheRow)
{
    dia.view()->select_row(0);
    click("Move Bookmark up");
    EXPECT_EQ(titles(dia), (QStringList{"A", "B", "C"}));
    dia.view()->select_row(2);
    click("Move Bookmark down");
    EXPECT_EQ(titles(dia), (QStringList{"A", "B", "C"}));

    dia.view()->select_row(1);
    click("Move Bookmark up");
    EXPECT_EQ(titles(dia), (QStringList{"B", "A", "C"}));
    EXPECT_EQ(selected(), 0);
    click("Move Bookmark down");
    click("Move Bookmark down");
    EXPECT_EQ(titles(dia), (QStringList{"A", "C", "B"}));
    EXPECT_EQ(selected(), 2);
    // Moves change only the editor's copy of the list.
    EXPECT_EQ(fileBytes(), stored) << "nothing reaches the store before OK";
}

TEST_F(BookmarkDialogsTest, EditTakesATrimmedTitleAndIgnoresBlanks)
{
    // No answer is registered yet, so a dialog opened here would block the test; the click must do
    // nothing with no row selected.
    click("Edit Bookmark");  // nothing selected: no dialog
    dia.view()->select_row(1);
    QString title;
    answerEdit(QStringLiteral("  Bee  "), &title);
    click("Edit Bookmark");
    // The single-bookmark dialog is identified by its window title.
    EXPECT_EQ(title, QStringLiteral("Bookmark"));
    // "  Bee  " is stored as "Bee", and the path of row 1 is kept.
    EXPECT_EQ(titles(dia), (QStringList{"A", "Bee", "C"}));
    EXPECT_EQ(dia.model()->list()[1].path, path("b"));
    EXPECT_EQ(selected(), 1);

    // A name of only spaces trims to nothing, so the old title stays.
    answerEdit(QStringLiteral("   "), &title);
    click("Edit Bookmark");
    EXPECT_EQ(titles(dia), (QStringList{"A", "Bee", "C"}));
}

TEST_F(BookmarkDialogsTest, DeleteSelectsTheRowThatTookItsPlace)
{
    struct Case
    {
        int row;
        QStringList left;
        int selectedAfter;
    };
    // Deleting row 1 of A B C leaves A C with row 1 (C, which took its place) selected. Deleting
    // row 2, the last row, leaves A B with row 1 selected, the new last row. Each case builds a
    // fresh editor from the unchanged store.
    for (const Case &c : {Case{1, {"A", "C"}, 1}, Case{2, {"A", "B"}, 1}}) {
        DiaEditBookmarks editor;
        editor.setup();
        editor.view()->select_row(c.row);
        kit::buttonOf(&editor, QStringLiteral("Delete Bookmark"))->click();
        EXPECT_EQ(titles(editor), c.left) << c.row;
        EXPECT_EQ(editor.view()->get_selected_row(), c.selectedAfter) << c.row;
    }

    // The store now holds one bookmark only; the editor below shows a single row.
    Bookmarks::to_tree(Bookmarks::tree(), {{"only", "/only"}});
    DiaEditBookmarks single;
    single.setup();
    single.view()->select_row(0);
    kit::buttonOf(&single, QStringLiteral("Delete Bookmark"))->click();
    EXPECT_EQ(single.model()->rowCount(), 0);
    EXPECT_EQ(single.view()->get_selected_row(), -1);
    kit::buttonOf(&single, QStringLiteral("OK"))->click();
    EXPECT_TRUE(Bookmarks::from_tree(Bookmarks::tree()).empty());
    // After OK with no rows the store still has its "bookmarks" key with an empty list, and that
    // list is written to the file.
    EXPECT_TRUE(Bookmarks::tree().containsKey(QStringLiteral("bookmarks")));
    EXPECT_NE(fileBytes(), stored) << "OK writes the empty array";
}

TEST_F(BookmarkDialogsTest, DeleteAllAsksAndCancelKeepsStoreAndFile)
{
    QString asked;
    // Answering No keeps all three rows; the question's title and text are recorded for the check
    // below.
    answerBox(QMessageBox::No, &asked);
    click("Delete all Bookmark");
    EXPECT_EQ(asked, QStringLiteral("Delete Bookmarks|Do you really want to delete\nall Bookmarks ?"));
    EXPECT_EQ(dia.model()->rowCount(), 3);

    // Yes empties the model, but Cancel then rejects the dialog, so the store still holds three
    // bookmarks and the file is untouched.
    answerBox(QMessageBox::Yes, &asked);
    click("Delete all Bookmark");
    EXPECT_EQ(dia.model()->rowCount(), 0);
    click("Cancel");
    EXPECT_EQ(dia.result(), QDialog::Rejected);
    EXPECT_EQ(Bookmarks::from_tree(Bookmarks::tree()).size(), 3u);
    EXPECT_EQ(fileBytes(), stored);
}

// OK after deleting A puts B and C into the store. Clearing the tree and loading it back from the
// file gives the same list, so the file was written as well.
TEST_F(BookmarkDialogsTest, OkWritesTheCopyIntoStoreAndFile)
{
    dia.view()->select_row(0);
    click("Delete Bookmark");
    click("OK");
    EXPECT_EQ(dia.result(), QDialog::Accepted);
    const BookmarkList expected{{"B", path("b")}, {"C", path("c")}};
    EXPECT_EQ(Bookmarks::from_tree(Bookmarks::tree()), expected);
    Bookmarks::tree().clear();
    ASSERT_TRUE(Bookmarks::load());
    EXPECT_EQ(Bookmarks::from_tree(Bookmarks::tree()), expected);
}

// Row 0 gets the palette's alternate base and row 1 the plain base. An index past the last row
// gives no data. Icons are compared with their files through iconIs.
TEST_F(BookmarkDialogsTest, RowsAlternateAndIconsFollowTheStyle)
{
    const QModelIndex even = dia.model()->index(0), odd = dia.model()->index(1);
    EXPECT_EQ(dia.model()->data(even, Qt::BackgroundRole).value<QBrush>(), QApplication::palette().alternateBase());
    EXPECT_EQ(dia.model()->data(odd, Qt::BackgroundRole).value<QBrush>(), QApplication::palette().base());
    EXPECT_EQ(dia.model()->data(even, Qt::DisplayRole).toString(), QStringLiteral("A"));
    EXPECT_FALSE(dia.model()->data(dia.model()->index(3), Qt::DisplayRole).isValid());
    EXPECT_TRUE(iconIs(kit::buttonOf(&dia, QStringLiteral("Move Bookmark up"))->icon(), ":/sk/icons/ar_up.svg"));
    EXPECT_TRUE(iconIs(kit::buttonOf(&dia, QStringLiteral("OK"))->icon(), ":/res/icons/apply-ok.svg"));
    EXPECT_TRUE(iconIs(kit::buttonOf(&dia, QStringLiteral("Cancel"))->icon(), ":/res/icons/apply-cancel.svg"));

    // Under the dark style, rows get no background brush and the buttons use the icons from the
    // dark folders.
    kit::DarkStyleScope dark;
    DiaEditBookmarks darkDia;
    darkDia.setup();
    EXPECT_FALSE(darkDia.model()->data(even, Qt::BackgroundRole).isValid());
    const QIcon darkUp = kit::buttonOf(&darkDia, QStringLiteral("Move Bookmark up"))->icon();
    EXPECT_TRUE(iconIs(darkUp, ":/sk/icons/dark/ar_up.svg"));
    EXPECT_TRUE(iconIs(kit::buttonOf(&darkDia, QStringLiteral("OK"))->icon(), ":/res/icons/dark/apply-ok.svg"));
    EXPECT_FALSE(iconIs(darkUp, ":/sk/icons/ar_up.svg"));
}

// The path field is read-only and at least 600 wide. OK trims tabs and spaces from the name but
// keeps the path; Cancel leaves the bookmark as it was given.
TEST_F(BookmarkDialogsTest, BookmarkDialogKeepsThePathAndTrimsTheTitle)
{
    DiaBookmark one;
    one.setup(Bookmark{QStringLiteral("old"), QStringLiteral("/some/path")});
    EXPECT_EQ(one.editName()->text(), QStringLiteral("old"));
    EXPECT_TRUE(one.editPath()->isReadOnly());
    EXPECT_GE(one.editPath()->minimumWidth(), 600);
    one.editName()->setText(QStringLiteral("\t new title  "));
    kit::buttonOf(&one, QStringLiteral("OK"))->click();
    EXPECT_EQ(one.result(), QDialog::Accepted);
    EXPECT_EQ(one.get_bookmark(), (Bookmark{"new title", "/some/path"}));

    DiaBookmark cancelled;
    cancelled.setup(Bookmark{QStringLiteral("old"), QStringLiteral("/p")});
    cancelled.editName()->setText(QStringLiteral("changed"));
    kit::buttonOf(&cancelled, QStringLiteral("Cancel"))->click();
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(cancelled.get_bookmark().title, QStringLiteral("old"));
}

// 10 000 bookmarks are loaded and shown, and the time taken is printed. Moving row 9999 up leaves
// "title 9999" at row 9998.
TEST_F(BookmarkDialogsTest, TenThousandBookmarksOpen)
{
    BookmarkList many;
    for (int i = 0; i < 10000; ++i)
        many.push_back({QStringLiteral("title %1").arg(i), QStringLiteral("/no/such/place/%1").arg(i)});
    Bookmarks::to_tree(Bookmarks::tree(), many);
    QElapsedTimer clock;
    clock.start();
    DiaEditBookmarks editor;
    editor.setup();
    editor.setBounds(50, 50, 800, 600);
    editor.show();
    QApplication::processEvents();
    std::printf("10 000 bookmarks: editor built and shown in %lld ms\n", static_cast<long long>(clock.elapsed()));
    EXPECT_EQ(editor.model()->rowCount(), 10000);
    editor.view()->select_row(9999);
    kit::buttonOf(&editor, QStringLiteral("Move Bookmark up"))->click();
    EXPECT_EQ(editor.model()->list()[9998].title, QStringLiteral("title 9999"));
}
