// The settings dialog run from the main window with what follows it, and the
// language editor.
#include "win/WinSorvik.h"

#include "config/DiaSorvikConfig.h"
#include "config/WinLang.h"
#include "config/WinSorvikConfig.h"
#include "preview/PreviewDir.h"
#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/XBox.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTreeViewFiles.h"

namespace sorvik {

namespace {

// The pause before a restart asked for in the settings' follow-up.
constexpr unsigned kRestartDelayMs = 1000;

qel::XNode *gui_node(const QString &name)
{
    return qel::KernelGUI::kernelGui()
        ->getCreateNodeApplication()
        ->getCreateNode(QStringLiteral("GUI"))
        ->getCreateNode(name);
}

} // namespace

qel::XNode *WinSorvik::node_apps() const
{
    return gui_node(QStringLiteral("Apps"));
}

qel::XNode *WinSorvik::node_lang() const
{
    return gui_node(QStringLiteral("WinLang"));
}

void WinSorvik::on_config()
{
    // The record's flag is never stored, so after a start it says nothing
    // about the theme; the style chosen for the next start does.
    const QString next = qel::KernelGUI::qelStyleNew();
    const bool wasDark = next.isEmpty() ? qel::KernelGUI::isQelStyleDark() : next == QLatin1String("dark");
    DiaSorvikConfig dia(this);
    dia.setup(gConfig);
    dia.resize(QSize(600, 400).expandedTo(dia.sizeHint()));
    qel::XTools::centerOver(&dia, this);
    if (dia.exec() != QDialog::Accepted) {
        qel::logDebug("dia cancel");
        return;
    }
    gConfig = dia.get_cfg();
    gConfig.print(0);

    if (treeView) {
        if (gConfig.flagUseFilter)
            treeView->set_filter(qel::ProxyView_FS_Model::FileSet(gConfig.filter.begin(), gConfig.filter.end()));
        else
            treeView->remove_filter();
        treeView->setDirOnly(gConfig.flagTreeDirOnly);
        treeView->invalidateModel();
    }
    if (PreviewDir *dir = preview_dir())
        dir->set_text_file_extensions(gConfig.ext);

    if (gConfig.flagDarkTheme) {
        qel::logDebug("WinSorvik_config::on_config - DARK THEME");
        qel::KernelGUI::setQelStyleNewDark();
    } else {
        qel::logDebug("WinSorvik_config::on_config - STANDARD THEME");
        qel::KernelGUI::setQelStyleNewStandard();
    }
    if (wasDark != gConfig.flagDarkTheme) {
        // Thumbnails were drawn in the old style.
        qel::logDebug("THEME CHANGED !");
        qel::logDebug("del contents of cache dir");
        qel::XTools::empty_out_cache_dir();
        qel::XTools::get_create_cache_dir();
    }
    qel::Qelvane::setFontScale(dia.font_scale());

    if (btRegEx)
        btRegEx->setVisible(gConfig.flagRegEx);
    update_status_bars();

    if (qel::XBox::ask_yes_no(this, qel::xt(QStringLiteral("Restart")),
            qel::xt(QStringLiteral("Some options will work only after restart!\nDo you want to restart Sorvik ?")))
        == qel::XBox::YES) {
        // Ends as Quit does (searches stopped, windows saved), with the
        // restart requested first.
        qel::XTools::run_in_gui_thread(
            []() {
                qel::Kernel::setRebootProgram(true);
                quit_the_app();
            },
            kRestartDelayMs);
    }
}

void WinSorvik::on_lang_editor()
{
    qel::logDebug("WinSorvik_config::on_lang_editor, current lang:$", qel::XTools::lang);
    if (WinLang::is_open) {
        qel::logError("WinSorvik_config::on_lang_editor, one instance only!");
        return;
    }
    if (!qel::XTools::nGUI)
        return;
    auto *win = new WinLang();
    win->setNodeWin(node_lang());
    win->set_lang_root(qel::XTools::nGUI);
    win->setBounds(50, 50, 800, 500);
    // Over the window it was opened from, as the dialogs are; the stored
    // size is kept.
    qel::XTools::centerOver(win, this);
    win->show();
}

} // namespace sorvik
