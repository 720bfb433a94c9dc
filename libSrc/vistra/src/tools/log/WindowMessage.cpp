/*
 * A separate top-level window that shows one log message's fields as rows of read-only text:
 * number, level, time, thread and body. For a message with an attachment it adds the attachment's
 * size, MIME type, MD5, an optional URL and a preview built by messageView. setLogMessage builds
 * the whole content on its first call; later calls are ignored. The window closes on Escape or on
 * its OK button and deletes itself when closed.
 */
#include "qel/vistra/WindowMessage.h"

#include "qel/LogAttachment.h"
#include "qel/LogMessage.h"
#include "qel/Logger.h"
#include "qel/MD5.h"
#include "qel/NumberTexts.h"
#include "qel/XError.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XLogWindow.h"
#include "qel/vistra/XMainPanel.h"

#include <limits>

namespace qel {

namespace {

// Flags handed to getTimeString for the Time row.
constexpr std::uint32_t kTimeFlags = 0x170;

// Each row is a right-aligned label at least 100 pixels wide, followed by a read-only line edit
// holding the value.
void addRow(XPanel *parent, const QString &label, const QString &value)
{
    XPanel *row = parent->createPanelHorizontal();
    row->setMargins(0, 0, 0, 0);
    XLabel *name = row->createLabel(label);
    name->setMinimumWidth(100);
    name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    XLineEdit *edit = row->createLineEdit(QString(), true);
    // A line edit keeps 32767 characters by default; the whole text is asked for.
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setText(value);
    // Moving the cursor to 0 after setText makes a long value show its beginning rather than its
    // end.
    edit->setCursorPosition(0);
    edit->setReadOnly(true);
}

} // namespace

// A window of its own beside the log window, not a widget inside it.
WindowMessage::WindowMessage(XLogWindow *logWindow, Qt::WindowFlags flags)
    : XTestWindow(logWindow, flags | Qt::Window)
{
    setCloseOnKeyEscape();
    // The window deletes itself on close, so a caller must not keep the pointer after that.
    setDeleteOnClose(true);
}

WindowMessage::~WindowMessage() { logDebug("WindowMessage::~WindowMessage"); }

void WindowMessage::setLogMessage(const LogMessage *msg, QColor colorText, QColor colorBackground)
{
    (void)colorText;
    if (!msg)
        nullPointerHandling(__FILE__, __LINE__, "lm == NULL");
    // Once a message is set, the content is already built, so any later message is ignored.
    if (message)
        return;
    message = msg;
    setWindowTitle(messageView.createWindowTitle(msg));

    XMainPanel *panel = createContentPanel(true);
    panel->setMargins(5, 0, 5, 0);

    XPanel *info = panel->createPanelVertical();
    info->setMargins(0, 0, 0, 0);
    info->setSpacing(2);
    addRow(info, QStringLiteral("Number"), formatFillZero(6, msg->getSequenceNumber()));
    addRow(info, QStringLiteral("Log Level"), QString::fromLatin1(logLevelToString(msg->getLogLevel())));
    addRow(info, QStringLiteral("Time"), msg->getTime().getTimeString(kTimeFlags));
    QString thread = QString::number(msg->getThreadID());
    if (msg->isMainThread())
        thread += QStringLiteral(" (MAIN-THREAD)");
    addRow(info, QStringLiteral("Thread ID"), thread);
    addRow(info, QStringLiteral("Message"), msg->toString());
    info->setBackground(colorBackground);

    if (const LogAttachment *mem = msg->getAttachment()) {
        XPanel *memPanel = panel->createPanelVertical(true);
        memPanel->setSpacing(2);
        memPanel->setMargins(0, 0, 0, 0);
        addRow(memPanel, QStringLiteral("XMem"), format1000(static_cast<std::int64_t>(mem->size())) + QStringLiteral(" bytes"));
        addRow(memPanel, QStringLiteral("MimeType"), mem->getMimeType().toString());
        addRow(memPanel, QStringLiteral("MD5"), mem->createMD5().hexdigest(true, true));
        if (mem->getMimeType().hasURL())
            addRow(memPanel, QStringLiteral("File (URL)"), mem->getMimeType().url());
        // When no preview can be built, a spacer fills the attachment panel instead.
        if (!messageView.createViewMemory(memPanel, *mem)) {
            logDebug("WindowMessage::setLogMessage, no view memory?");
            memPanel->createSpacer();
        }
    } else {
        // Without an attachment, a spacer pushes the OK button row to the bottom.
        panel->createSpacer();
    }

    XPanel *buttons = panel->createPanelHorizontal();
    XButton *ok = buttons->createButton(QStringLiteral("OK"));
    *ok += [this] { close(); };
    buttons->createSpacer();
}

} // namespace qel
