#include "qel/vistra/XLogWindow.h"

#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/LoggerComponent.h"
#include "qel/vistra/RendererModelLogMessages.h"
#include "qel/vistra/XMainPanel.h"

#include <QPointer>

namespace qel {

namespace {
QString logTitle;
QPointer<XLogWindow> logWindow;
} // namespace

XLogWindow::XLogWindow()
{
    create_main_panel(Qt::Vertical);
    loggerComponent = m_contentPanel->add(new LoggerComponent(this), true);
    loggerComponent->fromConfig();
}

XLogWindow::~XLogWindow() = default;

void XLogWindow::afterShownEvent()
{
    XToolWindow::afterShownEvent();
    LoggerComponent::setReadyToApend();
    loggerComponent->getScrollLogger()->scrollToEnd();
}

XLogWindow *XLogWindow::get_LogWindow()
{
    return logWindow;
}

XLogWindow *XLogWindow::fromNode(XNode *nAppenderGui)
{
    if (!nAppenderGui)
        nullPointerHandling(__FILE__, __LINE__, "nAppenderGui == NULL");
    return nullptr;
}

XLogWindow *XLogWindow::showLog(bool visible, bool save)
{
    if (!logWindow) {
        logWindow = new XLogWindow();
        logWindow->setWindowTitle(logTitle.isEmpty() ? QStringLiteral("Log") : logTitle);
        logWindow->resize(600, 300);
    }
    logWindow->setVisible(visible);
    if (save)
        saveStateToXML(visible);
    return logWindow;
}

void XLogWindow::saveStateToXML(bool visible)
{
    KernelGUI *kernel = KernelGUI::kernelGui();
    // A program run without configuration (a bare test) has nowhere to keep it.
    if (!kernel->getNodeApp())
        return;
    XNode *tools = kernel->getCreateNodeXTools();
    XNode *nGui = tools->getCreateNode(QStringLiteral("AppenderGUI"));
    nGui->setBool(QStringLiteral("visible"), visible);
}

void XLogWindow::setLogWinTitle(const QString &text)
{
    logTitle = text;
    if (logWindow)
        logWindow->setWindowTitle(text);
}

QString XLogWindow::logWinTitle()
{
    return logTitle;
}

} // namespace qel
