#pragma once

#include "data/Bookmarks.h"

#include <QAbstractListModel>

namespace sorvik {

// The bookmark editor's working copy: one row per bookmark, the title shown
// with the icon of the bookmarked path. Rows alternate their background only
// in the light style. GUI thread only.
class ListModelBookmarks : public QAbstractListModel
{
public:
    explicit ListModelBookmarks(Bookmarks::BookmarkList list, QObject *parent = nullptr);
    ~ListModelBookmarks() override;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    bool isRow(int row) const { return row >= 0 && std::size_t(row) < m_list.size(); }
    const Bookmarks::BookmarkList &list() const { return m_list; }
    // Each change below resets the model; rows outside the list change nothing.
    void swap(int a, int b);
    void set_row(int row, const Bookmarks::Bookmark &bookmark);
    void remove_row(int row);
    void clear_all();

private:
    Bookmarks::BookmarkList m_list;
};

} // namespace sorvik
