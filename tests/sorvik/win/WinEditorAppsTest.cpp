// The program editor: one at a time, the list operations, Apply, OK, Cancel,
// Reset, "Enabled" and the test run.
#include "MainWindowFixture.h"

#include "data/XApp.h"
#include "data/XAppManager.h"
#include "data/XAppRunner.h"
#include "data/XType_App.h"
#include "win/ListModelPrograms.h"
#include "win/PanelProgram.h"
#include "win/WinEditorApps.h"

#include "kit/HangGuard.h"
#include "kit/PrintQString.h"
#include "kit/gui/WhenShown.h"
#include "qel/Environment.h"
#include "qel/XProcess.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XListView.h"

#include <QAbstractButton>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

using sorvik::WinEditorApps;
using sorvik::WinSorvik;
using sorvik::XApp;
namespace XAppManager = sorvik::XAppManager;

namespace {

// Builds a tree whose key_programs entry is an array with one record per name, in the given order,
// each with the path "/bin/" plus its name. For example {"A", "B"} gives A at /bin/A and B at
// /bin/B. set_parent_recursive is called once, after every record is filled and before the tree is
// returned.
qel::XTree listOf(const QStringList &names)
{
    qel::XTree tree;
    qel::XTreeArray &array = sorvik::XType_App::createAppArray(tree[XAppManager::key_programs], names.size());
    for (int i = 0; i < names.size(); ++i) {
        // The cast relies on the array made by createAppArray holding XApp elements.
        auto *app = static_cast<XApp *>(array.elementObject(i));
        app->set_name(names[i]);
        app->set_path("/bin/" + names[i]);
    }
    tree.set_parent_recursive();
    return tree;
}

// Lists each record's get_name(false) in vector order, so two lists can be compared in one
// EXPECT_EQ.
QStringList names(const std::vector<XApp *> &apps)
{
    QStringList list;
    for (const XApp *app : apps)
        list << app->get_name(false);
    return list;
}

// The names in the file as the next run would load them.
QStringList namesInFile()
{
    // The tree is emptied first, so a successful load can only report what the file holds. "(no
    // list)" makes a failed load show up as a plain mismatch. As a side effect, the manager
    // afterwards holds the loaded file, and later get_programs calls in the tests read that.
    XAppManager::set_tree(qel::XTree());
    if (!XAppManager::load())
        return {"(no list)"};
    return names(XAppManager::get_programs());
}

// Answers the next question box and records "title|text".
void answer(QMessageBox::StandardButton button, QString *asked = nullptr)
{
    // Must be armed before the call that opens the box, because the box blocks that call until it
    // is answered. A modal widget that is not a QMessageBox is closed, so the test cannot hang on
    // it.
    kit::whenModal([button, asked](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (!box) {
            w->close();
            return;
        }
        if (asked)
            *asked = box->windowTitle() + QLatin1Char('|') + box->text();
        box->button(button)->click();
    });
}

// Each test starts with A, B and C both in the manager and in a file in the test's own folder. The
// manager's previous tree is kept and put back afterwards.
class EditorApps : public wintest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        wintest::MainWindowFixture::SetUp();
        // Taken before the file path and tree change, so TearDown can put the manager back as the
        // other tests found it.
        m_saved = XAppManager::get_copy();
        XAppManager::set_file_path(QFileInfo(path("sorvik-apps.bin")));
        XAppManager::set_tree(listOf({"A", "B", "C"}));
        // A failed save stops the test here, because the Cancel and OK checks compare against this
        // file.
        ASSERT_TRUE(XAppManager::save());
    }
    void TearDown() override
    {
        // Deletes any editor a test left open, so that the is_open check below also covers editors
        // that were never closed by the test.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (dynamic_cast<WinEditorApps *>(w))
                delete w;
        // Destroying every editor must clear is_open; a flag left set fails here.
        EXPECT_FALSE(WinEditorApps::is_open);
        XAppManager::set_tree(std::move(m_saved));
        wintest::MainWindowFixture::TearDown();
    }

    static std::vector<WinEditorApps *> editors()
    {
        std::vector<WinEditorApps *> found;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *editor = dynamic_cast<WinEditorApps *>(w))
                found.push_back(editor);
        return found;
    }
    // Asks the main window for the editor and expects exactly one editor afterwards. It returns
    // null when there is none, so callers stop with ASSERT_NE.
    static WinEditorApps *open()
    {
        WinSorvik::on_edit_apps();
        const std::vector<WinEditorApps *> found = editors();
        EXPECT_EQ(1u, found.size());
        return found.empty() ? nullptr : found.front();
    }
    // Reads the editor's own model rather than the manager, so edits that have not been applied
    // show up here.
    static QStringList rows(WinEditorApps *editor)
    {
        QStringList list;
        for (int i = 0; i < editor->model()->size(); ++i)
            list << editor->model()->app_at(i).get_name(false);
        return list;
    }
    // Matches either the visible text or the tool tip, which also finds buttons known only by
    // their tip. The first match wins; a miss records a failure and returns null.
    static QAbstractButton *button(QWidget *parent, const QString &textOrTip)
    {
        for (QAbstractButton *b : parent->findChildren<QAbstractButton *>())
            if (b->text() == textOrTip || b->toolTip() == textOrTip)
                return b;
        ADD_FAILURE() << "no button " << textOrTip.toStdString();
        return nullptr;
    }

    qel::XTree m_saved;
};

} // namespace

