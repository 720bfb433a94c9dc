// The program sorvik with a hand that answers it, for the start tests. The
// program runs unchanged; a timer on the application object acts as the user:
//   PROBE_ANSWER   the "Hint" dialog: "ok:<id>", "save:<id>" (click the
//                  language radio <id> 0..2, then the button) or "close:<id>"
//                  (click it, then close the dialog)
//   PROBE_BOX      message boxes: "yes" or "no"
//   PROBE_TRAY     "reset": once the main window shows, the tray's
//                  "Reset Configuration" (only in this process, not after a restart)
//   PROBE_MENU     pops the tray menu up beside the window (screenshots)
//   PROBE_CLOSE_MS closes every window that many ms after the main window shows
//                  (not in a run that resets)
//   PROBE_CLOSE_IN_MENU once the main window shows, opens its menu "right"
//                  (the right-hand list's, on the --file), "tree", "bookmarks"
//                  or "config" and, while it is open, closes the window as the
//                  window manager does; prints "PROBE:menu-up" at that moment
//   PROBE_BOOKMARK once the main window shows, prints the stored bookmark paths
//                  ("PROBE:bookmarks:<path>|<path>...") and adds this path
//   PROBE_SETTINGS once the main window shows, opens the settings, picks the
//                  language "<code>" when given ("ok" or "ok:<code>") and
//                  presses OK (the restart question takes PROBE_BOX); then
//                  every window closes, as with PROBE_CLOSE_MS
// Prints "PROBE:shown" when the first main window is visible, then
// "PROBE:programs:<n>" with the number of programs files can be opened with
// and "PROBE:lang:<code>|<text>" with the language and the tray's first entry.
#include "app/DiaFirstMessage.h"
#include "app/Main.h"
#include "config/DiaSorvikConfig.h"
#include "data/Bookmarks.h"
#include "data/XAppManager.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XTools.h"
#include "win/WinSorvik.h"
#include "win/WinTray.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

QByteArray trayAction;

void say(const char *text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

void clickText(QWidget *parent, const QString &text)
{
    for (QAbstractButton *button : parent->findChildren<QAbstractButton *>()) {
        if (button->text() == text) {
            button->click();
            return;
        }
    }
}

void answerHint(sorvik::DiaFirstMessage *dialog)
{
    const QByteArray answer = qgetenv("PROBE_ANSWER");
    if (answer.isEmpty())
        return;
    const QList<QByteArray> parts = answer.split(':');
    if (parts.size() > 1) {
        const int id = parts[1].toInt();
        if (QAbstractButton *radio = dialog->group()->button(id))
            radio->click();
    }
    if (parts[0] == "ok")
        clickText(dialog, QStringLiteral("OK"));
    else if (parts[0] == "save")
        clickText(dialog, QStringLiteral("OK + save"));
    else
        dialog->close();
}

void answerBox(QMessageBox *box)
{
    const QByteArray answer = qgetenv("PROBE_BOX");
    std::printf("BOX:%s|%s\n", qPrintable(box->windowTitle()), qPrintable(box->text().replace('\n', ' ')));
    std::fflush(stdout);
    if (QAbstractButton *button = box->button(answer == "yes" ? QMessageBox::Yes : QMessageBox::No))
        button->click();
    else
        box->close();
}

void answerSettings(sorvik::DiaSorvikConfig *dialog)
{
    const QList<QByteArray> parts = qgetenv("PROBE_SETTINGS").split(':');
    if (parts.size() > 1)
        dialog->comboLang->item_select(QString::fromLatin1(parts[1]), true);
    dialog->btOK->click();
}

void closeAll()
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            window->close();
    // The tray's own look for the last window starts a second after the
    // start and comes every half second; ask it at once (same check, same
    // quit). Were a window still there it would return and its timer would
    // take over.
    QTimer::singleShot(0, []() {
        if (sorvik::WinTray::exists())
            sorvik::WinTray::instance()->check_last_window();
    });
}

