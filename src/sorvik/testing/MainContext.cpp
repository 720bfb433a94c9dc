// "sorvik.main": the main window at 1200 x 600 over a small folder made for
// the run (or --file), the text file selected; --menu history first visits
// three entries and opens the history menu at the back button; --menu tree,
// right, bookmarks or config opens that menu (MainContextMenus.h);
// --closeAfterMs <n> closes the windows n ms after the start (tests).
#include "config/WinSorvikConfig.h"
#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XTreeViewFiles.h"
#include "testing/MainContextMenus.h"
#include "testing/MainWindowRun.h"
#include "win/NavigationBar.h"
#include "win/WinSorvik.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

namespace sorvik {

namespace {

// True only when the file opens and every byte is written; Truncate drops any older content.
bool writeText(const QString &path, const QByteArray &bytes)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

// Folders docs, src, tests and a text file of some fifty lines.
QString makeFolder(const QTemporaryDir &dir)
{
    // The folders are made before the writes because two files go into docs and src. Write
    // failures are ignored.
    for (const char *name : {"docs", "src", "tests"})
        QDir(dir.path()).mkpath(QString::fromLatin1(name));
    writeText(dir.filePath(QStringLiteral("docs/notes.md")), "# Notes\n\nNothing yet.\n");
    writeText(dir.filePath(QStringLiteral("src/main.cpp")), "int main() { return 0; }\n");
    QByteArray text = "Release notes\n=============\n\n";
    // Three heading lines plus 48 numbered lines give 51 lines. Only readme.txt's path is
    // returned, so it is the file that gets selected.
    for (int i = 1; i <= 48; ++i)
        text += "Line " + QByteArray::number(i) + ": the search finds words in files of every size.\n";
    const QString file = dir.filePath(QStringLiteral("readme.txt"));
    writeText(file, text);
    return file;
}

int mainWindow(qel::KernelGUI &kernel)
{
    kernel.addOptionalKeys(QStringLiteral("file,menu,closeAfterMs"));
    // Unknown keys give 6, the usage-error code.
    if (!kernel.checkKeys())
        return 6;
    qel::XNode *nApp = kernel.getCreateNodeApplication();
    gConfig.fromNode(nApp->getCreateNode(QStringLiteral("Config")));
    // Set after fromNode, so for this run it overrides the stored setting.
    gConfig.flagUseRootFolder = false;

    // The folder is made even with --file and is deleted as mainWindow returns.
    QTemporaryDir dir;
    QString file = kernel.getString(QStringLiteral("file"), QString());
    // --file may be a file or a folder; it only has to exist.
    if (!file.isEmpty() && !QFileInfo::exists(file)) {
        qel::logError("sorvik.main, <<<$>>> does not exist", file);
        return 4;
    }
    if (file.isEmpty())
        file = makeFolder(dir);

    qel::XNode *nWindow = nApp->getCreateNode(QStringLiteral("GUI"))->getCreateNode(QStringLiteral("Window"));
    // QPointer lets each delayed lambda check whether the window still exists.
    QPointer<WinSorvik> win = WinSorvik::create_window(kernel, nWindow, file);
    win->show();

    const QString menu = kernel.getString(QStringLiteral("menu"), QString());
    // "history" is handled below. Any other name goes to open_main_menu, and a false result means
    // an unknown menu, so 6 is returned with the window already shown.
    if (!menu.isEmpty() && menu != QStringLiteral("history") && !open_main_menu(win, menu, file)) {
        qel::logError("sorvik.main, no menu <<<$>>>", menu);
        return 6;
    }
    if (menu == QStringLiteral("history")) {
        const QString folder = QFileInfo(file).absolutePath();
        const QStringList visits{folder + QStringLiteral("/docs"), folder + QStringLiteral("/src"), file};
        // The visits run at 300, 600 and 900 ms; the back step follows at 1200 ms and the menu at
        // 1500 ms.
        for (int i = 0; i < visits.size(); ++i) {
            QTimer::singleShot(300 * (i + 1), [win, path = visits[i]]() {
                if (win)
                    win->treeView->selectFile(path, false);
            });
        }
        QTimer::singleShot(300 * (visits.size() + 1), [win]() {
            if (!win)
                return;
            // Goes back one step, then 300 ms later opens the history menu.
            win->on_navi_back();
            QTimer::singleShot(300, [win]() {
                if (!win)
                    return;
                qel::XButton *back = win->navigationBar->btBack;
                // The cursor is placed on the back button's centre so the menu pops up there.
                QCursor::setPos(back->mapToGlobal(back->rect().center()));
                win->navigationBar->show_history_menu();
            });
        });
    }
    return MainWindowRun::exec(kernel);
}

const qel::TestGuiContextAdder mainContext(mainWindow, QStringLiteral("sorvik.main"),
    QStringLiteral("the main window over a small folder; --file <path>, --menu history|tree|right|bookmarks|config"));

} // namespace

} // namespace sorvik
