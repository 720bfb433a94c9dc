#pragma once

#include <QApplication>
#include <QMenu>
#include <QObject>
#include <QTimer>

#include <functional>

namespace kit {

// A context menu runs its own event loop: while this object lives, it polls for
// the application's open popup menu, hands it once to `inspect` and closes it.
class PopupDriver
{
public:
    explicit PopupDriver(std::function<void(QMenu &)> inspect, int intervalMs = 10)
        : m_inspect(std::move(inspect))
    {
        m_poll.setInterval(intervalMs);
        QObject::connect(&m_poll, &QTimer::timeout, [this] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            m_poll.stop();
            m_seen = true;
            m_inspect(*menu);
            menu->close();
        });
        m_poll.start();
    }

    bool seen() const { return m_seen; }

private:
    std::function<void(QMenu &)> m_inspect;
    QTimer m_poll;
    bool m_seen = false;
};

} // namespace kit
