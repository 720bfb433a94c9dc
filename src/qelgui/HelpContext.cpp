// vistra.help: a help window on three compiled-in pages below
// ":/res/html/help/" that link to each other, to a web address and to a page
// that is not there; the about-area switch is on.
//   --set N      the button set: 0 none, 1 OK (shows the about page),
//                2 navigation above, 3 navigation and close below (default)
//   --page <r>   the start page instead (a missing one shows the not-found page)

#include "qel/Logger.h"
#include "qel/TestContextAdder.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XBrowserWindow.h"

namespace {

int help(qel::KernelGUI &kernel)
{
    const int set = kernel.getInt(QStringLiteral("set"), 3);
    if (set < 0 || set > 3) {
        qel::logError("vistra.help, --set $: the button sets are 0 to 3", set);
        return 1;
    }
    const bool about = set == qel::XBrowserWindow::BUTTONS_OK;
    const QString home = about ? QStringLiteral(":/html/index.html") : QStringLiteral(":/res/html/help/index.html");
    const QString page
        = kernel.getString(QStringLiteral("page"), about ? QStringLiteral(":/html/about.html") : home);
    qel::XBrowserWindow::setClickOnAboutArea(true);
    qel::XBrowserWindow *window = qel::XBrowserWindow::showHelp(nullptr, page, home,
        about ? QStringLiteral("About") : QString(), static_cast<qel::XBrowserWindow::BUTTONS_CONFIG>(set), true);
    if (!window)
        return 1;
    return kernel.exec();
}

const qel::TestGuiContextAdder helpContext(help, QStringLiteral("vistra.help"),
    QStringLiteral("help window on three linked pages with back, forward, home and close (--set 0..3, --page)"));

} // namespace
