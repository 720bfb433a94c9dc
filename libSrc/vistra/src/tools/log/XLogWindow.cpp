#include "qel/vistra/XLogWindow.h"

#include "qel/AppenderLimitMemory.h"
#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"

namespace qel {

namespace {
QString title;
} // namespace

XLogWindow *XLogWindow::get_LogWindow()
{
    return nullptr;
}

XLogWindow *XLogWindow::fromNode(XNode *nAppenderGui)
{
    if (!nAppenderGui)
        nullPointerHandling(__FILE__, __LINE__, "nAppenderGui == NULL");
    return nullptr;
}

XLogWindow *XLogWindow::showLog(bool visible, bool save)
{
    logInfo("XLogWindow::showLog, no log window in this build (visible:$, save:$)", visible, save);
    return nullptr;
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
    title = text;
}

QString XLogWindow::logWinTitle()
{
    return title;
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
