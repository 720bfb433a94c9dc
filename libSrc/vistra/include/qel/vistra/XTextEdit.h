#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/StringSetter.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XEventPropagation.h"

#include <QChar>
#include <QString>
#include <QTextEdit>

#include <functional>
#include <vector>

namespace qel {

// A rich-text edit read as plain lines (one per paragraph) that reports the
// Return key with its text. Its text may be set from any thread (setString).
class VISTRA_EXPORT XTextEdit : public QTextEdit, public XEventPropagation<XTextEdit>, public StringSetter<XTextEdit>
{
public:
    explicit XTextEdit(const QString &text = QString(), const QString &tooltip = QString());

    // The text of each paragraph, in order.
    std::vector<QString> getLines() const;
    // The paragraphs joined with "\n", no line feed after the last one.
    QString getLineFeedLines() const;
    QString text() const { return getLineFeedLines(); }
    // The text becomes the lines plus the character or text, as plain or rich
    // text by Qt's detection.
    void appendChar(QChar c);
    void appendString(const QString &text);
    // False, with the text kept, when the file gives no text.
    bool set_HTML_FromFile(const QString &path);

    // On Return, with the text as it stood before the key.
    XEventListener<std::function<void(const QString &)>> listenerReturn;

protected:
    bool event(QEvent *e) override;
};

} // namespace qel
