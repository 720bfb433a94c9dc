#include "testing/MainWindowRun.h"

#include "qel/vistra/KernelGUI.h"
#include "win/WinTray.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace sorvik {

int MainWindowRun::exec(qel::KernelGUI &kernel)
{
    const int closeAfterMs = kernel.getInt(QStringLiteral("closeAfterMs"), 0);
    if (closeAfterMs > 0) {
        // As a window manager closes them: a menu still open is left to the
        // window it belongs to.
        QTimer::singleShot(closeAfterMs, []() {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->isVisible() && window->windowType() != Qt::Popup)
                    window->close();
            }
        });
    }
    kernel.listenerAboutToQuit += []() {
        if (WinTray::exists())
            WinTray::delete_instance();
    };
    return kernel.execute();
}

} // namespace sorvik