TEST_F(EditorApps, OneWindowOpensFromTheButtonOrTheMenuAndItsLayout)
{
    WinSorvik *win = window();
    // The button click opens the editor; open() then asks once more, so finding a single editor
    // shows that a second request reuses the open window.
    button(win, "Custom Applications")->click();
    WinEditorApps *editor = open();
    ASSERT_NE(nullptr, editor);
    EXPECT_TRUE(WinEditorApps::is_open);
    EXPECT_EQ("Edit Applications", editor->windowTitle());
    EXPECT_EQ("Apps", editor->win_name());
    // 800 x 500, or as tall as the form needs, within the screen (800 x 600 offscreen).
    const int border = editor->frameGeometry().width() - editor->width();
    EXPECT_EQ(std::min(800, editor->screen()->availableGeometry().width() - border), editor->width());
    EXPECT_GE(editor->height(), 500);
    EXPECT_EQ(QStringList({"A", "B", "C"}), rows(editor));
    // At open the form shows the first record, which is the current row, all is enabled.
    EXPECT_EQ("A", editor->form()->lineName->text());
    EXPECT_EQ(0, editor->view()->get_selected_row());
    EXPECT_TRUE(editor->checkEnabled()->isChecked());
    EXPECT_TRUE(editor->form()->isEnabled());
    for (const char *tip :
        {"Move Application up", "Move Application down", "New Application", "Copy Application", "Delete Application",
            "Reset Application List", "Delete all Applications", "Apply", "Test/Execute", "OK", "Cancel"})
        EXPECT_NE(nullptr, button(editor, tip));

    delete editor;
    EXPECT_FALSE(WinEditorApps::is_open);
    EXPECT_TRUE(editors().empty());
}

TEST_F(EditorApps, NewCopyAndMovesFollowTheSelection)
{
    WinEditorApps *editor = open();
    ASSERT_NE(nullptr, editor);
    qel::XListView *view = editor->view();
    // Without a current row: copy and moves do nothing, new goes on top.
    view->selectionModel()->clearCurrentIndex();
    editor->on_copy_app();
    editor->on_move_up();
    editor->on_move_down();
    EXPECT_EQ(QStringList({"A", "B", "C"}), rows(editor));
    // With no current row, New inserts at row 0 and selects it, and A, B and C move to rows 1 to
    // 3.
    editor->on_new_app();
    EXPECT_EQ(4, editor->model()->size());
    EXPECT_EQ(0, view->get_selected_row());
    EXPECT_EQ(QStringList({"A", "B", "C"}), rows(editor).mid(1));
    // With row 2 selected the new record takes row 2.
    const QString top = rows(editor).first();
    // Row 2 holds B in [new, A, B, C]. The second new record goes in at row 2, giving [new, A,
    // new2, B, C], so A, B and C end up at rows 1, 3 and 4.
    view->select_row(2);
    editor->on_new_app();
    EXPECT_EQ(2, view->get_selected_row());
    EXPECT_EQ(top, rows(editor)[0]);
    EXPECT_EQ(QStringList({"A", "B", "C"}), QStringList({rows(editor)[1], rows(editor)[3], rows(editor)[4]}));

    // The first record does not move up, the last not down.
    view->select_row(0);
    const QStringList before = rows(editor);
    editor->on_move_up();
    EXPECT_EQ(before, rows(editor));
    view->select_row(4);
    editor->on_move_down();
    EXPECT_EQ(before, rows(editor));
    // Row 4 holds C; after moving up, C is at row 3 and the selection moves with it.
    editor->on_move_up();
    EXPECT_EQ(3, view->get_selected_row());
    EXPECT_EQ("C", rows(editor)[3]);

    // A copy goes before its record and is selected.
    editor->on_copy_app();
    EXPECT_EQ(6, editor->model()->size());
    EXPECT_EQ(3, view->get_selected_row());
    EXPECT_EQ("C", rows(editor)[4]);
}

