#pragma once

#include "qel/vistra/VistraExport.h"

#include <QString>
#include <QSyntaxHighlighter>

class QTextDocument;

namespace qel {

// The base of search highlighters over a text document: a derived class names
// the pattern to mark (setPattern) and colours the blocks (highlightBlock).
class VISTRA_EXPORT XHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    explicit XHighlighter(QTextDocument *document);
    ~XHighlighter() override;

    virtual bool init() { return true; }
    // Highlights the whole document again.
    virtual void update() { rehighlight(); }
    virtual void clear() {}
    virtual void setPattern(const QString &pattern) = 0;
    virtual void setIgnoreCase(bool) {}
    virtual bool isIgnoreCase() const { return true; }
    virtual void setWholeWord(bool) {}
    virtual bool isWholeWord() const { return true; }
};

} // namespace qel
