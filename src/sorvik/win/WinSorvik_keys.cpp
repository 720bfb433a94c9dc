// The main window's keyboard: window-local hot keys. They work while the
// window is active, whatever child holds the focus.
#include "win/WinSorvik.h"

#include "qel/Logger.h"
#include "qel/xformat.h"
#include "qel/vistra/XBrowserWindow.h"
#include "qel/vistra/XTools.h"
#include "win/NavigationBar.h"

#include <QFile>

#include <functional>

namespace sorvik {

namespace {

// The first-start page of the current language; English when the program
// has no page in that language.
QString firstMessagePage()
{
    // The current language code is put in place of "$". Only a resource that exists is used, and
    // otherwise the English page is returned.
    const QString page = qel::xformat(":/sk/html/FirstMessage.$.html", qel::XTools::lang);
    if (QFile::exists(page))
        return page;
    return QStringLiteral(":/sk/html/FirstMessage.en.html");
}

} // namespace

// This registers each entry of the table below with addHotKeyMethod, in table order. The keys are
// those of this window only.
void WinSorvik::setup_hotkeys()
{
    struct HotKey
    {
        int key;
        std::function<void()> fn;
    };
    // Each filter key gets its own small lambda from one line of code. Pressing the key flips that
    // bit in filterBits through toggle_flag.
    const auto toggle = [this](std::uint32_t bit) { return [this, bit]() { filterBits.toggle_flag(bit, true); }; };

    // Alt+0 clears every filter switch through reset_flags. Alt+F opens the same menu as the
    // filter button, at that button.
    const HotKey keys[] = {
        {Qt::CTRL | Qt::Key_1, [this]() { set_dir_view(DIR_VIEW_THUMBS); }},
        {Qt::CTRL | Qt::Key_2, [this]() { set_dir_view(DIR_VIEW_TABLE); }},
        {Qt::CTRL | Qt::Key_N, [this]() { on_open_new_win(); }},
        {Qt::Key_F5, [this]() { on_refresh(); }},
        {Qt::Key_F3,
            [this]() {
                qel::logDebug("WinSorvik::setup_hotkeys - F3");
                // F3 shows the first-start page in the help browser, with its navigation buttons
                // at the bottom.
                qel::XBrowserWindow::showHelp(this, firstMessagePage(), QString(), QString(),
                    qel::XBrowserWindow::BUTTONS_NAVIGATION_BOTTOM, true);
            }},
        {Qt::Key_Escape, [this]() { on_escape_key(); }},
        {Qt::Key_Return,
            [this]() {
                // When the path field of the navigation bar has the focus, Return confirms the
                // path through on_key_return and does not start a search.
                if (navigationBar && navigationBar->is_focus_on_edit_path()) {
                    qel::logDebug("WinSorvik::setup_hotkeys - FOCUS ON EDIT PATH");
                    on_key_return();
                    return;
                }
                on_find();
            }},
        {Qt::ALT | Qt::Key_B, [this]() { on_bookmarks(); }},
        {Qt::ALT | Qt::Key_H, [this]() { hide_window(); }},
        {Qt::ALT | Qt::Key_Left,
            [this]() {
                qel::logDebug("WinSorvik::setup_hotkeys - LEFT");
                on_navi_back();
            }},
        {Qt::ALT | Qt::Key_Right,
            [this]() {
                qel::logDebug("WinSorvik::setup_hotkeys - RIGHT");
                on_navi_forward();
            }},
        {Qt::ALT | Qt::Key_Up,
            [this]() {
                qel::logDebug("WinSorvik::setup_hotkeys - UP");
                on_navi_up();
            }},
        // Taken so that it does nothing else, e.g. open the focused combo box.
        {Qt::ALT | Qt::Key_Down, []() { qel::logDebug("WinSorvik::setup_hotkeys - DOWN"); }},
        {Qt::ALT | Qt::Key_P, toggle(FILTER_PATTERN)},
        {Qt::ALT | Qt::Key_N, toggle(FILTER_NPATTERN)},
        {Qt::ALT | Qt::Key_T, toggle(FILTER_TIME)},
        {Qt::ALT | Qt::Key_S, toggle(FILTER_SIZE)},
        {Qt::ALT | Qt::Key_C, toggle(FILTER_CONTENT)},
        {Qt::ALT | Qt::Key_0, [this]() { filterBits.reset_flags(true); }},
        {Qt::CTRL | Qt::Key_Q, []() { quit_application(); }},
        {Qt::ALT | Qt::Key_F, [this]() { on_filter_menu(); }},
        {Qt::Key_F2, [this]() { on_rename(); }},
    };
    // Each function is copied into addHotKeyMethod. The table itself is local, but the lambdas
    // capture only this.
    for (const HotKey &hotKey : keys)
        addHotKeyMethod(hotKey.key, hotKey.fn);
}

} // namespace sorvik