TEST_F(EditorApps, DeletingAsksAndSelectsTheNeighbour)
{
    WinEditorApps *editor = open();
    ASSERT_NE(nullptr, editor);
    qel::XListView *view = editor->view();
    // Row 2 is C. Answering No must leave the list as it was, and the question names the record.
    view->select_row(2);
    QString asked;
    answer(QMessageBox::No, &asked);
    editor->on_delete_app();
    EXPECT_EQ("Remove Applications|Do you really want to remove Application 'C' ?", asked);
    EXPECT_EQ(QStringList({"A", "B", "C"}), rows(editor));
    // The last of several: the new last one is selected.
    answer(QMessageBox::Yes);
    editor->on_delete_app();
    EXPECT_EQ(QStringList({"A", "B"}), rows(editor));
    EXPECT_EQ(1, view->get_selected_row());
    // A middle one: the same row.
    view->select_row(0);
    // Deleting row 0 of [A, B] leaves B in row 0, and the selection stays on row 0.
    answer(QMessageBox::Yes);
    editor->on_delete_app();
    EXPECT_EQ(QStringList({"B"}), rows(editor));
    EXPECT_EQ(0, view->get_selected_row());
    // The only one: empty, nothing selected, and the form has no record to edit.
    answer(QMessageBox::Yes);
    editor->on_delete_app();
    EXPECT_TRUE(rows(editor).isEmpty());
    EXPECT_EQ(-1, view->get_selected_row());
    EXPECT_EQ(QString(), editor->form()->lineName->text());
    EXPECT_FALSE(editor->form()->isEnabled());
    EXPECT_FALSE(editor->buttonTest()->isEnabled());

    // Delete all asks too.
    editor->on_new_app();
    EXPECT_EQ(rows(editor).first(), editor->form()->lineName->text());
    EXPECT_TRUE(editor->form()->isEnabled());
    answer(QMessageBox::Yes, &asked);
    editor->on_delete_all();
    EXPECT_EQ("Remove Applications|Do you really want to remove all Applications?", asked);
    EXPECT_EQ(0, editor->model()->size());
}

TEST_F(EditorApps, ApplyThenCancelRestoresTheListAndTheFile)
{
    WinEditorApps *editor = open();
    ASSERT_NE(nullptr, editor);
    editor->view()->select_row(1);
    editor->form()->lineName->setText("B2");
    button(editor, "Apply")->click();
    EXPECT_EQ(QStringList({"A", "B2", "C"}), rows(editor));
    EXPECT_EQ(1, editor->view()->get_selected_row());
    // Applied for the run, not saved.
    EXPECT_EQ(QStringList({"A", "B2", "C"}), names(XAppManager::get_programs()));
    // The editor goes away only after the click returns, so a QPointer is polled until it becomes
    // null.
    const QPointer<WinEditorApps> guard(editor);
    button(editor, "Cancel")->click();
    EXPECT_TRUE(QTest::qWaitFor([&]() { return guard.isNull(); }, kit::kHangGuardMs));
    // Cancel puts back the list as it was at opening, both in the manager and in the file,
    // although Apply had already changed the manager.
    EXPECT_EQ(QStringList({"A", "B", "C"}), names(XAppManager::get_programs()));
    EXPECT_EQ(QStringList({"A", "B", "C"}), namesInFile());
}

