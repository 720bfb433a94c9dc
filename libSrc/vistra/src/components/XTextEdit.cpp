/*
 * Text edit that fires a listener with its text when Return is pressed. It reads its content back
 * either as one string per paragraph or as one newline-joined string. It appends by rebuilding the
 * document from that joined string, and it can load HTML from a file.
 */
#include "qel/vistra/XTextEdit.h"

#include "qel/FileTools.h"

#include <QTextBlock>
#include <QTextDocument>

namespace qel {

XTextEdit::XTextEdit(const QString &text, const QString &tooltip)
    : QTextEdit(text)
    , XEventPropagation<XTextEdit>(this)
{
    stringWidget = this;
    // Puts the cursor after the initial text, so typing continues at its end.
    moveCursor(QTextCursor::End);
    if (!tooltip.isEmpty())
        setToolTip(tooltip);
    // The mix-in sees the key before the edit does, so the text is the one before it.
    listenerKeyPress += [this](const XQelKeyEvent &e) {
        if (e.isKeyReturn())
            listenerReturn.fire(this->text());
    };
}

std::vector<QString> XTextEdit::getLines() const
{
    std::vector<QString> lines;
    // One entry per text block; an empty document still has one block, so it yields one empty
    // string.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines.push_back(block.text());
    return lines;
}

QString XTextEdit::getLineFeedLines() const
{
    QString joined;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // A separator goes before every block except the first: blocks "a" and "b" give "a\nb".
        if (block != document()->begin())
            joined += QLatin1Char('\n');
        joined += block.text();
    }
    return joined;
}

// Replaces the whole document with its plain text plus the addition, so earlier formatting is not
// kept; appendString works the same way.
void XTextEdit::appendChar(QChar c) { setText(getLineFeedLines() + c); }

void XTextEdit::appendString(const QString &text) { setText(getLineFeedLines() + text); }

bool XTextEdit::set_HTML_FromFile(const QString &path)
{
    const QString html = readAsciiFile(path);
    // An empty read leaves the shown text as it is and reports false.
    if (html.isEmpty())
        return false;
    setHtml(html);
    return true;
}

bool XTextEdit::event(QEvent *e)
{
    if (propagateEvent(e))
        return true;
    return QTextEdit::event(e);
}

} // namespace qel
