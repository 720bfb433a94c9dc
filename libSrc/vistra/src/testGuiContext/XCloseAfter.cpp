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
    if (QWidget *popup = QApplication::activePopupWidget()) {
        popup->close();
        return;
    }
    if (QWidget *modal = QApplication::activeModalWidget()) {
        modal->close();
        return;
    }
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            window->close();
    }
}

} // namespace qel
