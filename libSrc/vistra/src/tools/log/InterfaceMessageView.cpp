/*
 * Builds what a log message's detail view shows: a window title, a readable name for the library
 * the message came from, and a panel previewing an attached memory block. The view owns at most
 * one preview object. Each new memory panel replaces it, a move hands it over, and it is deleted
 * with the view.
 */
#include "qel/vistra/InterfaceMessageView.h"

#include "qel/LogAttachment.h"
#include "qel/LogMessage.h"
#include "qel/Logger.h"
#include "qel/QelLibraries.h"
#include "qel/XError.h"
#include "qel/XMemFile.h"
#include "qel/vistra/Preview.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/PreviewHex.h"
#include "qel/vistra/PreviewImage.h"
#include "qel/vistra/XPanel.h"

#include <QSizePolicy>
#include <QWidget>

#include <utility>

namespace qel {

InterfaceMessageView::InterfaceMessageView() = default;

// The source is left with no preview, so only one owner deletes it.
InterfaceMessageView::InterfaceMessageView(InterfaceMessageView &&other) noexcept
    : preview(std::exchange(other.preview, nullptr))
{
}

InterfaceMessageView &InterfaceMessageView::operator=(InterfaceMessageView &&other) noexcept
{
    if (this != &other) {
        delete preview;
        preview = std::exchange(other.preview, nullptr);
    }
    return *this;
}

InterfaceMessageView::~InterfaceMessageView()
{
    logDebug("InterfaceMessageView::~InterfaceMessageView");
    delete preview;
}

QString InterfaceMessageView::createWindowTitle(const LogMessage *msg) const
{
    if (!msg)
        return QStringLiteral("LogMessage - nullptr!");
    // With sequence number 42 and an attachment whose block counter is 3, the title reads
    // "LogMessage [42], #3".
    QString title = QStringLiteral("LogMessage [%1]").arg(msg->getSequenceNumber());
    if (const LogAttachment *attachment = msg->getAttachment())
        title += QStringLiteral(", #%1").arg(attachment->getCounterMemBlock());
    return title;
}

QString InterfaceMessageView::libNameBeautiful(const LogMessage *msg) const
{
    if (!msg)
        return QStringLiteral("location-0-?");
    // The library id is taken from the log level value, so that one value carries both severity
    // and origin.
    const std::uint32_t id = getLibraryID(msg->getLogLevel());
    switch (id) {
    case 100:
        return QStringLiteral("BASE - Base library");
    case 200:
        return QStringLiteral("VISTRA - Qt extension library");
    case 300:
    case 400:
    case 500:
        // Ids 300, 400 and 500 share one form; for example, 400 gives "LIB400 - Framework
        // library".
        return QStringLiteral("LIB%1 - Framework library").arg(id);
    case 1000:
        return QStringLiteral("PROG - The main program");
    default:
        break;
    }
    // A program or library that registered its id names itself.
    const auto registered = QelLibraries::mapLibNames.constFind(id);
    // An entry with an empty name counts as unregistered and falls through to "unknown location".
    if (registered != QelLibraries::mapLibNames.constEnd() && !registered.value().isEmpty())
        return QString::fromLatin1(registered.value()) + QStringLiteral(" - registered library");
    return QStringLiteral("unknown location");
}

XPanel *InterfaceMessageView::createViewMemory(XPanel *panelParent, const XMemFile &mem)
{
    if (!panelParent)
        nullPointerHandling(__FILE__, __LINE__, "panelParent == NULL");
    // An empty or faulty block yields nullptr and leaves the current preview untouched.
    if (mem.size() == 0 || !mem.isOK()) {
        logError("InterfaceMessageView::createViewMemory, !mem");
        return nullptr;
    }
    // The old preview is deleted first, so a view never holds two.
    delete preview;
    const XMimeType &type = mem.getMimeType();
    // Images get an image preview, text gets a plain text view, and every other type gets a hex
    // dump.
    if (type.isQtImage())
        preview = new PreviewImage();
    else if (type.isText())
        preview = new PreviewAscii();
    else
        preview = new PreviewHex();
    // ini runs before the memory file is handed over.
    preview->ini();
    preview->set_mem_file(mem);

    XPanel *panel = panelParent->createPanelVertical(true);
    panel->setMargins(2, 2, 2, 2);
    QWidget *view = preview->widget_preview();
    // The preview may provide no widget; the panel is then returned empty.
    if (view) {
        panel->add(view, true);
        // A stretch of 1 in both directions lets the preview take the panel's spare room.
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
        policy.setHorizontalStretch(1);
        policy.setVerticalStretch(1);
        view->setSizePolicy(policy);
    }
    return panel;
}

} // namespace qel
