#pragma once

#include "find/FileResult.h"

#include <QFileInfo>
#include <QStandardItemModel>

#include <cstdint>
#include <vector>

namespace sorvik {

// The result table's model: content mode lists FileResults (name, size,
// date, hits, folder), names mode plain file entries (the same without hits).
// Its row count is set by its owner; rows are read from the vector in use,
// never from items. The rows own no items either: a result list of 100 000
// rows is handed to the views as one reset, without work per row (the item
// store would fill and announce a slot for every cell). GUI thread only.
class FileResultModel : public QStandardItemModel
{
public:
    enum Column : int { COL_NAME = 0, COL_SIZE = 1, COL_DATE = 2, COL_HITS = 3, COL_PATH = 4 };

    FileResultModel() = default;
    ~FileResultModel() override = default;

    bool namesMode = false;
    std::vector<QFileInfo> arNames;
    std::vector<FileResult> arResults;

    // Content mode; the vector is moved in. A large list in use before is
    // let go of on a helper thread.
    void setResults(std::vector<FileResult> &&results);
    // Names mode; the vector is moved in (the same).
    void setResultsSimple(std::vector<QFileInfo> &&names);

    // The rows the views see, in one reset of the views (no rows of items).
    void setRowCount(int rows);
    // No rows, no columns, no header items.
    void clear();
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    // Cells have no items to store a value in (the item store would make
    // rows of its own and tell the views of rows that are not there).
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool setItemData(const QModelIndex &index, const QMap<int, QVariant> &roles) override;
    // Rows have no header items: their numbers.
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Outside the rows or in names mode: a shared empty result (logged).
    const FileResult &fileResultFromRow(int row) const;
    // Outside the rows: an empty entry (logged).
    QFileInfo fromRow(int row) const;
    // The total of the hit counts; 0 in names mode (logged).
    std::uint64_t hits() const;
    void sort(int column, Qt::SortOrder order) override;
    void sort(int column, bool ascending);
    // Any thread: the order of the Path column ascending. Names handed over
    // in this order are not sorted again on the GUI thread, so the thread
    // that lists them may sort them (a large list takes a while).
    static void sortNamesByPath(std::vector<QFileInfo *> &names);
    // Lets the views read every row again.
    void refreshAll();

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The process-wide empty result.
    static const FileResult &emptyResult();

private:
    QVariant display(int row, int column) const;
    std::uint64_t rowsInUse() const { return namesMode ? arNames.size() : arResults.size(); }

    int m_rows = 0;
};

} // namespace sorvik
