#include "qel/vistra/XCloseAfter.h"

#include "qel/vistra/KernelGUI.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace qel {

bool XCloseAfter::install(KernelGUI &kernel)
{
    const QString trigger = kernel.getString(QStringLiteral("closeWhenFile"));
    // 0: no limit.
    const int rounds = std::max(0, kernel.getInt(QStringLiteral("closeRounds"), 0));
    if (!trigger.isEmpty()) {
        auto *timer = new QTimer(&kernel);
        QObject::connect(timer, &QTimer::timeout, [timer, trigger, rounds, closed = 0]() mutable {
            if (QFileInfo::exists(trigger) && closeStep() && ++closed == rounds)
                timer->stop();
        });
        timer->start(50);
        return true;
    }
    const int ms = kernel.getInt(QStringLiteral("closeAfterMs"), 0);
    if (ms <= 0)
        return true;
    auto *timer = new QTimer(&kernel);
    QObject::connect(timer, &QTimer::timeout, [timer, rounds, closed = 0]() mutable {
        if (closeStep() && ++closed == rounds)
            timer->stop();
    });
    timer->start(ms);
    return true;
}

bool XCloseAfter::closeStep()
{
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->close();
        return false;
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
    return closed;
}

} // namespace qel
