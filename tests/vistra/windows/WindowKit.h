#pragma once

#include "qel/vistra/XDialog.h"
#include "qel/vistra/XMainWindow.h"

#include <QApplication>
#include <QTimer>

#include <functional>

namespace qel {
class XNode;
}

// The program node every test of this executable runs with (closing a main
// window writes tool state below it); made once, before the first test.
qel::XNode *programNode();

// Windows that open the protected state hooks to the tests and count them.
struct TestMainWindow : qel::XMainWindow
{
    using qel::AbstractWindow::getCreateNodeConfigWin;
    using qel::AbstractWindow::restoreStateFromXml;
    using qel::AbstractWindow::saveStateToXml;
    int restored = 0;
    int saved = 0;
    qel::XNode *restoredNode = reinterpret_cast<qel::XNode *>(1);

protected:
    void restore_state(qel::XNode *node) override
    {
        ++restored;
        restoredNode = node;
    }
    void save_state(qel::XNode *) override { ++saved; }
};

struct TestDialog : qel::XDialog
{
};

// Runs f on the first widget `find` returns, polling every 20 ms for at most
// five seconds (a modal box or popup opens inside a nested event loop).
inline void whenShown(std::function<QWidget *()> find, std::function<void(QWidget *)> f)
{
    auto *timer = new QTimer();
    int rounds = 0;
    QObject::connect(timer, &QTimer::timeout, [timer, rounds, find, f]() mutable {
        QWidget *w = find();
        if (w || ++rounds > 250) {
            timer->stop();
            timer->deleteLater();
            if (w)
                f(w);
        }
    });
    timer->start(20);
}

inline void whenModal(std::function<void(QWidget *)> f)
{
    whenShown([] { return QApplication::activeModalWidget(); }, std::move(f));
}

inline void whenPopup(std::function<void(QWidget *)> f)
{
    whenShown([] { return QApplication::activePopupWidget(); }, std::move(f));
}