// A Title typed into the first record as a user types it is in the store
// after OK, whatever the user did before: nothing, Apply, a click on another
// row, New. Cancel drops it, also when a change of row put it into the record.
TEST_F(EditorApps, ATitleTypedIsSavedByOkOnEveryPathAndDroppedByCancel)
{
    // Each case gives what happens after typing, the button that ends the editor, and the title A
    // must carry in the file afterwards.
    enum class Before { Nothing, Apply, OtherRow, New };
    const struct
    {
        const char *name;
        Before before;
        const char *end;
        const char *titleOfA;
    } cases[] = {
        {"OK alone", Before::Nothing, "OK", "Notes"},
        {"Apply, then OK", Before::Apply, "OK", "Notes"},
        {"another row clicked, then OK", Before::OtherRow, "OK", "Notes"},
        {"New, then OK", Before::New, "OK", "Notes"},
        {"another row clicked, then Cancel", Before::OtherRow, "Cancel", ""},
        {"New, then Cancel", Before::New, "Cancel", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rewrites the list and the file, because an OK in an earlier case saved its own
        // result.
        XAppManager::set_tree(listOf({"A", "B", "C"}));
        ASSERT_TRUE(XAppManager::save());
        WinEditorApps *editor = open();
        ASSERT_NE(nullptr, editor);
        // Real mouse and key events only reach widgets of a window that is exposed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor, kit::kHangGuardMs));
        // A click into the field, then the keys to the window, which gives
        // them to the field with the focus.
        QTest::mouseClick(editor->form()->lineTitle, Qt::LeftButton);
        for (const char key : QByteArray("Notes"))
            QTest::keyClick(editor->windowHandle(), key);
        ASSERT_EQ("Notes", editor->form()->lineTitle->text());
        qel::XListView *view = editor->view();
        switch (c.before) {
        case Before::Nothing:
            break;
        case Before::Apply:
            QTest::mouseClick(button(editor, "Apply"), Qt::LeftButton);
            break;
        case Before::OtherRow:
            // Clicks the middle of row 1's rectangle in the viewport, as a user would. The form
            // then shows B, whose title is empty.
            QTest::mouseClick(
                view->viewport(), Qt::LeftButton, Qt::NoModifier, view->visualRect(editor->model()->index(1)).center());
            ASSERT_EQ(1, view->get_selected_row());
            EXPECT_EQ("B", editor->form()->lineName->text());
            EXPECT_EQ("", editor->form()->lineTitle->text());
            break;
        case Before::New:
            // New inserts at the current row 0 and shows the new record, so after OK the file
            // holds [new, A, B, C].
            QTest::mouseClick(button(editor, "New Application"), Qt::LeftButton);
            ASSERT_EQ(4, editor->model()->size());
            EXPECT_EQ(editor->model()->app_at(0).get_name(false), editor->form()->lineName->text());
            break;
        }
        const QPointer<WinEditorApps> guard(editor);
        QTest::mouseClick(button(editor, c.end), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&]() { return guard.isNull(); }, kit::kHangGuardMs));
        // Reloading puts the file's contents into the manager, so get_programs below reads what
        // was saved, not what was applied.
        const QStringList stored = namesInFile();
        // The new record's name is taken from the file, since the test does not fix it.
        const QStringList expected = c.before == Before::New && QLatin1String(c.end) == "OK"
            ? QStringList({stored.value(0), "A", "B", "C"})
            : QStringList({"A", "B", "C"});
        ASSERT_EQ(expected, stored);
        QStringList titles;
        for (const XApp *app : XAppManager::get_programs())
            titles << app->get_title(false);
        QStringList expectedTitles;
        for (const QString &name : stored)
            expectedTitles << (name == "A" ? QString::fromUtf8(c.titleOfA) : QString());
        EXPECT_EQ(expectedTitles, titles);
    }
}

