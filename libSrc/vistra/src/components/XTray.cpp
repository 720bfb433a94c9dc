/*
 * System tray icon that turns Qt activation reasons into calls on four listener lists, and loads
 * its icon from an SVG or raster file. iconActivated looks the reason up in a small table and logs
 * the matching line only when debug is on.
 */
#include "qel/vistra/XTray.h"

#include "qel/Logger.h"
#include "qel/QtToString.h"

#include <QFileInfo>
#include <QIcon>
#include <QPixmap>

namespace qel {

XTray::XTray(QObject *parent)
    : QSystemTrayIcon(parent)
{
    connect(this, &QSystemTrayIcon::activated, this, &XTray::iconActivated);
}

XTray::~XTray() { logDebug("XTray::~XTray"); }

void XTray::iconActivated(QSystemTrayIcon::ActivationReason reason)
{
    const struct
    {
        QSystemTrayIcon::ActivationReason reason;
        const char *line;
        XEventListener<std::function<void()>> *list;
    } lists[] = {
        {QSystemTrayIcon::Trigger, "XTray::iconActivated, Trigger", &listenerTrigger},
        {QSystemTrayIcon::DoubleClick, "XTray::iconActivated, DoubleClick", &listenerDoubleClick},
        {QSystemTrayIcon::MiddleClick, "XTray::iconActivated, MiddleClick", &listenerMiddleClick},
        {QSystemTrayIcon::Context, "XTray::iconActivated, Context", &listenerContext},
    };
    // Read once, so a single call logs consistently.
    const bool debug = atomicFlagDebug;
    for (const auto &entry : lists) {
        if (entry.reason != reason)
            continue;
        if (debug)
            logDebug(entry.line);
        // At most one list fires before the return; a reason missing from the table, such as
        // Unknown, fires nothing.
        entry.list->fire();
        return;
    }
    if (debug)
        logTest("XTray::iconActivated, Default");
}

bool XTray::set_icon(const QString &path, const QSize &size)
{
    QIcon icon;
    // The suffix check ignores case: "logo.SVG" takes the SVG branch.
    if (QFileInfo(path).suffix().toLower() == QLatin1String("svg")) {
        // The SVG engine renders at whatever size the tray asks for.
        const QIcon svg(path);
        // Accepted only if it renders at the requested size, or at 32x32 when no valid size is
        // given.
        if (!svg.isNull() && !svg.pixmap(size.isValid() ? size : QSize(32, 32)).isNull())
            icon = svg;
    } else {
        QPixmap pixmap(path);
        // Raster images are scaled only for a valid, non-empty size, keeping their aspect ratio.
        if (!pixmap.isNull() && size.isValid() && !size.isEmpty())
            pixmap = pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (!pixmap.isNull())
            icon = QIcon(pixmap);
    }
    // On failure, the icon that was shown before stays in place.
    if (icon.isNull()) {
        logWarn("XTray::set_icon, '$' gives no icon, sz:$", path, qt::toString(size));
        return false;
    }
    setIcon(icon);
    return true;
}

} // namespace qel
