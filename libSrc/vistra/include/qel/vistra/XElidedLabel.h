#pragma once

#include "qel/XEventListener.h"
#include "qel/vistra/StringSetter.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XEventPropagation.h"

#include <QFrame>
#include <QString>
#include <QTextOption>

#include <functional>

namespace qel {

// A frame that draws its text wrapped to its width at any character, line by
// line from the top; lines below the bottom are clipped, nothing is elided.
class VISTRA_EXPORT XElidedLabel : public QFrame,
                                   public XEventPropagation<XElidedLabel>,
                                   public StringSetter<XElidedLabel>
{
public:
    XElidedLabel();

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    bool isElided() const { return m_elided; }

    // Kept for elision; the wrapping paint never elides, so it is never fired.
    XEventListener<std::function<void()>> listenerElisionChanged;

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    // Any thread: the text is stored on the GUI thread, and dropped when the
    // label is gone by then.
    void set_string(const QString &text) override;

private:
    QTextOption m_option;
    QString m_text;
    bool m_elided = false;
};

} // namespace qel
