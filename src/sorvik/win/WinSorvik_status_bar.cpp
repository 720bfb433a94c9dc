// The status line of the main window and the shift control: releasing a key
// with Ctrl (hex) or Ctrl+Shift (text) held forces the tree entry under the
// mouse into that preview.
#include "win/WinSorvik.h"

#include "config/WinSorvikConfig.h"
#include "data/Bookmarks.h"
#include "data/XAppManager.h"
#include "preview/XContainerPreviews.h"
#include "win/ElidingLabel.h"
#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/xformat.h"
#include "qel/NumberTexts.h"
#include "qel/QtToString.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/PreviewHex.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XStatusBar.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTreeViewFiles.h"
#include "win/KeyPressModifiers.h"

#include <QMessageBox>
#include <QPointer>
#include <QTimer>

namespace sorvik {

void WinSorvik::setup_status_bar()
{
    if (labelStatus) {
        qel::logDebug("WinSorvik_status_bar::setup_status_bar, already set !");
        return;
    }
    if (!statusBar) {
        qel::logError("WinSorvik_status_bar::setup_status_bar, no status bar");
        return;
    }
    // A deep path keeps its folder's start and its file name in sight.
    labelStatus = new ElidingLabel(Qt::ElideMiddle);
    labelStatus->setAlignment(Qt::AlignCenter);
    statusBar->addWidget(labelStatus, 1);
    statusBar->setVisible(gConfig.flagStatusBar);
}

void WinSorvik::update_status_bars()
{
    for (qel::AbstractWindow *window : qel::XTools::getAbstractWindows(false, true)) {
        auto *win = dynamic_cast<WinSorvik *>(window);
        if (win && win->statusBar)
            win->statusBar->setVisible(gConfig.flagStatusBar);
    }
}

QString WinSorvik::file_status_text(const QFileInfo &info)
{
    if (info.isDir())
        return qel::xformat("[$]", info.absoluteFilePath());
    return qel::xformat("$  ( $ )", info.absoluteFilePath(), qel::formatBytes(static_cast<double>(info.size())));
}

void WinSorvik::show_file_in_status_bar(QWidget *widget, const QFileInfo &info)
{
    if (!widget)
        return;
    // The widget tree belongs to the GUI thread: the walk to the window runs there too.
    const QString text = file_status_text(info);
    const QPointer<QWidget> from(widget);
    qel::qt::run_in_Gui_Thread([from, text]() {
        for (QWidget *w = from.data(); w; w = w->parentWidget()) {
            if (auto *win = dynamic_cast<WinSorvik *>(w)) {
                if (win->labelStatus)
                    win->labelStatus->setText(text);
                return;
            }
        }
    });
}

QString WinSorvik::store_notice()
{
    // The paths are asked for only when there is something to say: the
    // configuration folder needs the program's node tree.
    QStringList parts;
    if (!Bookmarks::moved_aside_to().isEmpty())
        parts << qel::xt(QStringLiteral("The bookmark file was damaged:\n%1\nIts bytes are kept in:\n%2\nThe bookmarks start empty."))
                     .arg(Bookmarks::file_path().absoluteFilePath(), Bookmarks::moved_aside_to());
    else if (Bookmarks::is_save_refused())
        parts << qel::xt(QStringLiteral("The bookmark file cannot be read or moved aside:\n%1\nBookmarks are not saved in this run."))
                     .arg(Bookmarks::file_path().absoluteFilePath());
    if (!XAppManager::moved_aside_to().isEmpty())
        parts << qel::xt(QStringLiteral("The program list was damaged:\n%1\nIts bytes are kept in:\n%2\nThe list starts with the default program."))
                     .arg(XAppManager::file_path().absoluteFilePath(), XAppManager::moved_aside_to());
    else if (XAppManager::is_save_blocked())
        parts << qel::xt(QStringLiteral("The program list cannot be read or moved aside:\n%1\nThe program list is not saved in this run."))
                     .arg(XAppManager::file_path().absoluteFilePath());
    return parts.join(QStringLiteral("\n\n"));
}

void WinSorvik::announce_store_notice()
{
    // Once per damage: a further window, or the same notice again, says nothing.
    static QString said;
    const QString notice = store_notice();
    if (notice.isEmpty() || notice == said)
        return;
    said = notice;
    qel::logWarn("WinSorvik::announce_store_notice, $", notice);
    auto *box = new QMessageBox(QMessageBox::Warning, qel::xt(QStringLiteral("Stored lists")), notice, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("storeNotice"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    // Called while the window is being shown, before the system has mapped
    // it: a box mapped first would be stacked below its window once that
    // appears (its owner not yet known to the window manager), and the window
    // would take the focus. One turn later the window is mapped.
    QTimer::singleShot(0, box, [box]() {
        box->show();
        box->raise();
        box->activateWindow();
    });
}

void WinSorvik::setUp_shift_control()
{
    qel::KernelGUI *kernel = qel::KernelGUI::kernelGui();
    KeyPressModifiers::install();
    // A window deleted without its close-time clean-up leaves its callbacks
    // behind: they find the window gone.
    const QPointer<WinSorvik> self(this);
    if (idKeyPressed < 0)
        idKeyPressed = kernel->listenerKeyPressed += []() {};
    if (idKeyReleased < 0) {
        idKeyReleased = kernel->listenerKeyReleased += [self]() {
            if (!self || !self->treeView || !(KeyPressModifiers::last() & Qt::ControlModifier))
                return;
            const QFileInfo info = self->treeView->current_hoover();
            if (info.filePath().isEmpty())
                return;
            qel::logDebug("WinSorvik::setUp_shift_control, TREE-LEFT, fi:$", qel::qt::toString(info));
            self->on_treeView_selectFile_tree_forceView(info);
        };
    }
}

void WinSorvik::on_treeView_selectFile_tree_forceView(const QFileInfo &info)
{
    if (!info.exists())
        return;
    if (info.isDir()) {
        on_treeView_selectFile(info);
        return;
    }
    qel::logDebug("WinSorvik_shift_control::on_treeView_selectFile_tree_forceView, <<<$>>>", info.absoluteFilePath());
    if (!container_preview)
        return;
    qel::PreviewHex *hex = nullptr;
    qel::PreviewAscii *text = nullptr;
    for (qel::Preview *preview : container_preview->previews()) {
        if (!hex && preview->is_hex())
            hex = dynamic_cast<qel::PreviewHex *>(preview);
        if (!text && preview->is_text())
            text = dynamic_cast<qel::PreviewAscii *>(preview);
    }
    if (!hex || !text)
        return;
    const unsigned modifiers = KeyPressModifiers::last();
    qel::Preview *chosen = nullptr;
    if (modifiers & Qt::ShiftModifier) {
        text->set_font(qel::XTools::getMonoFont(static_cast<int>(gConfig.fontSizeUsed())));
        text->set_ruler(gConfig.flagRuler);
        text->set_line_info_pos(static_cast<qel::PreviewAscii::LINE_INFO_POS>(gConfig.li_posUsed()));
        text->set_auto_wrap(gConfig.flagAutoWrap);
        text->open_file(info);
        chosen = text;
    } else if (modifiers & Qt::ControlModifier) {
        hex->set_font_size(static_cast<int>(gConfig.fontSizeHexViewUsed()));
        hex->open_file(info);
        chosen = hex;
    } else {
        return;
    }
    container_preview->show_preview(chosen);
    if (is_results_panel_shown())
        show_preview_container();
}

} // namespace sorvik
