#pragma once

#include "data/XApp.h"

#include <QAbstractListModel>

#include <memory>
#include <vector>

namespace qel {
class XTree;
}

namespace sorvik {

class XType_App;

// The program editor's working copy of the program list: one row per record,
// showing its stored name; even rows on the palette's alternate base colour
// (none in the dark style). Row operations log and ignore rows out of range;
// they reset the attached views, except set_app_at, which says the row
// changed, and from_tree, after which the caller calls refresh. The
// supporter belongs to the caller and outlives the model. GUI thread only.
class ListModelPrograms : public QAbstractListModel
{
public:
    // Copies the records of the tree's "programs".
    ListModelPrograms(const qel::XTree &tree, const XType_App &supporter);
    ~ListModelPrograms() override;

    int size() const { return static_cast<int>(m_apps.size()); }
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // A copy of the record; a record without keys (and an ERROR line) out of range.
    XApp app_at(int row) const;
    void set_app_at(int row, const XApp &app);
    // A new record before the row; out of range: before the first.
    void newApp(int row);
    // A copy with a name no record has, before the row's record.
    void copyApp(int row);
    void delete_row(int row);
    void delete_all();
    void swap(int rowA, int rowB);
    void refresh();
    void from_tree(const qel::XTree &tree);
    // A new tree whose "programs" hold copies of the records in row order.
    qel::XTree to_tree() const;

private:
    bool inRange(int row) const { return row >= 0 && row < size(); }
    bool hasName(const QString &name) const;

    const XType_App &m_supporter;
    std::vector<std::unique_ptr<XApp>> m_apps;
};

} // namespace sorvik
