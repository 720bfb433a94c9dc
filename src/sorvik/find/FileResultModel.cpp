#include "find/FileResultModel.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"

#include <QDateTime>
#include <QFileIconProvider>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <functional>

namespace sorvik {

namespace {

const QString kDateFormat = QStringLiteral("yyyy/MM/dd - hh:mm");

QFileIconProvider &iconProvider()
{
    static QFileIconProvider provider;
    return provider;
}

// The sort key of each column over a file entry.
bool lessByColumn(int column, const QFileInfo &a, const QFileInfo &b)
{
    switch (column) {
    case FileResultModel::COL_NAME:
        return QString::compare(a.fileName(), b.fileName(), Qt::CaseInsensitive) < 0;
    case FileResultModel::COL_SIZE:
        return a.size() < b.size();
    case FileResultModel::COL_DATE:
        return a.lastModified() < b.lastModified();
    case FileResultModel::COL_PATH:
        return QString::compare(a.absoluteFilePath(), b.absoluteFilePath(), Qt::CaseInsensitive) < 0;
    default:
        return false;
    }
}

template <typename T, typename Less>
void sortVector(std::vector<T> &v, bool ascending, Less less)
{
    if (ascending)
        std::sort(v.begin(), v.end(), less);
    else
        std::sort(v.begin(), v.end(), [&less](const T &a, const T &b) { return less(b, a); });
}

} // namespace

const FileResult &FileResultModel::emptyResult()
{
    static const FileResult empty;
    return empty;
}

void FileResultModel::setResults(std::vector<FileResult> &&results)
{
    namesMode = false;
    arNames.clear();
    arResults = std::move(results);
}

void FileResultModel::setResultsSimple(std::vector<QFileInfo> &&names)
{
    namesMode = true;
    arResults.clear();
    arNames = std::move(names);
}

const FileResult &FileResultModel::fileResultFromRow(int row) const
{
    if (namesMode) {
        qel::logError("FileResultModel::fileResultFromRow, row:$ - BASIC MODE VORBIDDEN", row);
        return emptyResult();
    }
    if (row < 0 || row >= rowCount() || static_cast<std::uint64_t>(row) >= arResults.size()) {
        qel::logError("FileResultModel::fileResultFromRow, row:$, but rowCount():$", row, rowCount());
        return emptyResult();
    }
    return arResults[static_cast<std::size_t>(row)];
}

QFileInfo FileResultModel::fromRow(int row) const
{
    if (row < 0 || row >= rowCount() || static_cast<std::uint64_t>(row) >= rowsInUse()) {
        qel::logError("FileResultModel::fromRow, row:$, but rowCount():$", row, rowCount());
        return QFileInfo();
    }
    const auto i = static_cast<std::size_t>(row);
    return namesMode ? arNames[i] : arResults[i].fi;
}

std::uint64_t FileResultModel::hits() const
{
    if (namesMode) {
        qel::logError("FileResultModel::hits(), we are in basic mode !");
        return 0;
    }
    std::uint64_t sum = 0;
    for (const FileResult &r : arResults)
        sum += r.hits();
    return sum;
}

void FileResultModel::sort(int column, Qt::SortOrder order)
{
    sort(column, order == Qt::AscendingOrder);
}

void FileResultModel::sort(int column, bool ascending)
{
    if (column < COL_NAME || column > COL_PATH)
        return;
    if (namesMode) {
        if (column == COL_HITS)
            return;
        sortVector(arNames, ascending, [column](const QFileInfo &a, const QFileInfo &b) {
            return lessByColumn(column, a, b);
        });
        return;
    }
    if (column == COL_HITS) {
        sortVector(arResults, ascending, [](const FileResult &a, const FileResult &b) { return a.hits() < b.hits(); });
        return;
    }
    sortVector(arResults, ascending, [column](const FileResult &a, const FileResult &b) {
        return lessByColumn(column, a.fi, b.fi);
    });
}

void FileResultModel::refreshAll()
{
    qel::logDebug("FileResultModel::refreshAll");
    beginResetModel();
    endResetModel();
}

QVariant FileResultModel::display(int row, int column) const
{
    const auto i = static_cast<std::size_t>(row);
    const QFileInfo &fi = namesMode ? arNames[i] : arResults[i].fi;
    switch (column) {
    case COL_NAME:
        return fi.fileName();
    case COL_SIZE:
        return qel::format1000(fi.size());
    case COL_DATE:
        return fi.lastModified().toString(kDateFormat);
    case COL_HITS:
        if (namesMode) {
            qel::logError("FileResultModel::data_simple, SHOULD NOT BE HERE");
            return QStringLiteral("0");
        }
        return qel::format1000(static_cast<std::int64_t>(arResults[i].hits()));
    case COL_PATH:
        return fi.absolutePath();
    default:
        return QVariant();
    }
}

QVariant FileResultModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int row = index.row();
    const int column = index.column();
    if (row < 0 || row >= rowCount() || static_cast<std::uint64_t>(row) >= rowsInUse())
        return QVariant();
    if (column < COL_NAME || column > COL_PATH)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return display(row, column);
    case Qt::DecorationRole:
        if (column != COL_NAME)
            return QVariant();
        return iconProvider().icon(namesMode ? arNames[static_cast<std::size_t>(row)]
                                             : arResults[static_cast<std::size_t>(row)].fi);
    case Qt::BackgroundRole:
        return QGuiApplication::palette().brush(row % 2 == 0 ? QPalette::AlternateBase : QPalette::Base);
    case Qt::TextAlignmentRole:
        if (column == COL_SIZE || column == COL_HITS)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

} // namespace sorvik
