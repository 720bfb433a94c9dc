#pragma once

#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XDropperFiles.h"
#include "qel/vistra/XEventPropagation.h"

#include <QPlainTextEdit>
#include <QString>
#include <QTextDocument>

#include <functional>

class QMenu;

namespace qel {

// The framework's multi-line plain-text editor: counting and jumping search,
// a context menu callers may extend, dropped local files. Its mouse events
// arrive on the viewport, so the single handlers fire the mix-in's lists
// after Qt's own handling (consumption has no effect here).
class VISTRA_EXPORT XPlainTextEdit : public QPlainTextEdit,
                                     public XDropperFiles<XPlainTextEdit>,
                                     public XEventPropagation<XPlainTextEdit>
{
public:
    explicit XPlainTextEdit(const QString &text = QString(), const QString &tooltip = QString());

    // Called with the standard context menu before it shows; replaces a former one.
    void add_to_ContextMenu(std::function<void(QMenu *)> f) { m_contextMenu = std::move(f); }
    // The number of successful finds; the cursor stays on the last match.
    unsigned countFind(const QString &text, bool fromStart, QTextDocument::FindFlag flag);
    bool jumpFind(const QString &text, bool fromStart, QTextDocument::FindFlag flag);
    unsigned linesCount() const;

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override { x_dragEnterEvent(e); }
    void dragMoveEvent(QDragMoveEvent *e) override { x_dragMoveEvent(e); }
    void dragLeaveEvent(QDragLeaveEvent *e) override { x_dragLeaveEvent(e); }
    void dropEvent(QDropEvent *e) override { x_dropEvent(e); }

private:
    std::function<void(QMenu *)> m_contextMenu;
};

} // namespace qel
