#pragma once

#include "qel/vistra/Config_XLogWindow.h"
#include "qel/vistra/VistraExport.h"

#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>

namespace qel {

class LogMessage;
class ModelLogMessageGui;
class XLogWindow;
class XPainter;

// Paints one row of the log list: level colours, mouse-over and selection,
// the strip of a worker thread's row, the attachment box and the prefixed
// text, with the window's configuration. Only the characters that can fit
// the row are laid out, so a very long message costs what a short one does.
// GUI thread only.
class VISTRA_EXPORT RendererLine
{
public:
    // The window may be null: a default configuration is used then.
    RendererLine(ModelLogMessageGui *model, XLogWindow *window);
    virtual ~RendererLine();

    virtual void drawLine(XPainter &painter, const QRect &paintRect, const QRect &rowRect, const QPoint &mouse,
        bool notFirst, int row, int scrollH);

    const Config_XLogWindow &config() const;
    // The row text as painted: prefix, one blank per indentation level, the
    // message text without its first scrollH characters, control characters
    // as blanks, cut after maxChars characters.
    QString rowText(const LogMessage *msg, int scrollH, int maxChars) const;

    ModelLogMessageGui *model = nullptr;
    XLogWindow *window = nullptr;
    int lineHeight = 20;
    int lineDist = 0;
    int marginLeft = 10;
    int marginTop = 10;
    int marginRight = 10;
    int marginBottom = 10;

private:
    QPen pen;
    Config_XLogWindow fallback;
};

} // namespace qel
