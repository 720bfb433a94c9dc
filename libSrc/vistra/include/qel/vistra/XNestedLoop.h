#pragma once

#include "qel/vistra/VistraExport.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QDialog;
class QDrag;
class QMenu;
class QPoint;

namespace qel {

// Keeps every nested event loop of the program (a popup menu, a modal dialog
// or box, a file chooser, a drag) from outliving the window whose code runs
// it, without any call naming that window. One filter on the application,
// installed by the GUI kernel, notes each window that may run a loop as it
// shows (a popup, a modal window, a dialog, whoever shows it: the library's
// menu class, a plain QMenu::exec, Qt's own buttons and choosers, a dialog
// shown first and run with exec() later), a drag run through exec(QDrag*)
// below; a drag that Qt's own widgets start (a text edit's selection, an item
// view's rows) is seen when a close comes. Whether a loop runs is told by the
// event loop's level: one runs while the level is above the one it was noted
// at, so a new kind of popup or dialog is covered without being named, and one
// that runs no loop (a menu-bar menu, QMenu::popup, a combo's list, a box shown
// with open()) never holds a close: the event loop it was shown from goes on
// before any loop above, which is thus another's. A loop run through a guard
// below is its guard's, once, with the guard's owner. While a loop runs, a
// close of any of the program's windows that reaches the program (the window
// manager's delete, a timer's close() with WA_DeleteOnClose, a tray quit, the
// end of a desktop session) is held back: the loops of that window, and every
// loop whose window cannot be told (a menu with no parent run with no owner),
// are ended at once (menus closed, dialogs rejected, the drag cancelled), and
// the close is made again, once, when the level is back where the outermost
// loop running at that moment started. Nothing runs while it waits. The window is thus never
// deleted under a frame of its own code, the code after exec still finds it,
// and its closeEvent (its end-of-run save) runs on this path as on every
// other. A popup that runs no loop goes when its window is hidden. A close
// that Qt drops because a modal window blocks its target never reaches the
// program. GUI thread only.
class VISTRA_EXPORT XNestedLoop
{
public:
    // Names `owner` (the loop's parent when null) as the window of a loop whose
    // menu or dialog has no parent of its own, while this lives; never needed
    // for the guard itself.
    explicit XNestedLoop(QWidget *loop, QWidget *owner = nullptr);
    ~XNestedLoop();
    XNestedLoop(const XNestedLoop &) = delete;
    XNestedLoop &operator=(const XNestedLoop &) = delete;

    // The menu's chosen action, null when it was dismissed or a close ended it.
    static QAction *exec(QMenu &menu, const QPoint &globalPos, QWidget *owner = nullptr);
    // The dialog's result; QDialog::Rejected when a close ended it.
    static int exec(QDialog &dialog, QWidget *owner = nullptr);
    // The program's one way to run a drag (QDrag::exec, a loop until the drop):
    // the action the target took, Qt::IgnoreAction when it was cancelled or a
    // close ended it. The drag object is Qt's to delete afterwards.
    static Qt::DropAction exec(QDrag *drag, Qt::DropActions supported, Qt::DropAction defaultAction);

    // Puts the filter on the application once; the GUI kernel does it as it
    // starts, and again before its event loop runs, which then makes a close
    // held under a dialog run before it, and takes a box left up with open()
    // for one that runs no loop.
    static void install();
    // Whether a drag runs through exec(QDrag*).
    static bool dragRunning();
    // How many times the guard has gone to make held closes again: once per
    // close it held, after that close's loop has returned, and never while it
    // waits. For tests.
    static int heldCloseRounds();

private:
    XNestedLoop(QWidget *source, bool drag);
};

} // namespace qel
