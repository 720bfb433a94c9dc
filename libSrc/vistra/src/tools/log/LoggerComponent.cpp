/*
 * Puts the shared GUI appender's message model on screen. The constructor builds a list renderer
 * over the model, registers it with the appender so buffered messages and scroll requests reach
 * it, and wraps it in a scroll pane. fromConfig applies the configured line height and font, and
 * setReadyToApend enables automatic scrolling.
 */
#include "qel/vistra/LoggerComponent.h"

#include "qel/XError.h"
#include "qel/vistra/AppenderGui.h"
#include "qel/vistra/RendererLine.h"
#include "qel/vistra/RendererModelLogMessages.h"
#include "qel/vistra/XScrollPane.h"
#include "qel/vistra/XWheelEvent.h"

#include <QFont>

namespace qel {

LoggerComponent::LoggerComponent(XLogWindow *windowIn) : XPanel(Qt::Vertical), window(windowIn)
{
    appender = dynamic_cast<AppenderGui *>(createAppenderGui());
    if (!appender)
        nullPointerHandling(__FILE__, __LINE__, "pAppenderGui == NULL");
    setMargins(0, 0, 0, 0);
    scrollLogger = new RendererModelLogMessages(&appender->getModel(), window);
    // Registering marks a view as seen, which lets the appender flush its held-back copies into
    // the model.
    appender->setView(scrollLogger);
    scrollPane = add(new XScrollPane(scrollLogger), true);
    listenerWheel += [this](const XWheelEvent &e) {
        if (e.delta() == 0)
            return;
        // Each wheel event moves one step: a positive delta scrolls back and a negative one
        // forward. A zero delta is left unconsumed.
        scrollPane->scrollRelative(e.delta() > 0 ? -1 : 1);
        e.setConsumed(true);
    };
}

// Before the list goes with the panel's children: no scroll request may reach it.
LoggerComponent::~LoggerComponent() { appender->clearView(scrollLogger); }

void LoggerComponent::fromConfig()
{
    if (!scrollLogger)
        nullPointerHandling(__FILE__, __LINE__, "pRendererModel == NULL");
    if (!scrollLogger->rendererLine)
        nullPointerHandling(__FILE__, __LINE__, "pRendererModel->rendererLine == NULL");
    const Config_XLogWindow &cfg = scrollLogger->rendererLine->config();
    scrollLogger->rendererLine->lineHeight = cfg.lineHeight;
    // Without a configured font family the list keeps its current font, so fontHeight is not
    // applied either.
    if (!cfg.fontFamily.isEmpty())
        scrollLogger->setFont(QFont(cfg.fontFamily, cfg.fontHeight));
    scrollPane->updateScrollDimension();
    scrollLogger->update();
}

void LoggerComponent::repaintLoggerCompo() { scrollLogger->update(); }

// The flag is static, so this enables scrolling for every appender instance, not just this
// component's.
void LoggerComponent::setReadyToApend() { AppenderGui::atomicFlagReady.store(true); }

} // namespace qel
