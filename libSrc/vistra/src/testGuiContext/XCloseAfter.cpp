#include "qel/vistra/XCloseAfter.h"

#include "qel/vistra/KernelGUI.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

namespace qel {

bool XCloseAfter::install(KernelGUI &kernel)
{
    const QString trigger = kernel.getString(QStringLiteral("closeWhenFile"));
    if (!trigger.isEmpty()) {
        auto *timer = new QTimer(&kernel);
        QObject::connect(timer, &QTimer::timeout, [trigger]() {
            if (QFileInfo::exists(trigger))
                closeStep();
        });
        timer->start(50);
        return true;
    }
    const int ms = kernel.getInt(QStringLiteral("closeAfterMs"), 0);
    if (ms <= 0)
        return true;
    auto *timer = new QTimer(&kernel);
    QObject::connect(timer, &QTimer::timeout, &XCloseAfter::closeStep);
    timer->start(ms);
    return true;
}

void XCloseAfter::closeStep()
{
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->close();
        return;
    }
    // As a window manager closes windows: a menu still open is left to the
    // window it belongs to, which ends it; a popup with no window left goes in
    // the next round.
    bool closed = false;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() != Qt::Popup) {
            window->close();
            closed = true;
        }
    }
    if (QWidget *popup = QApplication::activePopupWidget(); popup && !closed)
        popup->close();
}

} // namespace qel
