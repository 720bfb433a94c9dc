#include "find/FileResultModel.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/XThreadPool.h"

#include <QDateTime>
#include <QFile>
#include <QFileIconProvider>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>
#include <limits>
#include <memory>
#include <thread>

#include <sys/stat.h>

namespace sorvik {

namespace {

const QString kDateFormat = QStringLiteral("yyyy/MM/dd - hh:mm");

QFileIconProvider &iconProvider()
{
    static QFileIconProvider provider;
    return provider;
}

// A path the scan made: absolute and clean, so it is its own absolute form
// (which QFileInfo would otherwise work out and keep for every entry).
bool isCleanAbsolute(const QString &path)
{
    const int n = path.size();
    if (n == 0 || path.at(0) != QLatin1Char('/'))
        return false;
    if (n > 1 && path.at(n - 1) == QLatin1Char('/'))
        return false;
    const QChar *c = path.constData();
    for (int i = 0; i + 1 < n; ++i) {
        if (c[i] != QLatin1Char('/'))
            continue;
        const QChar next = c[i + 1];
        if (next == QLatin1Char('/'))
            return false;
        if (next == QLatin1Char('.')) {
            // "/." or "/.." as a whole component.
            const int j = (i + 2 < n && c[i + 2] == QLatin1Char('.')) ? i + 3 : i + 2;
            if (j >= n || c[j] == QLatin1Char('/'))
                return false;
        }
    }
    return true;
}

QString pathOf(const QFileInfo &fi)
{
    const QString path = fi.filePath();
    return isCleanAbsolute(path) ? path : fi.absoluteFilePath();
}

// Case-insensitive order is the order of the case-folded texts (QString's
// case-insensitive compare folds each unit the same way), so each entry is
// folded once instead of at every comparison.
QString pathKey(const QFileInfo &fi)
{
    return pathOf(fi).toCaseFolded();
}

// The same order as the folded keys, without making them: ASCII is folded
// in place, anything else goes to QString's own case-insensitive compare.
bool lessFolded(const QString &a, const QString &b)
{
    const int n = std::min(a.size(), b.size());
    const ushort *pa = a.utf16();
    const ushort *pb = b.utf16();
    for (int i = 0; i < n; ++i) {
        ushort ca = pa[i];
        ushort cb = pb[i];
        if (ca == cb)
            continue;
        if ((ca | cb) >= 0x80)
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        if (static_cast<unsigned>(ca - u'A') < 26u)
            ca = static_cast<ushort>(ca + (u'a' - u'A'));
        if (static_cast<unsigned>(cb - u'A') < 26u)
            cb = static_cast<ushort>(cb + (u'a' - u'A'));
        if (ca != cb)
            return ca < cb;
    }
    return a.size() < b.size();
}

// Whether the entries already stand in path order (a list sorted on the
// thread that made it): one pass that stops at the first row out of order.
template <typename T, typename Info>
bool inPathOrder(const std::vector<T> &v, bool ascending, Info info)
{
    if (v.empty())
        return true;
    QString prev = pathOf(info(v[0]));
    for (std::size_t i = 1; i < v.size(); ++i) {
        QString next = pathOf(info(v[i]));
        if (ascending ? lessFolded(next, prev) : lessFolded(prev, next))
            return false;
        prev = std::move(next);
    }
    return true;
}

// The modification time in milliseconds since the epoch, in the order of
// QFileInfo::lastModified (whose conversion to local time reads the time
// zone at every call); a file that cannot be read first.
qint64 modifiedKey(const QFileInfo &fi)
{
    struct stat st;
    if (::stat(QFile::encodeName(fi.absoluteFilePath()).constData(), &st) != 0)
        return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

// Rows from this many on are keyed and sorted in parts on helper threads
// (keys of a large names list are stats), then merged.
constexpr std::size_t PARALLEL_ROWS = 20000;

// The rows in the order of their keys (each computed once per row); equal
// keys in no defined order.
template <typename Key, typename T, typename MakeKey>
void sortByKeys(std::vector<T> &v, MakeKey makeKey, bool ascending)
{
    const std::size_t n = v.size();
    std::vector<Key> keys(n);
    std::vector<std::uint32_t> order(n);
    const auto less = [&keys, ascending](std::uint32_t a, std::uint32_t b) {
        return ascending ? keys[a] < keys[b] : keys[b] < keys[a];
    };
    const std::size_t parts
        = n >= PARALLEL_ROWS ? std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 4) : 1;
    const auto bound = [n, parts](std::size_t part) { return n * part / parts; };
    const auto work = [&](std::size_t part) {
        for (std::size_t i = bound(part); i < bound(part + 1); ++i) {
            keys[i] = makeKey(v[i]);
            order[i] = static_cast<std::uint32_t>(i);
        }
        std::sort(order.begin() + static_cast<std::ptrdiff_t>(bound(part)),
                  order.begin() + static_cast<std::ptrdiff_t>(bound(part + 1)), less);
    };
    std::vector<std::thread> helpers;
    for (std::size_t part = 1; part < parts; ++part)
        helpers.emplace_back(work, part);
    work(0);
    for (std::thread &t : helpers)
        t.join();
    for (std::size_t width = 1; width < parts; width *= 2) {
        for (std::size_t part = 0; part + width < parts; part += 2 * width) {
            std::inplace_merge(order.begin() + static_cast<std::ptrdiff_t>(bound(part)),
                               order.begin() + static_cast<std::ptrdiff_t>(bound(part + width)),
                               order.begin() + static_cast<std::ptrdiff_t>(bound(std::min(part + 2 * width, parts))),
                               less);
        }
    }
    std::vector<T> sorted;
    sorted.reserve(n);
    for (std::uint32_t i : order)
        sorted.push_back(std::move(v[i]));
    v = std::move(sorted);
}

// Hits by comparing the entries in place: the count stands in each entry, so
// no keys are made, and nothing is allocated (on this path fresh memory costs
// more than the comparisons: each new page is a fault). A list already in
// that order is only checked.
void sortByHits(std::vector<FileResult> &v, bool ascending)
{
    const auto less = [ascending](const FileResult &a, const FileResult &b) {
        return ascending ? a.hits() < b.hits() : b.hits() < a.hits();
    };
    if (!std::is_sorted(v.begin(), v.end(), less))
        std::sort(v.begin(), v.end(), less);
}

template <typename T, typename Info>
void sortByColumn(std::vector<T> &v, int column, bool ascending, Info info)
{
    switch (column) {
    case FileResultModel::COL_NAME:
        sortByKeys<QString>(v, [&info](const T &e) { return info(e).fileName().toCaseFolded(); }, ascending);
        return;
    case FileResultModel::COL_SIZE:
        sortByKeys<qint64>(v, [&info](const T &e) { return info(e).size(); }, ascending);
        return;
    case FileResultModel::COL_DATE:
        sortByKeys<qint64>(v, [&info](const T &e) { return modifiedKey(info(e)); }, ascending);
        return;
    case FileResultModel::COL_PATH:
        if (!inPathOrder(v, ascending, info))
            sortByKeys<QString>(v, [&info](const T &e) { return pathKey(info(e)); }, ascending);
        return;
    default:
        return;
    }
}

// From this many rows on, a list let go of is destroyed on a helper thread:
// dropping 100 000 entries (a reference count each, spread over the heap)
// takes the GUI thread tens of milliseconds.
constexpr std::size_t RELEASE_ELSEWHERE_ROWS = 4096;

template <typename T>
void releaseOffThread(std::vector<T> &v)
{
    if (v.size() < RELEASE_ELSEWHERE_ROWS) {
        v.clear();
        return;
    }
    auto dropped = std::make_shared<std::vector<T>>(std::move(v));
    v.clear();
    qel::XThreadPool::start_function_global([dropped]() mutable { dropped.reset(); });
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
    releaseOffThread(arNames);
    releaseOffThread(arResults);
    arResults = std::move(results);
}

void FileResultModel::setResultsSimple(std::vector<QFileInfo> &&names)
{
    namesMode = true;
    releaseOffThread(arResults);
    releaseOffThread(arNames);
    arNames = std::move(names);
}

void FileResultModel::setRowCount(int rows)
{
    beginResetModel();
    m_rows = std::max(rows, 0);
    endResetModel();
}

void FileResultModel::clear()
{
    setRowCount(0);
    QStandardItemModel::clear();
}

int FileResultModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

bool FileResultModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && m_rows > 0 && columnCount() > 0;
}

QModelIndex FileResultModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || row >= m_rows || column < 0 || column >= columnCount())
        return QModelIndex();
    // The item store's own form of a top-level index: its parent is the root.
    return createIndex(row, column, invisibleRootItem());
}

