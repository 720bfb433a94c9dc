#pragma once

#include "qel/vistra/XPanel.h"
#include "win/WinSorvik.h"

namespace qel {
class XButton;
class XLineEdit;
class XMenu;
} // namespace qel

namespace sorvik {

// The row above the main window's splitter: back, forward, up and refresh,
// the path edit, the switch between the table and the thumbnails of the
// directory preview and, with the thumbnails, two buttons that step their
// size. A right press on back, forward or up opens the history menu.
class WinSorvik::NavigationBar : public qel::XPanel
{
public:
    explicit NavigationBar(WinSorvik *win);
    ~NavigationBar() override;

    // Whether the application's focus widget is the path edit.
    bool is_focus_on_edit_path() const;
    // Enables back and forward by the history's state.
    void update_buttons(const History &history);
    // One entry per history entry (the current one as "*** name ***"), a
    // separator, "Clear History"; each runs 200 ms after it was chosen.
    void fill_history_menu(qel::XMenu &menu);
    // Opens the history menu at the mouse.
    void show_history_menu();

    // The next of the six thumbnail sizes in the direction; sz when none is.
    static int thumb_size_step(int sz, bool flagBigger);

    qel::XButton *btBack = nullptr;
    qel::XButton *btForward = nullptr;
    qel::XButton *btUp = nullptr;
    qel::XButton *btRefresh = nullptr;
    qel::XLineEdit *editPath = nullptr;
    qel::XButton *btThumbs = nullptr;
    qel::XPanel *panelThumbSize = nullptr;
    qel::XButton *btSmaller = nullptr;
    qel::XButton *btBigger = nullptr;

private:
    WinSorvik *m_win;
};

} // namespace sorvik
