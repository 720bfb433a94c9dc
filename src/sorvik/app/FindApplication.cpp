/*
 * Starts the file-search program in the runtime's "app" context. sorvik takes a one-instance guard
 * and may show the first-start language dialog. It then loads the Config node into gConfig, reads
 * the optional "file" key, loads bookmarks and the application list, and wires the runner's
 * listeners to the main window's static handlers. Last, it creates and shows the window and runs
 * the event loop. The about-to-quit listener writes gConfig back into the same Config node it was
 * read from. on_key_pressed links the kernel's key callback to preview cycling in the main window,
 * and a file-scope registrar makes sorvik the function of the "app" context.
 */
#include "app/FindApplication.h"

#include "app/DiaFirstMessage.h"
#include "config/WinSorvikConfig.h"
#include "data/Bookmarks.h"
#include "data/XAppManager.h"
#include "data/XAppRunner.h"
#include "qel/CommandLine.h"
#include "qel/Environment.h"
#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/XRunGuard.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XTools.h"
#include "win/KeyPressModifiers.h"
#include "win/WinSorvik.h"
#include "win/WinTray.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>

namespace sorvik {

namespace {

// Root flag: true, which is also the default when absent, means the first-start dialog is still
// due; only OK + save turns it off.
const QString kFlagSeeIniMessage = QStringLiteral("flagSeeIniMessage");
const QString kKeyFile = QStringLiteral("file");

// Tests and benchmarks that run on their own configuration folder do not
// block each other, nor the user's program.
QString guardKey()
{
    // The key holds the absolute configuration folder, so two runs share one guard only when they
    // use the same folder.
    return QStringLiteral("sorvik") + qel::Qelvane::get_absolute_dir().absolutePath();
}

void firstStart(qel::Qelvane *root, const qel::KernelGUI &kernel)
{
    // No Qelvane root, or the flag already cleared, skips the dialog.
    if (!root || !root->getBool(kFlagSeeIniMessage, true))
        return;
    // The dialog asks for the language; a run started with "--lang" named it
    // already. It comes again at the next start without one.
    if (kernel.hasKey(QStringLiteral("lang"))) {
        qel::logDebug("FindApplication::sorvik, --lang $, no first-start dialog", qel::XTools::lang);
        return;
    }
    // Modal: control stays here until a button is pressed or the dialog is closed.
    const DiaFirstMessage::RunResult answer = DiaFirstMessage::run();
    if (answer.result == DiaFirstMessage::CANCEL) {
        qel::logDebug("sLang:$", QStringLiteral("CANCEL"));
        return;
    }
    qel::logDebug("sLang:$, return:$",
        answer.result == DiaFirstMessage::OK ? QStringLiteral("OK") : QStringLiteral("OK_SAVE"), answer.lang);
    // Both OK and OK_SAVE switch the language of this run. Only OK_SAVE stores it in the root and
    // clears the flag, so after plain OK the dialog comes again at the next start.
    qel::XTools::set_lang(answer.lang);
    if (answer.result == DiaFirstMessage::OK_SAVE) {
        root->set_lang(answer.lang);
        root->setBool(kFlagSeeIniMessage, false);
    }
}

} // namespace

void FindApplication::on_key_pressed()
{
    // The modifiers of the press itself: the toolbox's record follows key
    // releases too, so a key pressed and let go before this callback runs
    // would not count. A keypad key counts like any other.
    const unsigned held = KeyPressModifiers::last()
        & unsigned(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // An exact match of the modifier set is required. With Ctrl stored, Ctrl+Shift does not cycle;
    // with 0 stored, a press with no modifier held does.
    if (held != gConfig.HotkeyCyclePreviews)
        return;
    QWidget *focus = QApplication::focusWidget();
    // Walks from the focus widget up through its parents to the first WinSorvik. No focus widget,
    // or one outside any main window, does nothing.
    for (QWidget *w = focus; w; w = w->parentWidget()) {
        if (auto *win = dynamic_cast<WinSorvik *>(w)) {
            win->key_cycle_previews(focus);
            return;
        }
    }
}

int FindApplication::sorvik(qel::KernelGUI &kernel)
{
    // Closing the last window does not end the event loop; the program ends only when the loop is
    // told to quit.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    qel::XRunGuard guard(guardKey());
    // A second instance on the same configuration folder logs and returns 0, the same code as a
    // normal end.
    if (!guard.run_instance_of_program()) {
        qel::logError("ONE-INSTANCE-ONLY!");
        return 0;
    }

    qel::XNode *nApp = kernel.getCreateNodeApplication();
    auto *root = dynamic_cast<qel::Qelvane *>(nApp->root());
    // Runs before gConfig is read and before any window is built.
    firstStart(root, kernel);

    qel::XNode *nConfig = nApp->getCreateNode(QStringLiteral("Config"));
    gConfig.fromNode(nConfig);

    // "file" is announced as an optional key before the keys are checked.
    kernel.addOptionalKeys(kKeyFile);
    if (!kernel.checkKeys()) {
        qel::logError("Keys !");
        return 1;
    }
    QString sFile = kernel.getString(kKeyFile, QString());
    qel::logDebug("FindApplication::sorvik <<<$>>>", sFile);
    // No "file" key and the start-folder option set: the configured start folder is opened
    // instead; otherwise the window gets the given path, possibly empty.
    if (sFile.isEmpty() && gConfig.flagUseStartFolder)
        sFile = gConfig.startFolder;

    qel::setEnv(QStringLiteral("NOCONSOLE"), QStringLiteral("X"));
    qel::XNode *nWindow = nApp->getCreateNode(QStringLiteral("GUI"))->getCreateNode(QStringLiteral("Window"));

    Bookmarks::ini();
    XAppManager::ini_file_path();
    // A failed load fills in defaults instead of stopping the start.
    if (!XAppManager::load()) {
        qel::logDebug("FindApplication::sorvik, XAppManager::load() == false");
        XAppManager::set_defaults();
        qel::logDebug("FindApplication::sorvik, XAppManager::load() == false, after defaults");
    }
    // Static listeners, set before the window exists, route the runner's output and failures to
    // WinSorvik's static handlers.
    XAppRunner::listenerOutput = [](const QString &text) { WinSorvik::on_program_output(text); };
    XAppRunner::listenerFailure
        = [](const QString &title, const QString &text) { WinSorvik::on_program_failure(title, text); };

    WinSorvik *win = WinSorvik::create_window(kernel, nWindow, sFile);

    KeyPressModifiers::install();
    kernel.listenerKeyPressed = []() { on_key_pressed(); };
    // Captures nConfig, the node gConfig was read from, so the settings go back to the same place
    // at quit.
    kernel.listenerAboutToQuit += [nConfig]() {
        gConfig.toNode(nConfig);
        Bookmarks::save();
        XAppRunner::remove_output_files();
        if (WinTray::exists())
            WinTray::delete_instance();
    };

    win->show();
    return kernel.execute();
}

namespace {

// Registers sorvik under the context name "app", the name run puts in front of bare keys.
const qel::TestGuiContextAdder appContext(FindApplication::sorvik, QStringLiteral("app"));

} // namespace

} // namespace sorvik
