#include "testing/misc/DirViewContexts.h"

#include "preview/PanThumb.h"
#include "preview/PanelThumbs.h"
#include "preview/ThumbLoader.h"
#include "testing/ContextCourse.h"

#include "qel/Logger.h"
#include "qel/XDirInfo.h"
#include "qel/XLivenessToken.h"
#include "qel/XThreadPool.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/TestGuiContext.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XTestWindow.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XVScrollPanel.h"

#include <QFileSystemModel>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <memory>

namespace testSorvik {

namespace {

void growInBothDirections(QWidget *widget)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    widget->setSizePolicy(policy);
}

} // namespace

void hide_header_sections(QTreeView *view, const std::vector<int> &sections)
{
    QHeaderView *header = view->header();
    const int count = header->count();
    if (static_cast<int>(sections.size()) >= count) {
        qel::logError("XTreeView::hideHeaderFields, index $, we have $ items", sections.size(), count);
        return;
    }
    for (int section : sections)
        header->hideSection(section);
    header->hide();
}

int test_qtreeViewDirs(qel::KernelGUI &kernel)
{
    qel::XTestWindow window(kernel);
    qel::XMainPanel *content = window.createContentPanel(true);
    auto *view = content->add(new QTreeView, true);
    growInBothDirections(view);
    auto *model = new QFileSystemModel(view);
    view->setModel(model);
    hide_header_sections(view, {1, 2, 3});
    model->setRootPath(QStringLiteral("/"));
    // The view's first row: "/" here, the first drive where there are drives.
    const QModelIndex first = model->index(0, 0, view->rootIndex());
    if (first.isValid())
        view->expand(first);
    ContextCourse::addEndRow(*content->createPanelHorizontal(), &window);
    window.setBounds(50, 50, 800, 500);
    ContextCourse::logFirstShown(window);
    window.show();
    return kernel.execute();
}

int test_thumbs(qel::KernelGUI &kernel)
{
    if (const int code = ContextCourse::checkKeys(kernel, QStringLiteral("open"), QString(),
            QStringLiteral("--open /data/myData")))
        return code;
    const QString folder = kernel.getStringExt(QStringLiteral("open"));

    // Declared before the window: it outlives the grid whose tiles it loads.
    sorvik::ThumbLoader loader;
    qel::XTestWindow window(kernel);
    window.setTitle(folder);
    qel::XMainPanel *content = window.createContentPanel(true);
    auto *thumbs = content->add(new sorvik::PanelThumbs, true);
    growInBothDirections(thumbs);

    thumbs->scroll_panel()->listenerViewChanged += [thumbs, &loader]() {
        const std::vector<sorvik::PanThumb *> tiles = thumbs->visible_thumbs();
        qel::logDebug("scroll contents, ar:$", tiles.size());
        for (sorvik::PanThumb *tile : tiles)
            loader.add(tile);
        loader.start();
        qel::logDebug("    all scroll contents, ar:$", loader.size());
    };

    qel::XPanel *row = content->createPanelHorizontal();
    row->createLabel(qel::xt(QStringLiteral("thumbs")));
    row->createSpacer();
    qel::XButton *end = row->createButton(qel::xt(QStringLiteral("&end")));
    *end = [&window]() { window.close(); };
    window.listenerFirstShown += [](std::uint64_t) { qel::logDebug("win appeared!"); };

    // The folder is listed on the pool and the grid makes its tiles in parts
    // between which the GUI thread runs, so a folder of any size neither
    // delays the window nor stops it from answering (and closing). The first
    // tiles and the last ones load as soon as they are in place.
    thumbs->scroll_panel()->listenerFilled += [thumbs]() { thumbs->trigger_thumbs_appear_event(); };
    qel::XLivenessToken alive; // goes first: a listing handed back later is dropped
    auto listed = std::make_shared<std::vector<QFileInfo>>();
    const std::function<void()> handBack = alive.guard([thumbs, listed]() {
        qel::logDebug("testThumbs, listed:$", listed->size());
        if (listed->empty())
            return;
        thumbs->set_dirs_and_files(nullptr, *listed, 180);
        thumbs->trigger_thumbs_appear_event();
    });
    qel::XThreadPool::start_function_global([folder, listed, handBack]() {
        *listed = qel::XDirInfo::get_flat_directory_info(folder);
        qel::XTools::run_in_gui_thread(handBack);
    });

    window.setBounds(50, 50, 800, 500);
    window.show();
    const int code = kernel.execute();
    // Loads still queued are dropped and running ones end before the tiles
    // they were made for go with the window.
    loader.clear();
    loader.wait_for_done(-1);
    return code;
}

namespace {

const qel::TestGuiContextAdder qtreeViewDirsContext(test_qtreeViewDirs, QStringLiteral("qtreeViewDirs"));
const qel::TestGuiContextAdder thumbsContext(test_thumbs, QStringLiteral("testThumbs"));

} // namespace

} // namespace testSorvik
