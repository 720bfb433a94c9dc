#pragma once

#include "qel/vistra/XMainWindow.h"

#include <QFileInfo>
#include <QPointer>
#include <QString>

namespace qel {
class XAction;
}

namespace sorvik {

// The base of the program's top-level windows: the about and help pages, a
// short window name, the file the window shows and its entry in the tray
// menu. Deleted on close. GUI thread only.
class WindowBase : public qel::XMainWindow
{
public:
    explicit WindowBase(QWidget *parent = nullptr);
    ~WindowBase() override;

    // The file the window shows; empty in the base.
    virtual QFileInfo current_file() const;
    virtual QString win_name() const = 0;

    // Adds the window's entry to the tray menu; a second call is refused.
    void setupTray();
    // Hides the window to the tray; where the desktop has no tray it closes
    // it instead, so no window is ever left unreachable. The hide key, the
    // hide buttons and the tray entry all come here.
    void hide_window();

    void aboutProgram() override;
    void helpProgram() override;

    // ":/sk/icons/", then "dark/" under the dark style, then the name.
    static QString icon_path(const QString &name);
    // The about and help page in the current language.
    static QString help_page();

    // The window's tray entry (owned by the tray menu); null before setupTray.
    QPointer<qel::XAction> actionShow;

protected:
    void closeEvent(QCloseEvent *e) override;
    // Puts the content panel into a scroll area (object name "scrollContent"):
    // the window then shrinks below what its rows need, on a small screen,
    // and scrolls instead of squeezing them. Call after the content is built.
    void scroll_content();

private:
    void set_tray_entry(bool shown);
};

} // namespace sorvik