TEST_F(EditorApps, ResetRefillsTheEditorButKeepsWhatWasApplied)
{
    WinEditorApps *editor = open();
    ASSERT_NE(nullptr, editor);
    editor->view()->select_row(0);
    editor->form()->lineName->setText("A2");
    // The rename to A2 is applied and a record is added before Reset is asked.
    editor->on_apply();
    editor->on_new_app();
    QString asked;
    answer(QMessageBox::Yes, &asked);
    editor->on_reset();
    EXPECT_EQ("Reset Applications|Do you really want to reset Application List ?", asked);
    // Reset brings back A, B and C in the editor, while the manager keeps the applied A2, so Reset
    // does not undo Apply.
    EXPECT_EQ(QStringList({"A", "B", "C"}), rows(editor));
    EXPECT_EQ(0, editor->view()->get_selected_row());
    EXPECT_EQ(QStringList({"A2", "B", "C"}), names(XAppManager::get_programs()));
}

TEST_F(EditorApps, EnabledGreysTheFormAndIsSavedWithOk)
{
    WinEditorApps *editor = open();
    ASSERT_NE(nullptr, editor);
    editor->view()->select_row(1);
    // Unchecking Enabled greys the form and the Test button together.
    editor->checkEnabled()->click();
    EXPECT_FALSE(editor->form()->isEnabled());
    EXPECT_FALSE(editor->buttonTest()->isEnabled());
    editor->on_apply();
    // Another record shows its own state, and this one comes back unchecked.
    editor->view()->select_row(0);
    EXPECT_TRUE(editor->checkEnabled()->isChecked());
    EXPECT_TRUE(editor->buttonTest()->isEnabled());
    editor->view()->select_row(1);
    EXPECT_FALSE(editor->checkEnabled()->isChecked());
    EXPECT_FALSE(editor->form()->isEnabled());

    const QPointer<WinEditorApps> guard(editor);
    button(editor, "OK")->click();
    EXPECT_TRUE(QTest::qWaitFor([&]() { return guard.isNull(); }, kit::kHangGuardMs));
    ASSERT_EQ(QStringList({"A", "B", "C"}), namesInFile());
    const std::vector<XApp *> apps = XAppManager::get_programs();
    EXPECT_TRUE(apps[0]->is_flagEnabled());
    EXPECT_FALSE(apps[1]->is_flagEnabled());
    // The key must be written out, not just absent and read back as false.
    EXPECT_TRUE(apps[1]->containsKey(XApp::key_flagEnabled));
}

TEST_F(EditorApps, TestExecuteSetsTheFileVariablesFromTheFormsPath)
{
    WinEditorApps *editor = open();
    ASSERT_NE(nullptr, editor);
    // The program lies in the test folder and is never created, so the run itself fails.
    const QString program = path("tools/x.exe");
    editor->form()->linePath->setText(program);
    int failures = 0;
    // The listener counts failures; its id is kept so it can be removed after the wait.
    const int id
        = sorvik::XAppRunner::listenerFailure.add([&failures](const QString &, const QString &) { ++failures; });
    button(editor, "Test/Execute")->click();
    // The variables are set as part of the click, before the failure arrives. For …/tools/x.exe
    // this gives G_DIR …/tools, G_FILE x.exe, G_SUFFIX exe and G_BASE x.
    EXPECT_EQ(program, qel::getEnv("G_PATH"));
    EXPECT_EQ(path("tools"), qel::getEnv("G_DIR"));
    EXPECT_EQ("x.exe", qel::getEnv("G_FILE"));
    EXPECT_EQ("exe", qel::getEnv("G_SUFFIX"));
    EXPECT_EQ("x", qel::getEnv("G_BASE"));
    // The program is missing: the start fails as any other.
    EXPECT_TRUE(QTest::qWaitFor([&]() { return failures == 1; }, kit::kHangGuardMs));
    sorvik::XAppRunner::listenerFailure.remove(id);
    // The test run leaves the process trace on.
    EXPECT_TRUE(qel::XProcess::atomicFlagDebug.load());
    // The flag is process-wide, so it is cleared here to keep it from reaching later tests.
    qel::XProcess::atomicFlagDebug = false;
}
