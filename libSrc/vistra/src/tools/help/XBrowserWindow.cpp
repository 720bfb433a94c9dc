#include "qel/vistra/XBrowserWindow.h"

#include "qel/Logger.h"

#include <atomic>

namespace qel {

namespace {
std::atomic<bool> flagClickOnAboutArea{false};
} // namespace

void XBrowserWindow::setClickOnAboutArea(bool on)
{
    flagClickOnAboutArea.store(on);
}

QWidget *XBrowserWindow::showHelp(QWidget *, const QString &startPage, const QString &, const QString &,
    BUTTONS_CONFIG, bool)
{
    if (!startPage.startsWith(QLatin1Char(':'))) {
        logError("XBrowserWindow::showHelp, '$' is no resource page", startPage);
        return nullptr;
    }
    logInfo("XBrowserWindow::showHelp, no help window in this build ('$')", startPage);
    return nullptr;
}

} // namespace qel
