#pragma once

#include "kit/HangGuard.h"
#include "kit/gui/TestScope.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace kit {

// Runs f on the first widget `find` returns, polling every 20 ms (a modal box
// or popup opens inside a nested event loop, so the test arms this before the
// call that opens it). It gives up after a minute, which only a box that never
// opens reaches, however busy the machine, or when its test ends.
inline void whenShown(std::function<QWidget *()> find, std::function<void(QWidget *)> f)
{
    auto *timer = new QTimer(TestScope::object());
    QElapsedTimer armed;
    armed.start();
    QObject::connect(timer, &QTimer::timeout, [timer, armed, find, f]() {
        QWidget *w = find();
        if (w || armed.hasExpired(kit::kHangGuardMs)) {
            timer->stop();
            timer->deleteLater();
            if (w)
                f(w);
        }
    });
    timer->start(20);
}

// f on the active modal widget once one shows.
inline void whenModal(std::function<void(QWidget *)> f)
{
    whenShown([] { return QApplication::activeModalWidget(); }, std::move(f));
}

inline void whenPopup(std::function<void(QWidget *)> f)
{
    whenShown([] { return QApplication::activePopupWidget(); }, std::move(f));
}

} // namespace kit
