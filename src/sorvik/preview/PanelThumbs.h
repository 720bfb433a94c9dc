#pragma once

#include "qel/vistra/XPanel.h"

#include <QFileInfo>
#include <QString>

#include <memory>
#include <vector>

namespace qel {
class XLivenessToken;
class XVScrollPanel;
}

namespace sorvik {

class PanThumb;
class WinSorvik;

// The thumbnail grid: tiles that flow left to right and wrap, in a vertically
// scrolling panel. Its owner listens to the scroll panel's listenerViewChanged
// and loads the tiles that have become visible. A right click on a tile opens
// the main window's file menu when the grid has a main window. GUI thread.
class PanelThumbs : public qel::XPanel
{
public:
    PanelThumbs();
    ~PanelThumbs() override;

    // Replaces all tiles by one per entry, in list order, at the tile width.
    // The tiles that fill the view are there on return, the others follow in
    // parts between which the GUI thread runs (see is_filling and the scroll
    // panel's listenerFilled); a new fill drops the parts not yet made.
    void set_dirs_and_files(WinSorvik *win, const std::vector<QFileInfo> &entries, int width);
    // Appends one tile per entry after the present ones and those still to come.
    void add_dirs_and_files(WinSorvik *win, const std::vector<QFileInfo> &entries, int width);
    // The same for the folder's entries (one level, hidden ones included).
    // Reads the folder on the calling thread: for callers that may wait.
    void set_dirs_and_files(WinSorvik *win, const QString &path, int width);
    // 100 ms later, the scroll panel reports a view change as if scrolled.
    void trigger_thumbs_appear_event();

    // Tiles of a fill are still to be made.
    bool is_filling() const;

    // The tiles now visible, in child order.
    std::vector<PanThumb *> visible_thumbs() const;
    std::vector<PanThumb *> thumbs() const;
    qel::XVScrollPanel *scroll_panel() const { return m_scroll; }

private:
    qel::XVScrollPanel *m_scroll = nullptr;
    std::unique_ptr<qel::XLivenessToken> m_alive;
};

} // namespace sorvik
