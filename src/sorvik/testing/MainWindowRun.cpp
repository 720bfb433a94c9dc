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
        QTimer::singleShot(closeAfterMs, []() {
            if (QWidget *popup = QApplication::activePopupWidget())
                popup->close();
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (window->isVisible())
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
