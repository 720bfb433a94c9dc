#pragma once

#include "win/WindowBase.h"

#include "qel/XTree.h"

namespace qel {
class XButton;
class XCheckBox;
class XListView;
class XNode;
} // namespace qel

namespace sorvik {

class ListModelPrograms;
class PanelProgram;

// The program editor ("Edit Applications"): a working copy of the program
// list with a form for the list's current record, the first one from the
// start; with no record the form is empty and disabled. An edited form goes
// into its record in the copy when the current row changes (another row, New,
// Copy, a move); Apply puts the form into the copy and makes the copy the
// process-wide list without saving; OK does the same and saves the file;
// Cancel makes the list taken at open the process-wide list again and saves
// it. Closing the window otherwise keeps what was applied, unsaved. One
// editor at a time (is_open). Deleted on close. GUI thread only.
class WinEditorApps : public WindowBase
{
public:
    explicit WinEditorApps(QWidget *parent = nullptr);
    ~WinEditorApps() override;

    // Builds the window on a copy of the program-list tree; the node keeps
    // the window's bounds. A null node or a second call is fatal.
    void setup(qel::XNode *nView, const qel::XTree &tree);

    QString win_name() const override;

    void on_move_up();
    void on_move_down();
    void on_new_app();
    void on_copy_app();
    void on_delete_app();
    void on_reset();
    void on_delete_all();
    void on_apply();
    void on_test_exec();
    void on_ok();
    void on_cancel();

    ListModelPrograms *model() const { return m_model; }
    qel::XListView *view() const { return m_view; }
    PanelProgram *form() const { return m_form; }
    qel::XCheckBox *checkEnabled() const { return m_checkEnabled; }
    qel::XButton *buttonTest() const { return m_buttonTest; }

    // True from the construction of an editor to its destruction.
    static bool is_open;

private:
    // Row -1: no record; the form is emptied and disabled.
    void on_current_row(int row);
    // Puts the form into the current row; its number, or -1 without one.
    int store_form();
    // Puts the form into the record it shows when it was edited there (the
    // "Enabled" box included), before the row or the rows change.
    void keep_form();
    void set_form_enabled(bool on);

    ListModelPrograms *m_model = nullptr;
    qel::XListView *m_view = nullptr;
    PanelProgram *m_form = nullptr;
    qel::XCheckBox *m_checkEnabled = nullptr;
    qel::XButton *m_buttonTest = nullptr;
    // The row the form shows, -1 for none, and its "Enabled" state as loaded.
    int m_formRow = -1;
    bool m_formEnabled = false;
    // Cancel and Reset return to it.
    qel::XTree m_treeAtOpen;
};

} // namespace sorvik
