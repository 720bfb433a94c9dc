#pragma once

#include "qel/vistra/InterfaceMessageView.h"
#include "qel/vistra/VistraExport.h"
#include "qel/vistra/XTestWindow.h"

#include <QColor>

namespace qel {

class LogMessage;
class XLogWindow;

// One log message in a window of its own: number, level, time, thread and
// text, and for an attachment its size, MIME type, MD5 and a preview. The
// texts are copied into the widgets once, so the window outlives the message.
// Escape closes it; closing deletes it. GUI thread only.
class VISTRA_EXPORT WindowMessage : public XTestWindow
{
public:
    explicit WindowMessage(XLogWindow *logWindow, Qt::WindowFlags flags = Qt::WindowFlags());
    ~WindowMessage() override;

    // Fills the window; a second call changes nothing. The text colour is not used.
    void setLogMessage(const LogMessage *msg, QColor colorText, QColor colorBackground);
    QString qelType() const override { return QStringLiteral("WindowMessage"); }

    const LogMessage *getMessage() const { return message; }
    InterfaceMessageView &getMessageView() { return messageView; }

private:
    const LogMessage *message = nullptr;
    InterfaceMessageView messageView;
};

} // namespace qel
