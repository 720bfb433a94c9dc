#include "preview/PreviewDir.h"

#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/XThreadPool.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <QDir>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

#include <vector>

namespace sorvik {

namespace {

QString viewName(int view)
{
    switch (view) {
    case PreviewDir::TABLE:
        return QStringLiteral("TABLE");
    case PreviewDir::THUMB:
        return QStringLiteral("THUMB");
    default:
        return QStringLiteral("UNKNOWN_VIEW");
    }
}

// One table row, its texts made where the folder was read.
struct Row
{
    QString name;
    QString size;
    QString date;
    bool dir = false;
};

struct Listing
{
    QList<QFileInfo> entries;
    std::vector<Row> rows;
};

Listing readFolder(const QString &path, bool hidden)
{
    QDir::Filters filters = QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot;
    if (hidden)
        filters |= QDir::Hidden;
    Listing listing;
    listing.entries = QDir(path).entryInfoList(filters, QDir::Name | QDir::DirsFirst | QDir::IgnoreCase);
    listing.rows.reserve(static_cast<std::size_t>(listing.entries.size()));
    for (const QFileInfo &entry : qAsConst(listing.entries)) {
        Row row;
        row.name = entry.fileName();
        row.dir = entry.isDir();
        if (!row.dir)
            row.size = qel::format1000(entry.size());
        row.date = entry.lastModified().toString(QStringLiteral("yyyy/MM/dd - hh:mm"));
        listing.rows.push_back(std::move(row));
    }
    return listing;
}

} // namespace

// The rows as plain texts: a folder of a hundred thousand entries costs no
// item objects, and the view asks only for the rows on screen.
class PreviewDir::Model : public QAbstractTableModel
{
public:
    explicit Model(QObject *parent) : QAbstractTableModel(parent)
    {
        QFileIconProvider icons;
        folderIcon = icons.icon(QFileIconProvider::Folder);
        fileIcon = icons.icon(QFileIconProvider::File);
    }

    void setRows(std::vector<Row> next)
    {
        beginResetModel();
        rows = std::move(next);
        endResetModel();
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(rows.size());
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return QVariant();
        const Row &row = rows[static_cast<std::size_t>(index.row())];
        switch (role) {
        case Qt::DisplayRole:
            return index.column() == 0 ? row.name : index.column() == 1 ? row.size : row.date;
        case Qt::TextAlignmentRole:
            return int((index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        case Qt::DecorationRole:
            if (index.column() == 0)
                return row.dir ? folderIcon : fileIcon;
            return QVariant();
        default:
            return QVariant();
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 2)
            return QAbstractTableModel::headerData(section, orientation, role);
        static const char *const titles[] = {"Name", "Size", "Date"};
        return qel::xt(QString::fromLatin1(titles[section]));
    }

private:
    std::vector<Row> rows;
    QIcon folderIcon;
    QIcon fileIcon;
};

PreviewDir::PreviewDir() = default;

PreviewDir::~PreviewDir()
{
    // A listing still being read is dropped when it arrives.
    m_generation.reset();
    if (is_debug())
        qel::logDebug("PreviewDir::~PreviewDir");
    // The panel may already have gone with the container that showed it.
    delete m_panel.data();
}

void PreviewDir::from_node(qel::XNode *node) { m_node = node; }

void PreviewDir::to_node() {}

QWidget *PreviewDir::widget_preview() { return m_panel.data(); }

void PreviewDir::ini()
{
    if (m_panel) {
        qel::logError("PreviewDir::Impl::ini - already initialized");
        return;
    }
    m_panel = new qel::XPanel(Qt::Vertical);
    m_panel->setMargins(0, 0, 0, 0);
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("previewDir"));
    m_model = new Model(m_table);
    m_table->setModel(m_model);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_table->verticalHeader()->setDefaultSectionSize(22);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->setColumnWidth(1, 140);
    m_table->setColumnWidth(2, 160);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setMouseTracking(true);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_panel->add(m_table, true);

    QObject::connect(m_table, &QAbstractItemView::doubleClicked, m_table, [this](const QModelIndex &index) {
        if (const QFileInfo *entry = entryAt(index.row()))
            listenerDoubleClick.fire(*entry);
    });
    QObject::connect(m_table, &QAbstractItemView::entered, m_table, [this](const QModelIndex &index) {
        if (const QFileInfo *entry = entryAt(index.row())) {
            m_underMouse = *entry;
            listenerHover.fire(*entry);
        }
    });
    QObject::connect(m_table->selectionModel(), &QItemSelectionModel::selectionChanged, m_table, [this] {
        const QModelIndexList rows = m_table->selectionModel()->selectedRows();
        if (rows.size() != 1)
            return;
        if (const QFileInfo *entry = entryAt(rows.first().row()))
            listenerSelect.fire(*entry);
    });
    QObject::connect(m_table, &QWidget::customContextMenuRequested, m_table, [this](const QPoint &) {
        if (const QFileInfo *entry = entryAt(m_table->currentIndex().row()))
            listenerContextMenu.fire(*entry);
    });
}

const QFileInfo *PreviewDir::entryAt(int row) const
{
    return row >= 0 && row < m_listing.size() ? &m_listing.at(row) : nullptr;
}

bool PreviewDir::open_file(const QFileInfo &file)
{
    if (is_debug())
        qel::logDebug("PreviewDir::open_file, <<<$>>>", file.absoluteFilePath());
    fill(file.absoluteFilePath());
    return true;
}

void PreviewDir::fill(const QString &path)
{
    qel::logDebug("PreviewDir::Impl::setFilepath, '$'", path);
    m_folder = QFileInfo(path);
    m_underMouse = QFileInfo();
    // The old folder's rows never stand under the new folder's name.
    m_listing.clear();
    if (m_model)
        m_model->setRows({});
    m_listing_pending = true;
    const std::uint64_t mine = m_generation->fetch_add(1) + 1;
    const std::weak_ptr<std::atomic<std::uint64_t>> token = m_generation;
    const bool hidden = m_hidden;
    PreviewDir *self = this;
    qel::XThreadPool::start_function_global([path, hidden, mine, token, self] {
        {
            const auto current = token.lock();
            if (!current || current->load() != mine)
                return;
        }
        auto listing = std::make_shared<Listing>(readFolder(path, hidden));
        // Self is touched only on the GUI thread, and only while its
        // generation counter (owned by it) still exists.
        qel::qt::run_in_Gui_Thread([listing, mine, token, self] {
            const auto current = token.lock();
            if (!current || current->load() != mine)
                return;
            self->m_listing = std::move(listing->entries);
            if (self->m_model)
                self->m_model->setRows(std::move(listing->rows));
            self->m_listing_pending = false;
        });
    });
}

QFileInfo PreviewDir::file_info() const { return m_folder; }

void PreviewDir::refresh()
{
    qel::logDebug("PreviewDir::refresh");
    open_file(m_folder);
}

void PreviewDir::set_text_file_extensions(const std::unordered_set<QString, qel::QHashString> &extensions)
{
    m_textExtensions = extensions;
}

void PreviewDir::set_hidden_files(bool on) { m_hidden = on; }

void PreviewDir::onDeepInfo() { qel::logDebug("PreviewDir::onDeepInfo"); }

QFileInfo PreviewDir::file_under_cursor() const
{
    if (!m_table || !m_table->underMouse())
        return QFileInfo();
    return m_underMouse;
}

void PreviewDir::on_active_win_view(QWidget *, int view)
{
    qel::logDebug("PreviewDir::on_active_win_view, dView:$", viewName(view));
}

} // namespace sorvik
