#pragma once

#include "qel/XAtomic.h"
#include "qel/XEventListener.h"
#include "qel/vistra/VistraExport.h"

#include <QSize>
#include <QString>
#include <QSystemTrayIcon>

#include <functional>

namespace qel {

// The system-tray icon: Qt's activation reasons become four listener lists.
// Without a tray host (isSystemTrayAvailable() false) the icon is not shown;
// the lists still fire for activations. GUI thread only.
class VISTRA_EXPORT XTray : public QSystemTrayIcon
{
public:
    explicit XTray(QObject *parent = nullptr);
    ~XTray() override;

    // Loads the file at the size (SVG through Qt's SVG icon engine, other
    // images as a pixmap) and shows it; a file that gives no icon is logged
    // at WARN, changes nothing and gives false.
    bool set_icon(const QString &path, const QSize &size);

    XEventListener<std::function<void()>> listenerTrigger;
    XEventListener<std::function<void()>> listenerDoubleClick;
    XEventListener<std::function<void()>> listenerMiddleClick;
    XEventListener<std::function<void()>> listenerContext;

    // Logs each activation; any thread.
    static XAtomic<bool> atomicFlagDebug;

private:
    void iconActivated(QSystemTrayIcon::ActivationReason reason);
};

} // namespace qel
