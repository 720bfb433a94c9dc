/*
 * Copies text to the system clipboard, not to the selection, after checking that the application
 * has a clipboard.
 */
#include "qel/vistra/XClipboard.h"

#include "qel/XError.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qel {

void XClipboard::setText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    QEL_CHECK_NULL(clipboard);
    clipboard->setText(text, QClipboard::Clipboard);
}

} // namespace qel
