/*
 * Shows a file tree beside a preview container in a test window. Selecting a tree entry opens it
 * in the matching preview, and a double click in the directory preview selects that entry in the
 * tree. setUp builds the widgets once and restores the splitter and tree state from the window's
 * node. It leaves the select/openDir keys to the first showing, when missing paths are written
 * into a bold notice in the button row. The header choice is stored on each toggle, the splitter
 * state on End and the tree state through the save-state listener.
 */
#include "testing/misc/WinPreview.h"

#include "preview/AbstractPreviewDir.h"
#include "preview/XContainerPreviews.h"
#include "win/ElidingLabel.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/PreviewHex.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XBox.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XSplitter.h"
#include "qel/vistra/XTreeViewFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QStringList>

namespace testVistra {
namespace showPreview {

namespace {

// Names of the records and values kept under the window's node: the tree's record, its header flag
// and the splitter state.
const QString kTreeRecord = QStringLiteral("XTreeView");
const QString kHeader = QStringLiteral("header");
const QString kSplitter = QStringLiteral("splitter");

// A bare name or a relative path is an entry of the opened folder (of the
// working folder without one): the tree knows only absolute paths.
QString selectedPath(const QString &select, const QString &openDir)
{
    // For example, select "a.txt" with openDir "/data" gives "/data/a.txt". Without openDir it is
    // resolved against the current folder.
    if (QFileInfo(select).isAbsolute())
        return select;
    return QDir(openDir.isEmpty() ? QDir::currentPath() : openDir).absoluteFilePath(select);
}

// What of the start keys is not there, said where the user looks; empty
// when everything was found.
QString missingText(const QString &select, const QString &selected, const QString &openDir, bool dirThere)
{
    QStringList lines;
    // Only a folder that was asked for is reported, and a path that exists but is not a folder
    // gets its own text.
    if (!openDir.isEmpty() && !dirThere) {
        if (QFileInfo::exists(openDir))
            lines << QStringLiteral("Not a folder: %1").arg(openDir);
        else
            lines << QStringLiteral("Folder not found: %1").arg(openDir);
    }
    // selected is the resolved path. In the relative case the text names the folder it was looked
    // for in, e.g. "a.txt" with "/data" gives "Not found: a.txt in /data".
    if (!select.isEmpty() && !QFileInfo::exists(selected)) {
        if (QFileInfo(select).isAbsolute())
            lines << QStringLiteral("Not found: %1").arg(select);
        else
            lines << QStringLiteral("Not found: %1 in %2").arg(select, QFileInfo(selected).absolutePath());
    }
    // Both lines joined with "; ", or an empty string when neither applies.
    return lines.join(QStringLiteral("; "));
}

} // namespace

WinPreview::TreeAndPreviews WinPreview::add_tree_and_previews(qel::XPanel &content)
{
    TreeAndPreviews parts;
    parts.container = new sorvik::XContainerPreviews;
    parts.container->addStandardPreviews();
    parts.tree = new qel::XTreeViewFiles;
    parts.splitter = content.add(new qel::XSplitter(true), true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    parts.splitter->setSizePolicy(policy);
    parts.splitter->addWidget(parts.tree);
    parts.splitter->addWidget(parts.container);
    // Only the second widget, the preview container, gets a stretch factor, so it takes the room
    // the tree does not use.
    parts.splitter->setStretchFactor(1, 1);
    return parts;
}

WinPreview::WinPreview(qel::KernelGUI &gui)
    : qel::XTestWindow(gui)
{
}

WinPreview::~WinPreview() = default;

void WinPreview::show_entry(const QFileInfo &fi)
{
    // Folders go only to the directory preview. Files go to the preview for their lowercased
    // suffix ("Photo.JPG" looks up "jpg"), else to the default one. With no preview found, nothing
    // is opened and the shown preview stays.
    qel::Preview *preview = nullptr;
    if (fi.isDir()) {
        preview = containerPreviews->previewDirectory();
        if (!preview)
            return;
    } else {
        preview = containerPreviews->previewByExtension(fi.suffix().toLower());
        if (!preview)
            preview = containerPreviews->defaultPreview();
    }
    if (!preview)
        return;
    preview->open_file(fi);
    containerPreviews->show_preview(preview);
}

void WinPreview::setUp(const QString &select, const QString &openDir)
{
    // Built once: a later call does nothing, so its select and openDir are ignored.
    if (treeView)
        return;
    qel::XNode *nWin = getNodeWin();
    if (!nWin)
        qel::nullPointerHandling(__FILE__, __LINE__, "nWin == NULL");
    qel::XNode *nTree = nWin->getCreateNode(kTreeRecord);

    const TreeAndPreviews parts = add_tree_and_previews(*createContentPanel(true));
    treeView = parts.tree;
    containerPreviews = parts.container;
    splitter = parts.splitter;
    // The splitter state is restored here and written back only by the End button below.
    splitter->nodeToState(nWin, kSplitter);

    treeView->listenerSelectedFile += [this](const QFileInfo &fi) {
        qel::logDebug("WinPreview::setUp,treeView->listenerSelectedFile, fi:<<<$>>>", fi.absoluteFilePath());
        show_entry(fi);
    };

    sorvik::AbstractPreviewDir *previewDir = containerPreviews->previewDirectory();
    if (!previewDir)
        qel::nullPointerHandling(__FILE__, __LINE__, "previewDir == NULL");
    previewDir->listenerHover += [](const QFileInfo &fi) {
        qel::logDebug("WinPreview::setUp, hoover:$", fi.absoluteFilePath());
    };
    previewDir->listenerContextMenu += [](const QFileInfo &fi) {
        qel::logDebug("WinPreview::setUp, context menu:$", fi.absoluteFilePath());
    };
    // A double click on an entry in the directory preview selects it in the tree by its absolute
    // path.
    previewDir->listenerDoubleClick += [this](const QFileInfo &fi) {
        qel::logDebug("WinPreview::setUp, doubleClick:$", fi.absoluteFilePath());
        qel::logDebug("WinPreview::onDoubleClick_rightSide, <<<$>>>", fi.absoluteFilePath());
        treeView->selectFile(fi.absoluteFilePath(), true);
    };

    qel::XPanel *row = contentPanel()->createPanelHorizontal();
    btGetSel = row->createButton(QStringLiteral("get sel"));
    *btGetSel = [this]() { qel::XBox::info(this, QStringLiteral("Info"), treeView->selectedFile().absoluteFilePath()); };
    const bool header = nTree->getBool(kHeader, false);
    checkHeader = row->createCheckBox(kHeader, header);
    *checkHeader = [this, nTree](bool on) {
        nTree->setBool(kHeader, on);
        treeView->showHeaderDetails(on);
    };
    treeView->showHeaderDetails(header);
    treeView->restoreStates(nTree);
    // A missing path may be longer than any screen is wide: the notice takes
    // the room left in the row and shows the path's both ends.
    auto *notice = row->add(new sorvik::ElidingLabel(Qt::ElideMiddle), true);
    QFont bold = notice->font();
    bold.setBold(true);
    notice->setFont(bold);
    labelNotice = notice;
    btEnd = row->createButton(QStringLiteral("&end"));
    *btEnd = [this, nWin]() {
        splitter->stateToNode(nWin, kSplitter);
        close();
    };

    // select and openDir are captured by value because setUp's reference arguments may be gone by
    // the time the window first shows.
    listenerFirstShown += [this, select, openDir](std::uint64_t micros) {
        qel::logDebug("WinPreview::setUp, win appeared within $ sec", qel::formatMicrosecond_as_Sec(micros));
        const QString selected = select.isEmpty() ? QString() : selectedPath(select, openDir);
        const bool dirThere = !openDir.isEmpty() && QFileInfo(openDir).isDir();
        const QString missing = missingText(select, selected, openDir, dirThere);
        // Nothing is written into the notice when everything was found, so it stays empty.
        if (!missing.isEmpty()) {
            qel::logWarn("WinPreview::setUp, $", missing);
            labelNotice->setText(missing);
        }
        // A name that is not there still leaves the folder it was looked for in open.
        if (!selected.isEmpty() && QFileInfo::exists(selected))
            treeView->selectFile(selected, true);
        else if (dirThere)
            treeView->openDir(openDir);
        else
            treeView->expandRoot();
    };
    listenerSaveState += [this, nTree]() { treeView->saveStates(nTree); };
}

int test_dir_preview_simple(qel::KernelGUI &kernel)
{
    // When both keys come back empty, the first showing only expands the tree's root.
    const QString select = kernel.getStringExt(QStringLiteral("select"));
    const QString openDir = kernel.getStringExt(QStringLiteral("openDir"));
    // The window lives in this stack frame until execute() returns.
    WinPreview window(kernel);
    window.setUp(select, openDir);
    window.setBounds(50, 50, 840, 600);
    window.show();
    return kernel.execute();
}

namespace {

const qel::TestGuiContextAdder dirPreviewSimpleContext(test_dir_preview_simple,
    QStringLiteral("misc.dir_preview_simple"));

} // namespace

} // namespace showPreview
} // namespace testVistra
