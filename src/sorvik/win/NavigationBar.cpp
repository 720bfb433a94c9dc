/*
 * Builds the navigation row from buttons created in order on the panel and wires each one to a
 * WinSorvik handler, so the bar keeps no navigation state of its own. Back, forward and the
 * thumbnail switch read the window's history and dirViewBits. The history menu is built fresh at
 * each right press and run in a nested loop at the cursor. Its entries act later through the
 * window's alive guard. thumb_size_step walks a fixed table of sizes.
 */
#include "win/NavigationBar.h"

#include "qel/Logger.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XNestedLoop.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTreeViewFiles.h"
#include "qel/xformat.h"

#include <QApplication>
#include <QCursor>

#include <array>

namespace sorvik {

namespace {

const QSize kIconSize(16, 16);
// thumb_size_step needs these in ascending order: it scans forward for the next larger size and
// backward for the next smaller one.
const std::array<int, 6> kThumbSizes{{64, 90, 128, 160, 200, 256}};
// History entries run this long after they were chosen, once the menu is gone.
const std::uint64_t kMenuDelayMs = 200;

} // namespace

WinSorvik::NavigationBar::NavigationBar(WinSorvik *win)
    : qel::XPanel(Qt::Horizontal)
    , m_win(win)
{
    setObjectName(QStringLiteral("NavigationBar"));
    btBack = createButtonImageIcon(WindowBase::icon_path(QStringLiteral("ar_left.svg")),
        qel::xt(QStringLiteral("Go backward one directory  [ Alt + left arrow ]\nRight click for context menu !")),
        kIconSize);
    btForward = createButtonImageIcon(WindowBase::icon_path(QStringLiteral("ar_right.svg")),
        qel::xt(QStringLiteral("Go forward one directory [ Alt + right arrow ]\nRight click for context menu !")),
        kIconSize);
    btUp = createButtonImageIcon(WindowBase::icon_path(QStringLiteral("ar_up.svg")),
        qel::xt(QStringLiteral("Go to parent directory  [ Alt + up arrow ]\nRight click for context menu !")),
        kIconSize);
    btRefresh = createButtonImageIcon(
        WindowBase::icon_path(QStringLiteral("refresh.svg")), qel::xt(QStringLiteral("Refresh [ F5 ]")), kIconSize);
    editPath = add(new qel::XLineEdit(), true);
    editPath->setObjectName(QStringLiteral("editPath"));
    btThumbs = createButtonImageIcon(WindowBase::icon_path(QStringLiteral("image.svg")),
        qel::xt(QStringLiteral("Thumbs ( Symbolic View )")), kIconSize);
    btThumbs->setCheckable(true);

    panelThumbSize = add(new qel::XPanel(Qt::Horizontal));
    panelThumbSize->setMargins(0, 0, 0, 0);
    btSmaller = panelThumbSize->createButtonImageIcon(
        WindowBase::icon_path(QStringLiteral("minus.svg")), qel::xt(QStringLiteral("Smaller")), kIconSize);
    btBigger = panelThumbSize->createButtonImageIcon(
        WindowBase::icon_path(QStringLiteral("plus.svg")), qel::xt(QStringLiteral("Bigger")), kIconSize);
    // The size buttons stay hidden until dirViewBits reports thumbnail mode.
    panelThumbSize->hide();

    *btBack = [win]() { win->on_navi_back(); };
    *btForward = [win]() { win->on_navi_forward(); };
    *btUp = [win]() { win->on_navi_up(); };
    *btRefresh = [win]() { win->on_refresh(); };
    // Checked shows the thumbnails, unchecked the table.
    btThumbs->listenerChecked = [win](bool checked) {
        win->set_dir_view(checked ? WinSorvik::DIR_VIEW_THUMBS : WinSorvik::DIR_VIEW_TABLE);
    };
    *btSmaller = [win]() { win->on_thumb_size(false); };
    *btBigger = [win]() { win->on_thumb_size(true); };
    // The same menu opens from a right press on any of the three buttons; left clicks keep the
    // actions wired above.
    for (qel::XButton *button : {btBack, btForward, btUp})
        button->listenerMousePressRight += [this](const qel::XMouseEvent &) { show_history_menu(); };
    win->dirViewBits.listenerGui = [this](qel::AtomicBits &bits) {
        // The size panel's visibility follows the thumbnail bit each time the window's view bits
        // notify the GUI.
        panelThumbSize->setVisible(bits.isFlag(WinSorvik::DIR_VIEW_THUMBS));
    };
}

WinSorvik::NavigationBar::~NavigationBar() = default;

bool WinSorvik::NavigationBar::is_focus_on_edit_path() const
{
    return editPath && QApplication::focusWidget() == editPath;
}

void WinSorvik::NavigationBar::update_buttons(const History &history)
{
    btBack->setEnabled(history.isPrev());
    btForward->setEnabled(history.isNext());
}

void WinSorvik::NavigationBar::fill_history_menu(qel::XMenu &menu)
{
    menu.setToolTipsVisible(true);
    WinSorvik *win = m_win;
    const std::vector<QFileInfo> &files = win->history.files();
    // The entry at the current index is starred. With files a, b, c and index 1, the menu reads
    // "a", "*** b ***", "c".
    const unsigned current = win->history.current_index();
    for (unsigned i = 0; i < files.size(); ++i) {
        const QFileInfo &info = files[i];
        const QString label = i == current ? qel::xformat("*** $ ***", info.fileName()) : info.fileName();
        qel::XAction *action = menu.createAction(
            qel::XTools::get_file_icon_association(info), label, false, false, true, kMenuDelayMs);
        action->setToolTip(info.absoluteFilePath());
        const QString path = info.absoluteFilePath();
        *action += win->m_alive.guard([win, i, path]() {
            win->history.set_index(i);
            win->flagAddToHistory = false;
            win->treeView->selectFile(path, false);
            win->history.update_state();
        });
    }
    // A separator only between entries and "Clear History", not above a lone clear entry.
    if (!files.empty())
        menu.addSeparator();
    qel::XAction *clear = menu.createAction(QIcon(WindowBase::icon_path(QStringLiteral("delete.svg"))),
        QStringLiteral("Clear History"), false, false, true, kMenuDelayMs);
    *clear += win->m_alive.guard([win]() {
        // The history restarts from the file the tree shows now.
        win->history.reset();
        win->history.addFile(win->treeView->selectedFile());
        // Also when the tree has no selection to record.
        win->history.update_state();
    });
}

void WinSorvik::NavigationBar::show_history_menu()
{
    qel::XMenu menu;
    fill_history_menu(menu);
    // The menu is local and lives only while the nested loop runs.
    qel::XNestedLoop::exec(menu, QCursor::pos(), this);
}

int WinSorvik::NavigationBar::thumb_size_step(int sz, bool flagBigger)
{
    // Bigger from 100 gives 128, and from 256 stays 256. Smaller from 100 gives 90, from 70 gives
    // 64, and from 64 stays 64. Sizes not in the table work too.
    if (flagBigger) {
        for (int step : kThumbSizes) {
            if (step > sz)
                return step;
        }
        return sz;
    }
    for (auto it = kThumbSizes.rbegin(); it != kThumbSizes.rend(); ++it) {
        if (*it < sz)
            return *it;
    }
    return sz;
}

} // namespace sorvik
