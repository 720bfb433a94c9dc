#include "qel/vistra/XLogWindow.h"

#include "qel/AppenderLimitMemory.h"
#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"

#include <QPointer>

namespace qel {

namespace {
QString logTitle;
QPointer<XLogWindow> logWindow;
} // namespace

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

void Config_XLogWindow::toXNode(XNode *node)
{
    if (!node)
        nullPointerHandling(__FILE__, __LINE__, "node == NULL");
    node->setBool(QStringLiteral("visible"), false);
}

Appender *createAppenderGui()
{
    return new AppenderLimitMemory();
}

} // namespace qel
