/*
 * Toggles full screen with a caller-given key. If the widget's top-level window is an
 * AbstractWindow, the toggle is left to that window. Otherwise the widget itself switches between
 * normal and full screen, and the change is logged. A null widget does nothing.
 */
#include "qel/vistra/ActionFullScreen.h"

#include "qel/Logger.h"
#include "qel/vistra/AbstractWindow.h"

#include <QKeySequence>
#include <QWidget>

namespace qel {

ActionFullScreen::ActionFullScreen(QWidget *widget, const QKeySequence &key)
    : XAction(widget, QStringLiteral("qel.win.fullScreen.toggle"), key)
    , m_widget(widget)
{
}

void ActionFullScreen::doAction()
{
    if (!m_widget)
        return;
    if (auto *window = dynamic_cast<AbstractWindow *>(m_widget->window())) {
        window->toggle_full_screen();
        return;
    }
    if (m_widget->isFullScreen()) {
        m_widget->showNormal();
        logInfo("ActionFullScreen::doAction - to NORMAL");
    } else {
        m_widget->showFullScreen();
        logInfo("ActionFullScreen::doAction - to FULLSCREEN");
    }
}

} // namespace qel