void closeInMenu(sorvik::WinSorvik *win, const QByteArray &menu)
{
    QPointer<sorvik::WinSorvik> target(win);
    auto *poll = new QTimer(QCoreApplication::instance());
    QObject::connect(poll, &QTimer::timeout, [poll, target]() {
        if (!QApplication::activePopupWidget())
            return;
        poll->stop();
        poll->deleteLater();
        say("PROBE:menu-up");
        if (target)
            target->close();
    });
    poll->start(20);
    QTimer::singleShot(0, win, [win, menu]() {
        const QFileInfo file(QCoreApplication::arguments().value(QCoreApplication::arguments().indexOf("--file") + 1));
        if (menu == "right")
            win->on_contextMenu_rightSide(file, nullptr);
        else if (menu == "tree")
            win->on_contextMenu_treeView(file);
        else if (menu == "bookmarks")
            win->on_bookmarks();
        else
            win->on_config_menu();
    });
}

void onMainWindowShown(sorvik::WinSorvik *win)
{
    say("PROBE:shown");
    std::printf("PROBE:programs:%zu\n", sorvik::XAppManager::get_programs().size());
    const QList<QAction *> tray
        = sorvik::WinTray::exists() ? sorvik::WinTray::instance()->menu()->actions() : QList<QAction *>();
    const QString quit = tray.isEmpty() ? QString() : tray.first()->text();
    std::printf("PROBE:lang:%s|%s\n", qPrintable(qel::XTools::lang), quit.toUtf8().constData());
    std::fflush(stdout);
    const QString bookmark = qEnvironmentVariable("PROBE_BOOKMARK");
    if (!bookmark.isEmpty()) {
        QStringList paths;
        for (const sorvik::Bookmarks::Bookmark &b : sorvik::Bookmarks::from_tree(sorvik::Bookmarks::tree()))
            paths << b.path;
        std::printf("PROBE:bookmarks:%s\n", qPrintable(paths.join(QLatin1Char('|'))));
        std::fflush(stdout);
        sorvik::Bookmarks::add_bookmark(QStringLiteral("probe"), bookmark);
    }
    if (trayAction == "reset" && sorvik::WinTray::exists()) {
        // The restart ends this run; the next image closes its window itself.
        for (QAction *action : sorvik::WinTray::instance()->menu()->actions()) {
            if (action->text() == QStringLiteral("Reset Configuration"))
                QTimer::singleShot(0, action, &QAction::trigger);
        }
        return;
    }
    if (qEnvironmentVariableIsSet("PROBE_SETTINGS")) {
        // The dialog runs its own loop; the windows close once it is done.
        QTimer::singleShot(0, win, [win]() {
            win->on_config();
            closeAll();
        });
        return;
    }
    const QByteArray menu = qgetenv("PROBE_CLOSE_IN_MENU");
    if (!menu.isEmpty()) {
        closeInMenu(win, menu);
        return;
    }
    if (qEnvironmentVariableIsSet("PROBE_MENU") && sorvik::WinTray::exists())
        QTimer::singleShot(300, []() { sorvik::WinTray::instance()->menu()->popup(QPoint(1300, 120)); });
    const int closeMs = qEnvironmentVariableIntValue("PROBE_CLOSE_MS");
    if (closeMs > 0 && trayAction.isEmpty()) {
        QTimer::singleShot(closeMs, closeAll);
    }
}

void startHand()
{
    auto *timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, []() {
        static bool shown = false;
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *dialog = dynamic_cast<sorvik::DiaFirstMessage *>(modal)) {
            answerHint(dialog);
            return;
        }
        if (auto *settings = dynamic_cast<sorvik::DiaSorvikConfig *>(modal)) {
            answerSettings(settings);
            return;
        }
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            answerBox(box);
            return;
        }
        if (shown)
            return;
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (auto *win = dynamic_cast<sorvik::WinSorvik *>(window); win && win->isVisible()) {
                shown = true;
                onMainWindowShown(win);
                return;
            }
        }
    });
    timer->start(50);
}
Q_COREAPP_STARTUP_FUNCTION(startHand)

} // namespace

int main(int argc, char **argv, char **envp)
{
    // The tray action is for this process alone: a restart must not repeat it.
    trayAction = qgetenv("PROBE_TRAY");
    unsetenv("PROBE_TRAY");
    return sorvik::main::run(argc, argv, envp);
}