bool FileResultModel::setData(const QModelIndex &, const QVariant &, int)
{
    return false;
}

bool FileResultModel::setItemData(const QModelIndex &, const QMap<int, QVariant> &)
{
    return false;
}

QVariant FileResultModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical)
        return section >= 0 && section < m_rows ? QAbstractItemModel::headerData(section, orientation, role) : QVariant();
    return QStandardItemModel::headerData(section, orientation, role);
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
        if (column != COL_HITS)
            sortByColumn(arNames, column, ascending, [](const QFileInfo &fi) -> const QFileInfo & { return fi; });
        return;
    }
    if (column == COL_HITS) {
        sortByHits(arResults, ascending);
        return;
    }
    sortByColumn(arResults, column, ascending, [](const FileResult &r) -> const QFileInfo & { return r.fi; });
}

void FileResultModel::sortNamesByPath(std::vector<QFileInfo *> &names)
{
    sortByColumn(names, COL_PATH, true, [](const QFileInfo *fi) -> const QFileInfo & { return *fi; });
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
    case Qt::ToolTipRole:
        // The path column is cut to its width: the tip gives it whole.
        if (column != COL_PATH)
            return QVariant();
        return display(row, column);
    case Qt::TextAlignmentRole:
        if (column == COL_SIZE || column == COL_HITS)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

} // namespace sorvik
