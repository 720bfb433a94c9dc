/*
 * Builds the thumbnail grid inside a vertical scroll panel with a flow layout and fills it lazily:
 * add_dirs_and_files gives the scroll panel a count and a factory that makes the tile for index i
 * when asked. Each tile repaints and shows its picture size once its thumb reports loaded, and a
 * right click goes to the main window when one was given. The liveness token, killed in the
 * destructor, is tied to the delayed view-change call of trigger_thumbs_appear_event.
 */
#include "preview/PanelThumbs.h"

#include "preview/PanThumb.h"
#include "win/WinSorvik.h"

#include "qel/Logger.h"
#include "qel/XDirInfo.h"
#include "qel/XLivenessToken.h"
#include "qel/vistra/XElidedLabel.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XThumb.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XVScrollPanel.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <memory>

namespace sorvik {

PanelThumbs::PanelThumbs()
    : qel::XPanel(Qt::Vertical)
    , m_alive(std::make_unique<qel::XLivenessToken>())
{
    setMargins(0, 0, 0, 0);
    m_scroll = add(new qel::XVScrollPanel, true);
    m_scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_scroll->setBetweenEvents(500);
    m_scroll->panelChildren()->set_flow_layout();
}

PanelThumbs::~PanelThumbs()
{
    // Killed before the members go, so the callback wrapped by m_alive->guard is bound to this
    // grid's lifetime.
    m_alive->kill();
}

void PanelThumbs::set_dirs_and_files(WinSorvik *win, const std::vector<QFileInfo> &entries, int width)
{
    m_scroll->clear_widgets();
    qel::logDebug("PanelThumbs::set_dirs_and_files, ar:$, width/thumb:$", entries.size(), width);
    add_dirs_and_files(win, entries, width);
}

void PanelThumbs::add_dirs_and_files(WinSorvik *win, const std::vector<QFileInfo> &entries, int width)
{
    // Said once for the whole folder, not once per tile.
    if (!win && !entries.empty())
        qel::logDebug("NO WINSORVIK");
    // The entries are copied once into a shared list that every factory call reads, since the
    // factory runs after this call returns, when the caller's vector may be gone.
    const auto list = std::make_shared<const std::vector<QFileInfo>>(entries);
    // QPointer turns null if the window is destroyed before a click; withWindow records whether a
    // window was given at all, so tiles made without one get no right-click handler.
    const QPointer<WinSorvik> window(win);
    const bool withWindow = win != nullptr;
    m_scroll->add_in_parts(list->size(), [list, window, withWindow, width](std::size_t i) -> QWidget * {
        const QFileInfo &entry = (*list)[i];
        auto *tile = new PanThumb;
        tile->set_file(entry, width);
        // The handler lives on the tile's own thumb, so the raw tile pointer it captures is only
        // used while that thumb exists.
        tile->thumb()->listenerLoaded += [tile]() {
            tile->thumb()->update();
            // Folders keep just their name; a file gets its pixel size above the name, e.g.
            // "640x480" then "photo.jpg" on the next line.
            if (tile->is_directory())
                return;
            const QSize real = tile->thumb()->get_real_size();
            tile->name_label()->setText(
                QStringLiteral("%1x%2\n%3").arg(real.width()).arg(real.height()).arg(tile->file().fileName()));
        };
        if (withWindow) {
            tile->glass()->listenerMousePressRight += [window, entry](const qel::XMouseEvent &) {
                qel::logDebug("PanelThumbs::set_dirs_and_files - context, ......");
                // Checked at each click, since the window may have closed after the tile was made.
                if (window)
                    window->on_contextMenu_rightSide(entry, nullptr);
            };
        }
        return tile;
    });
}

bool PanelThumbs::is_filling() const
{
    return m_scroll->is_filling();
}

void PanelThumbs::set_dirs_and_files(WinSorvik *win, const QString &path, int width)
{
    set_dirs_and_files(win, qel::XDirInfo::get_flat_directory_info(path), width);
}

void PanelThumbs::trigger_thumbs_appear_event()
{
    qel::logDebug("PanelThumbs::trigger_thumbs_appear_event");
    // Fires 100 ms later on the GUI thread through the liveness guard, so the owner's
    // listenerViewChanged handler can load the tiles now visible.
    qel::XTools::run_in_gui_thread(m_alive->guard([this]() { m_scroll->listenerViewChanged.fire(); }), 100);
}

std::vector<PanThumb *> PanelThumbs::visible_thumbs() const
{
    // Tiles just added have no place until their layout ran: it runs now,
    // so a busy GUI thread cannot make every tile look hidden.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    std::vector<PanThumb *> out;
    for (QWidget *w : m_scroll->get_visible_components()) {
        // dynamic_cast drops visible children that are not tiles.
        if (auto *tile = dynamic_cast<PanThumb *>(w))
            out.push_back(tile);
    }
    return out;
}

std::vector<PanThumb *> PanelThumbs::thumbs() const
{
    std::vector<PanThumb *> out;
    // Only direct children of the scroll panel's child panel are examined, in Qt's child order.
    for (QObject *child : m_scroll->panelChildren()->children()) {
        if (auto *tile = dynamic_cast<PanThumb *>(child))
            out.push_back(tile);
    }
    return out;
}

} // namespace sorvik
