/*
 * Gives Qt's syntax highlighter a library type bound to a text document, and logs when one is
 * destroyed.
 */
#include "qel/vistra/XHighlighter.h"

#include "qel/Logger.h"

namespace qel {

XHighlighter::XHighlighter(QTextDocument *document) : QSyntaxHighlighter(document) {}

XHighlighter::~XHighlighter() { logDebug("XHighlighter::~XHighlighter"); }

} // namespace qel
