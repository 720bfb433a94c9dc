#include "preview/PreviewDir.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"

#include <QDateTime>
#include <QDir>
#include <QFileIconProvider>
#include <QHeaderView>
#include <QTableWidget>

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

QTableWidgetItem *cell(const QString &text, Qt::Alignment alignment)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(int(alignment | Qt::AlignVCenter));
    return item;
}

} // namespace

PreviewDir::PreviewDir() = default;

PreviewDir::~PreviewDir()
{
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
    m_table = new QTableWidget(0, 3);
    m_table->setObjectName(QStringLiteral("previewDir"));
    m_table->setHorizontalHeaderLabels(
        {qel::xt(QStringLiteral("Name")), qel::xt(QStringLiteral("Size")), qel::xt(QStringLiteral("Date"))});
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

    QObject::connect(m_table, &QTableWidget::cellDoubleClicked, m_table, [this](int row, int) {
        if (const QFileInfo *entry = entryAt(row))
            listenerDoubleClick.fire(*entry);
    });
    QObject::connect(m_table, &QTableWidget::cellEntered, m_table, [this](int row, int) {
        if (const QFileInfo *entry = entryAt(row)) {
            m_underMouse = *entry;
            listenerHover.fire(*entry);
        }
    });
    QObject::connect(m_table, &QTableWidget::itemSelectionChanged, m_table, [this] {
        const QList<QTableWidgetSelectionRange> ranges = m_table->selectedRanges();
        if (ranges.size() != 1 || ranges.first().rowCount() != 1)
            return;
        if (const QFileInfo *entry = entryAt(ranges.first().topRow()))
            listenerSelect.fire(*entry);
    });
    QObject::connect(m_table, &QWidget::customContextMenuRequested, m_table, [this](const QPoint &) {
        if (const QFileInfo *entry = entryAt(m_table->currentRow()))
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
    QDir::Filters filters = QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot;
    if (m_hidden)
        filters |= QDir::Hidden;
    m_listing = QDir(path).entryInfoList(filters, QDir::Name | QDir::DirsFirst | QDir::IgnoreCase);
    if (!m_table)
        return;
    const bool blocked = m_table->blockSignals(true);
    m_table->clearContents();
    m_table->setRowCount(m_listing.size());
    QFileIconProvider icons;
    for (int row = 0; row < m_listing.size(); ++row) {
        const QFileInfo &entry = m_listing.at(row);
        QTableWidgetItem *nameCell = cell(entry.fileName(), Qt::AlignLeft);
        nameCell->setIcon(icons.icon(entry));
        m_table->setItem(row, 0, nameCell);
        m_table->setItem(row, 1, cell(entry.isDir() ? QString() : qel::format1000(entry.size()), Qt::AlignRight));
        m_table->setItem(row, 2,
            cell(entry.lastModified().toString(QStringLiteral("yyyy/MM/dd - hh:mm")), Qt::AlignRight));
    }
    m_table->blockSignals(blocked);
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
