#pragma once

#include "win/WindowBase.h"

#include <QFileInfo>
#include <QString>

namespace qel {
class KernelGUI;
class XNode;
}

namespace sorvik {

// The program's main window. Several may be open; all keep their settings in
// the node "Window" below "GUI" of the program node. This first form is the
// empty frame the start context, the tray and the quit path need; its content
// comes with the main window itself.
class WinSorvik : public WindowBase
{
public:
    WinSorvik();
    ~WinSorvik() override;

    // The window node (null is a programming error) and the title "Sorvik".
    void setup(qel::KernelGUI &kernel, qel::XNode *n);
    // Builds the content with the start file or folder (may be empty).
    void setUp(const QString &sSelectFile);

    QFileInfo current_file() const override;
    QString win_name() const override;
    QString toString() const override;

    // Cycles the preview of the chooser that holds the focus widget.
    void key_cycle_previews(QWidget *focus);

    // A started program's output for the active main window.
    static void on_program_output(const QString &text);

    // A new main window, shown: the path when it names an existing file,
    // else the configured start folder when that is switched on.
    static void new_win(const QString &path);
    // A new main window on the node, set up, with its tray entry and content,
    // centred at 1200 x 600, not yet shown.
    static WinSorvik *create_window(qel::KernelGUI &kernel, qel::XNode *nWindow, const QString &sSelectFile);
    // Asks first when configured, then quit_the_app.
    static void quit_application();
    // Closes the visible framework windows, waits for the pool, ends the event loop with 0.
    static void quit_the_app();

private:
    QFileInfo m_currentFile;
};

} // namespace sorvik
