// A main window over a small folder with the "Open with ..." submenu of its
// text file opened, on a sample program list. The list lives in a temporary
// folder, so nothing touches the user's list.
//
//   QELTESTING=X sorvik apps.edit --menu [--closeAfterMs N]

#include "testing/AppsMenuDemo.h"

#include "config/WinSorvikConfig.h"
#include "data/XApp.h"
#include "data/XAppManager.h"
#include "data/XAppRunner.h"
#include "data/XType_App.h"
#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XMenu.h"
#include "testing/MainWindowRun.h"
#include "win/WinSorvik.h"
#include "win/WindowBase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

namespace sorvik {

namespace {

// Describes one sample program entry; the four flags are copied one by one into the XApp setters.
struct Sample
{
    const char *name;
    const char *path;
    const char *arguments;
    const char *icon;
    bool terminal;
    bool keepOpen;
    bool showOutput;
    bool enabled;
};

// Replaces the program list held by XAppManager with these samples.
void sampleList()
{
    const Sample samples[] = {
        {"Default program", "xdg-open", "$(G_PATH)", "app.svg", false, false, false, true},
        {"Checksum (SHA-256)", "sha256sum", "$(G_PATH)", "file.svg", false, false, true, true},
        {"Hex dump in a terminal", "od", "-A x -t x1z $(G_PATH)", "brackets.svg", true, true, false, true},
        {"Line count", "wc", "-l $(G_PATH)", "text.svg", false, false, true, true},
        {"Текстовый редактор", "gedit", "--new-window $(G_PATH)", "edit.svg", false, false, false, true},
        {"Switched off", "false", "", "", false, false, false, false},
    };
    qel::XTree tree;
    // The array is created with exactly as many elements as there are samples, so elementObject(i)
    // is valid for each i in the loop.
    qel::XTreeArray &array = XType_App::createAppArray(tree[XAppManager::key_programs], std::size(samples));
    for (std::size_t i = 0; i < std::size(samples); ++i) {
        const Sample &sample = samples[i];
        auto *app = static_cast<XApp *>(array.elementObject(i));
        app->set_name(QString::fromUtf8(sample.name));
        app->set_title(QString::fromUtf8(sample.name));
        app->set_path(QString::fromLatin1(sample.path));
        app->set_arguments(QString::fromLatin1(sample.arguments));
        // An empty icon string leaves the program without an icon path; the last sample uses this.
        if (*sample.icon)
            app->set_iconPath(WindowBase::icon_path(QString::fromLatin1(sample.icon)));
        app->set_workingDir(QStringLiteral("$(G_DIR)"));
        app->set_toolTip(QString::fromUtf8(sample.name));
        app->set_flagTerminal(sample.terminal);
        app->set_flagTermWinOpen(sample.keepOpen);
        app->set_flagShowOutput(sample.showOutput);
        app->set_flagEnabled(sample.enabled);
    }
    // The tree is moved into XAppManager, so the local copy is empty afterwards.
    XAppManager::set_tree(std::move(tree));
}

QString sampleFile(const QTemporaryDir &dir)
{
    // A docs subfolder is created so the temporary folder holds more than the one file. If the
    // write fails, the path is still returned.
    QDir(dir.path()).mkpath(QStringLiteral("docs"));
    const QString file = dir.filePath(QStringLiteral("notes.txt"));
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write("Notes\n=====\n\nOpen this file with one of the configured programs.\n");
    return file;
}

// The submenu as a context menu would show it, beside a one-entry menu.
void showSubmenu(WinSorvik *win, const QString &file)
{
    auto *menu = new qel::XMenu(win);
    // The menu deletes itself when closed, which is why the timer below checks it through a
    // QPointer.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The menu is empty before this call, so actions().last() below is the last entry this call
    // added.
    win->create_open_with_app(menu, QFileInfo(file));
    // Example: in a 900×600 window, the menu opens at (300, 150) in window coordinates.
    menu->popup(win->mapToGlobal(QPoint(win->width() / 3, win->height() / 4)));
    // The submenu opens as it does for the keyboard: its entry active, then Right.
    const QPointer<qel::XMenu> alive(menu);
    // If the menu was closed within the 300 ms, and so deleted, the QPointer is null and the timer
    // does nothing.
    QTimer::singleShot(300, [alive]() {
        if (!alive)
            return;
        alive->setActiveAction(alive->actions().last());
        QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(alive.data(), &right);
    });
}

} // namespace

int apps_menu_demo(qel::KernelGUI &kernel)
{
    // The temporary folder and everything in it are removed when the function returns, after the
    // window has closed.
    QTemporaryDir dir;
    if (!dir.isValid()) {
        qel::logError("apps.edit, no temporary folder");
        return 4;
    }
    qel::XNode *nApp = kernel.getCreateNodeApplication();
    gConfig.fromNode(nApp->getCreateNode(QStringLiteral("Config")));
    gConfig.flagUseRootFolder = false;
    // The program list file is kept inside the temporary folder.
    XAppManager::set_file_path(QFileInfo(dir.filePath(QStringLiteral("sorvik-apps.bin"))));
    sampleList();
    // These listeners are static members of XAppRunner and forward program output and failures to
    // WinSorvik.
    XAppRunner::listenerOutput = [](const QString &text) { WinSorvik::on_program_output(text); };
    XAppRunner::listenerFailure
        = [](const QString &title, const QString &text) { WinSorvik::on_program_failure(title, text); };

    const QString file = sampleFile(dir);
    qel::XNode *nWindow = nApp->getCreateNode(QStringLiteral("GUI"))->getCreateNode(QStringLiteral("Window"));
    QPointer<WinSorvik> win = WinSorvik::create_window(kernel, nWindow, file);
    win->show();
    // The submenu is shown 400 ms after the window; if the window has already gone, the QPointer
    // is null and nothing happens.
    QTimer::singleShot(400, [win, file]() {
        if (win)
            showSubmenu(win, file);
    });
    // exec() blocks until the window run ends, so the output files are removed only after that.
    const int code = MainWindowRun::exec(kernel);
    XAppRunner::remove_output_files();
    return code;
}

} // namespace sorvik
