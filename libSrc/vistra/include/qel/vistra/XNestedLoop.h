#pragma once

#include "qel/vistra/VistraExport.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class QAction;
class QDialog;
class QMenu;
class QPoint;

namespace qel {

// Keeps a menu's or dialog's nested event loop from outliving the window whose
// code runs it. While a guard lives, a close that reaches its owner or a widget
// above it (the window manager's delete, a timer's close() with
// WA_DeleteOnClose, the end of a desktop session) is held back: the guarded
// menu is closed or the dialog rejected at once, together with every guarded
// loop started inside it, and the close is made again when the outermost
// guarded loop of that window has returned. The window is thus never deleted
// under a frame of its own code, a menu or dialog on the stack is never freed
// by its parent, and the window's closeEvent (its end-of-run save) runs on this
// path as on every other. The code after exec may still touch the window: its
// deferred delete comes only when the event loop that opened the menu runs
// again. Guards nest; GUI thread only.
class VISTRA_EXPORT XNestedLoop
{
public:
    // `loop`: the menu or dialog whose exec runs while this lives; `owner`: the
    // widget whose code runs it, the loop's parent when null.
    explicit XNestedLoop(QWidget *loop, QWidget *owner = nullptr);
    ~XNestedLoop();
    XNestedLoop(const XNestedLoop &) = delete;
    XNestedLoop &operator=(const XNestedLoop &) = delete;

    // The menu's chosen action, null when it was dismissed or a close ended it.
    static QAction *exec(QMenu &menu, const QPoint &globalPos, QWidget *owner = nullptr);
    // The dialog's result; QDialog::Rejected when a close ended it.
    static int exec(QDialog &dialog, QWidget *owner = nullptr);

private:
    friend class NestedLoopCloseFilter;

    bool guards(const QWidget *target) const;
    void end();

    QPointer<QWidget> m_loop;
    QPointer<QWidget> m_owner;
    std::vector<QPointer<QWidget>> m_held;
};

} // namespace qel
