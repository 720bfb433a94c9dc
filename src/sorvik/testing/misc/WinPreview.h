#pragma once

#include "qel/vistra/XTestWindow.h"

#include <QFileInfo>
#include <QString>

namespace qel {
class KernelGUI;
class XButton;
class XCheckBox;
class XLabel;
class XNode;
class XPanel;
class XSplitter;
class XTreeViewFiles;
} // namespace qel

namespace sorvik {
class XContainerPreviews;
} // namespace sorvik

namespace testVistra {
namespace showPreview {

// The main window's arrangement without its find panel: the file tree beside
// the preview container. The tree's settings, the header switch and the
// splitter live below the window's node, so they are there at the next run.
// Lives on the stack of its context function. GUI thread only.
class WinPreview : public qel::XTestWindow
{
public:
    // A file tree beside a preview container with the standard previews, in
    // a horizontal splitter that fills the panel. The container is made first:
    // both windows that show this arrangement build it here.
    struct TreeAndPreviews
    {
        qel::XSplitter *splitter = nullptr;
        qel::XTreeViewFiles *tree = nullptr;
        sorvik::XContainerPreviews *container = nullptr;
    };
    static TreeAndPreviews add_tree_and_previews(qel::XPanel &content);

    explicit WinPreview(qel::KernelGUI &gui);
    ~WinPreview() override;

    // Once; later calls return at once. `select` is selected when the window
    // first shows (a name without a folder is looked up in `openDir`), else
    // `openDir` opened, else the tree's root expanded. A name or folder that
    // is not there is named in `labelNotice`, and what is there is opened.
    void setUp(const QString &select, const QString &openDir);

    qel::XTreeViewFiles *treeView = nullptr;
    sorvik::XContainerPreviews *containerPreviews = nullptr;
    qel::XSplitter *splitter = nullptr;
    qel::XButton *btGetSel = nullptr;
    qel::XCheckBox *checkHeader = nullptr;
    qel::XLabel *labelNotice = nullptr;
    qel::XButton *btEnd = nullptr;

private:
    void show_entry(const QFileInfo &fi);
};

// "misc.dir_preview_simple [--select PATH|NAME] [--openDir DIR]".
int test_dir_preview_simple(qel::KernelGUI &kernel);

} // namespace showPreview
} // namespace testVistra
