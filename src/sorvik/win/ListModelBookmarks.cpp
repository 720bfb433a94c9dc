/*
 * Holds a copy of the bookmark list and serves it to Qt item views as title, file icon and row
 * background. Every edit first checks its rows through isRow. It then changes the vector between
 * beginResetModel and endResetModel, so each attached view rereads all rows rather than tracking
 * single inserts or moves.
 */
#include "win/ListModelBookmarks.h"

#include "qel/Logger.h"
#include "qel/vistra/XTools.h"

#include <QApplication>
#include <QBrush>
#include <QIcon>
#include <QPalette>

#include <utility>

namespace sorvik {

ListModelBookmarks::ListModelBookmarks(Bookmarks::BookmarkList list, QObject *parent)
    : QAbstractListModel(parent)
    , m_list(std::move(list))
{
}

ListModelBookmarks::~ListModelBookmarks() = default;

int ListModelBookmarks::rowCount(const QModelIndex &) const { return int(m_list.size()); }

QVariant ListModelBookmarks::data(const QModelIndex &index, int role) const
{
    // An invalid index, or a row past the end (for example a view asking just after a removal),
    // gets an empty variant, which views treat as no data.
    if (!index.isValid() || !isRow(index.row()))
        return QVariant();
    const Bookmarks::Bookmark &bookmark = m_list[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole: return bookmark.title;
    case Qt::DecorationRole: return qel::XTools::get_file_icon_association(bookmark.path);
    case Qt::BackgroundRole:
        // In the dark style no brush is returned, so the view paints its own background.
        if (qel::XTools::isQelStyleDark())
            return QVariant();
        // The palette is read at each call. Row 0 gets AlternateBase, row 1 Base, row 2
        // AlternateBase again.
        return QApplication::palette().brush(index.row() % 2 == 0 ? QPalette::AlternateBase : QPalette::Base);
    default: return QVariant();
    }
}

void ListModelBookmarks::swap(int a, int b)
{
    // Swapping a row with itself returns before the reset, so views are not rebuilt for nothing.
    if (!isRow(a) || !isRow(b) || a == b)
        return;
    qel::logDebug("ListModelBookmarks::swap");
    beginResetModel();
    std::swap(m_list[std::size_t(a)], m_list[std::size_t(b)]);
    endResetModel();
}

void ListModelBookmarks::set_row(int row, const Bookmarks::Bookmark &bookmark)
{
    if (!isRow(row))
        return;
    beginResetModel();
    m_list[std::size_t(row)] = bookmark;
    endResetModel();
}

void ListModelBookmarks::remove_row(int row)
{
    if (!isRow(row))
        return;
    beginResetModel();
    m_list.erase(m_list.begin() + row);
    endResetModel();
}

void ListModelBookmarks::clear_all()
{
    beginResetModel();
    m_list.clear();
    endResetModel();
}

} // namespace sorvik
