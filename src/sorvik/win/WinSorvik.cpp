#include "win/WinSorvik.h"

#include "config/WinSorvikConfig.h"
#include "qel/FileTools.h"
#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/XThreadPool.h"
#include "qel/xformat.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XBox.h"
#include "qel/vistra/XTools.h"

#include <QCoreApplication>

namespace sorvik {

namespace {

const QSize kStartSize(1200, 600);

} // namespace

WinSorvik::WinSorvik() = default;

WinSorvik::~WinSorvik() = default;

void WinSorvik::setup(qel::KernelGUI &, qel::XNode *n)
{
    if (!n)
        qel::nullPointerHandling(__FILE__, __LINE__, "n == NULL");
    setNodeWin(n);
    setTitleStd(QStringLiteral("Sorvik"));
}

void WinSorvik::setUp(const QString &sSelectFile)
{
    qel::logDebug("WinSorvik::setUp, sSelectFile '$'", sSelectFile);
    if (sSelectFile.isEmpty())
        return;
    const QFileInfo info(sSelectFile);
    if (!info.exists()) {
        qel::logWarn("WinSorvik::setUp, <<<$>>> does not exist", sSelectFile);
        return;
    }
    m_currentFile = info;
}

QFileInfo WinSorvik::current_file() const
{
    return m_currentFile;
}

QString WinSorvik::win_name() const
{
    return QStringLiteral("SK");
}

QString WinSorvik::toString() const
{
    return hasName() ? qel::xformat("WinSorvik@$", getName()) : QStringLiteral("WinSorvik");
}

void WinSorvik::key_cycle_previews(QWidget *)
{
}

void WinSorvik::on_program_output(const QString &text)
{
    qel::logDebug("WinSorvik::on_program_output, <<<$>>>", text);
}

WinSorvik *WinSorvik::create_window(qel::KernelGUI &kernel, qel::XNode *nWindow, const QString &sSelectFile)
{
    auto *win = new WinSorvik();
    win->setup(kernel, nWindow);
    win->setupTray();
    win->setUp(sSelectFile);
    qel::XTools::centerOnScreen(win, kStartSize);
    return win;
}

void WinSorvik::new_win(const QString &path)
{
    qel::logDebug("WinSorvik::new_win");
    qel::KernelGUI *kernel = qel::KernelGUI::kernelGui();
    qel::XNode *nApp = kernel->getCreateNodeApplication();
    if (!nApp)
        qel::nullPointerHandling(__FILE__, __LINE__, "nApp == NULL");
    QString start;
    if (qel::fileExists(path))
        start = path;
    else if (gConfig.flagUseStartFolder)
        start = gConfig.startFolder;
    qel::XNode *nWindow = nApp->getCreateNode(QStringLiteral("GUI"))->getCreateNode(QStringLiteral("Window"));
    create_window(*kernel, nWindow, start)->show();
}

void WinSorvik::quit_application()
{
    if (gConfig.flagConfirmQuit
        && qel::XBox::ask_yes_no(nullptr, QStringLiteral("Quit Sorvik"),
               QStringLiteral("Do you want to quit Sorvik Application ?"))
            != qel::XBox::YES) {
        qel::logDebug("WinSorvik::quit_application - CANCEL");
        return;
    }
    quit_the_app();
}

void WinSorvik::quit_the_app()
{
    qel::logDebug("WinSorvik::quit_the_app");
    for (qel::AbstractWindow *window : qel::XTools::getAbstractWindows(true, false))
        window->closeAbstractWindow();
    qel::XThreadPool::wait_for_all(-1);
    QCoreApplication::exit(0);
}

} // namespace sorvik
