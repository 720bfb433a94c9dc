/*
 * Wraps Qt's plain text editor so mouse, key, focus and wheel events reach listener lists, adds
 * searches that count or jump, and lets a callback extend the standard context menu before it is
 * shown. Each handler calls the Qt base first, so listeners see the editor as it is after the
 * event, for example with the cursor already moved.
 */
#include "qel/vistra/XNestedLoop.h"
#include "qel/vistra/XPlainTextEdit.h"

#include "qel/Logger.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTextCursor>

#include <memory>

namespace qel {

XPlainTextEdit::XPlainTextEdit(const QString &text, const QString &tooltip)
    : QPlainTextEdit(text)
    , XDropperFiles<XPlainTextEdit>(this)
    , XEventPropagation<XPlainTextEdit>(this)
{
    if (!tooltip.isEmpty())
        setToolTip(tooltip);
    setAcceptDrops(true);
}

unsigned XPlainTextEdit::countFind(const QString &text, bool fromStart, QTextDocument::FindFlag flag)
{
    // Each hit selects its match and moves the cursor there, so after the loop the cursor rests on
    // the last match; without fromStart, only matches after the cursor are counted.
    if (fromStart)
        moveCursor(QTextCursor::Start);
    unsigned count = 0;
    while (find(text, flag))
        ++count;
    return count;
}

bool XPlainTextEdit::jumpFind(const QString &text, bool fromStart, QTextDocument::FindFlag flag)
{
    logDebug("XPlainTextEdit::jumpFind, <$>", text);
    if (fromStart)
        moveCursor(QTextCursor::Start);
    // On a miss the cursor stays where it was, which is the start when fromStart is set.
    return find(text, flag);
}

unsigned XPlainTextEdit::linesCount() const
{
    if (!document()) {
        logError("XPlainTextEdit::linesCount, document() == nullptr ?");
        return 0;
    }
    // Counts text blocks, not visual lines: a wrapped paragraph counts once, and an empty document
    // has one block.
    return static_cast<unsigned>(document()->blockCount());
}

void XPlainTextEdit::mousePressEvent(QMouseEvent *e)
{
    QPlainTextEdit::mousePressEvent(e);
    listenerMousePress.fire(XMouseEvent(this, e));
}

void XPlainTextEdit::mouseReleaseEvent(QMouseEvent *e)
{
    QPlainTextEdit::mouseReleaseEvent(e);
    listenerMouseRelease.fire(XMouseEvent(this, e));
}

void XPlainTextEdit::mouseMoveEvent(QMouseEvent *e)
{
    QPlainTextEdit::mouseMoveEvent(e);
    listenerMouseMove.fire(XMouseEvent(this, e));
}

void XPlainTextEdit::keyPressEvent(QKeyEvent *e)
{
    QPlainTextEdit::keyPressEvent(e);
    listenerKeyPress.fire(XQelKeyEvent(this, e));
}

void XPlainTextEdit::keyReleaseEvent(QKeyEvent *e)
{
    QPlainTextEdit::keyReleaseEvent(e);
    listenerKeyRelease.fire(XQelKeyEvent(this, e));
}

void XPlainTextEdit::focusInEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusInEvent(e);
    listenerFocus.fire(true);
}

void XPlainTextEdit::focusOutEvent(QFocusEvent *e)
{
    QPlainTextEdit::focusOutEvent(e);
    listenerFocus.fire(false);
}

void XPlainTextEdit::wheelEvent(QWheelEvent *e)
{
    QPlainTextEdit::wheelEvent(e);
    const XWheelEvent wrapped(this, e);
    listenerWheel.fire(wrapped);
    // A delta above zero fires true; zero or below fires false.
    listenerWheelDirection.fire(wrapped.delta() > 0);
}

void XPlainTextEdit::contextMenuEvent(QContextMenuEvent *e)
{
    // The menu is deleted when this method returns, so it lives only through the callback and the
    // call to XNestedLoop::exec.
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (m_contextMenu)
        m_contextMenu(menu.get());
    XNestedLoop::exec(*menu, e->globalPos());
}

} // namespace qel
