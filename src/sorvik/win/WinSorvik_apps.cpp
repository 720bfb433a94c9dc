// The main window's side of the configured programs: the "Open with ..."
// submenu, the program editor's opener and the display of a program's output.
#include "win/WinSorvik.h"

#include "data/XApp.h"
#include "data/XAppManager.h"
#include "data/XAppRunner.h"
#include "preview/ContextPreviews.h"
#include "qel/FileTools.h"
#include "qel/Logger.h"
#include "qel/XFile.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/Preview.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTreeViewFiles.h"
#include "win/WinEditorApps.h"

#include <QApplication>
#include <QIcon>
#include <QPointer>

namespace sorvik {

namespace {

// The id of the submenu's actions.
constexpr int kActionId = 200;
// A preview lets go of its file first; the program starts a moment later.
constexpr unsigned kStartDelayMs = 1000;

void open_with(const QFileInfo &info, const XApp &app)
{
    if (qel::Preview *preview = ContextPreviews::currentPreview())
        preview->close();
    qel::XTools::run_in_gui_thread(
        [info, app]() {
            qel::fileInfo_to_env(info);
            XAppRunner::start_program(&app);
        },
        kStartDelayMs);
}

// The file the output names after "$OUTPUT" and the first "=" behind it, up
// to the line's end, quotes dropped; empty when there is none.
QString output_path(const QString &text)
{
    const int marker = text.indexOf(QLatin1String("$OUTPUT"));
    if (marker < 0)
        return QString();
    const int equals = text.indexOf(QLatin1Char('='), marker);
    if (equals < 0)
        return QString();
    const int end = text.indexOf(QLatin1Char('\n'), equals + 1);
    QString value = text.mid(equals + 1, end < 0 ? -1 : end - equals - 1);
    value.remove(QLatin1Char('"'));
    value.remove(QLatin1Char('\''));
    return value.trimmed();
}

} // namespace

void WinSorvik::create_open_with_app(QMenu *menu, const QFileInfo &info)
{
    qel::logDebug("WinSorvik::create_open_with_app");
    qel::XMenu *sub = qel::XMenu::createSubMenu(menu, qel::xt(QStringLiteral("Open with ...")));
    const std::vector<XApp *> programs = XAppManager::get_programs();
    for (const XApp *record : programs) {
        // A switched-off program is shown but cannot be started from here.
        qel::XAction *action
            = qel::XMenu::createAction(sub, record->get_name(false), false, false, record->is_flagEnabled());
        action->setID(kActionId);
        action->set_icon_file(record->get_iconPath(true));
        *action += [info, app = XApp(*record)]() { open_with(info, app); };
    }
    if (!programs.empty())
        sub->addSeparator();
    // The dark style's picture under the dark style, where the light one vanishes.
    qel::XAction *editor = qel::XMenu::createAction(sub, QIcon(icon_path(QStringLiteral("app.svg"))),
        qel::xt(QStringLiteral("Application Editor")), false, false, !WinEditorApps::is_open);
    editor->setID(kActionId);
    *editor += [self = QPointer<WinSorvik>(this)]() { on_edit_apps(self.data()); };
}

void WinSorvik::on_edit_apps(QWidget *opener)
{
    if (WinEditorApps::is_open)
        return;
    const qel::XTree copy = XAppManager::get_copy();
    qel::XNode *nApps = qel::KernelGUI::kernelGui()
                            ->getCreateNodeApplication()
                            ->getCreateNode(QStringLiteral("GUI"))
                            ->getCreateNode(QStringLiteral("Apps"));
    auto *editor = new WinEditorApps();
    editor->setup(nApps, copy);
    editor->setBounds(50, 50, 800, 500);
    // Large enough for the form, as far as the screen allows (below).
    editor->resize(editor->size().expandedTo(editor->sizeHint()));
    qel::XTools::centerOver(editor, opener ? opener : QApplication::activeWindow());
    editor->show();
}

void WinSorvik::show_program_output(const QString &text)
{
    const QString name = qel::XFile::createTmpFileName(16, true);
    if (name.isEmpty())
        return;
    XAppRunner::add_output_file(name);
    {
        qel::XFile file(name, qel::XFile::MODE_WRITE_TEXT);
        if (!file || !file.write(text, false)) {
            qel::logError("WinSorvik::show_program_output, '$' cannot be written: output dropped", name);
            return;
        }
    }
    const QString path = output_path(text);
    if (!path.isEmpty() && !QFileInfo(path).isAbsolute()) {
        // Relative to what the program had as its folder, which is not ours.
        qel::logWarn("WinSorvik::show_program_output, relative output path '$' ignored", path);
    } else if (!path.isEmpty() && qel::fileExists(path) && !QFileInfo(path).isDir()) {
        if (treeView) {
            treeView->selectFile(path, true);
            return;
        }
    }
    if (contextMain)
        contextMain->select_file(QFileInfo(name));
}

} // namespace sorvik
