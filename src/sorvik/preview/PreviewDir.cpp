/*
 * Shows a folder's entries either as a sortable table or as a thumbnail grid, above a lower pane
 * that previews the chosen entry; PreviewDir forwards to a private Impl. setFilepath reads the
 * folder on the thread pool with readFolder and returns at once, and a generation counter, seen by
 * the pool tasks through a weak pointer, lets only the newest request apply its result on the GUI
 * thread. In table view the listing goes into DirModel; in thumb view it fills PanelThumbs after a
 * delay, and view changes of the grid hand the visible tiles to the ThumbLoader. A click on a
 * column header re-reads the folder in the new order.
 */
#include "preview/PreviewDir.h"

#include "preview/ContextPreviews.h"
#include "preview/LimitedPreviewContainer.h"
#include "preview/PanThumb.h"
#include "preview/PanelThumbs.h"
#include "preview/ThumbLoader.h"
#include "win/WinSorvik.h"

#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/XError.h"
#include "qel/XLivenessToken.h"
#include "qel/XThreadPool.h"
#include "qel/vistra/XHeaderView.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XSplitter.h"
#include "qel/vistra/XTableViewClassic.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XVScrollPanel.h"
#include "qel/xformat.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileIconProvider>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <vector>

namespace sorvik {

namespace {

// Both the splitter's object name and the key its state is stored under in the node.
const char *const kDirSplitter = "splitter";
// Least time from a thumb-view request to the grid fill; time spent reading the folder counts
// against it.
const unsigned kThumbFillDelayMs = 500;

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

// Files and all folders, hidden ones on request; FIFOs, sockets and devices
// are system entries and not listed (nor ever opened). Each entry read adds
// one to `read`, so a crowded folder shows how far its listing has come. The
// order is QDir's for these flags: folders first (also when reversed), then
// by size or time (largest and newest first), then by name (in lower case
// with IgnoreCase).
QFileInfoList readFolder(const QString &path, bool hidden, QDir::SortFlags sort, std::atomic<std::int64_t> &read)
{
    QDir::Filters filters = QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot;
    if (hidden)
        filters |= QDir::Hidden;
    struct Entry
    {
        QFileInfo info;
        QString name;
        qint64 key;
        bool dir;
    };
    // by is Name, Size or Time; for Name every key stays zero, so the name alone decides.
    const int by = int(sort & QDir::SortByMask);
    std::vector<Entry> entries;
    QDirIterator it(path, filters);
    while (it.hasNext()) {
        it.next();
        Entry e{it.fileInfo(), QString(), 0, false};
        // Lower-cased once per entry rather than at every comparison.
        e.name = (sort & QDir::IgnoreCase) ? e.info.fileName().toLower() : e.info.fileName();
        e.dir = e.info.isDir();
        if (by == QDir::Size) {
            // Negated so the ascending comparison puts the largest first: sizes 10 and 200 give
            // keys -10 and -200, and -200 sorts first.
            e.key = -e.info.size();
        } else if (by == QDir::Time) {
            // The local time read as UTC: no time zone is looked up per entry.
            QDateTime time = e.info.lastModified();
            time.setTimeSpec(Qt::UTC);
            // Negated the same way, so the newest comes first.
            e.key = -time.toMSecsSinceEpoch();
        }
        entries.push_back(std::move(e));
        // Counted before the sort, so a reader sees progress during a long read; this function
        // never resets the counter, so it grows across listings.
        read.fetch_add(1, std::memory_order_relaxed);
    }
    const bool dirsFirst = sort & QDir::DirsFirst;
    const bool reversed = sort & QDir::Reversed;
    std::sort(entries.begin(), entries.end(), [dirsFirst, reversed](const Entry &a, const Entry &b) {
        if (dirsFirst && a.dir != b.dir)
            return a.dir;
        // The keys are compared, not subtracted, so extreme values cannot overflow; equal keys
        // fall back to the name.
        int r = a.key < b.key ? -1 : (a.key > b.key ? 1 : 0);
        if (r == 0)
            r = a.name.compare(b.name);
        // Reversal flips the key and name order but not the folder-first step above.
        return reversed ? r > 0 : r < 0;
    });
    QFileInfoList sorted;
    sorted.reserve(int(entries.size()));
    for (Entry &e : entries)
        sorted.append(std::move(e.info));
    return sorted;
}

// A listing that is replaced goes on the pool: freeing a hundred thousand
// entries is no work for the GUI thread.
void releaseOnPool(QFileInfoList &&entries)
{
    // Under 1000 entries the list is freed in place, without a pool task.
    if (entries.size() < 1000) {
        entries.clear();
        return;
    }
    // The list moves into a shared pointer that the task captures, and the entries go when the
    // last owner lets go of it.
    auto old = std::make_shared<QFileInfoList>(std::move(entries));
    qel::XThreadPool::start_function_global([old]() mutable { old.reset(); });
}

// The entries as rows: a folder of a hundred thousand entries costs no item
// objects, and the view asks only for the rows on screen, so texts and icons
// are made for those only (the sizes and times were read with the listing).
// Icons come from the system once per kind and suffix.
class DirModel : public QAbstractTableModel
{
public:
    explicit DirModel(QObject *parent)
        : QAbstractTableModel(parent)
    {
    }

    // Shares the entries (the list is implicitly shared).
    void setEntries(const QFileInfoList &next)
    {
        beginResetModel();
        // The old list is taken out inside the reset bracket and passed to releaseOnPool after it,
        // so a large list is not freed on the GUI thread.
        QFileInfoList old = std::move(entries);
        entries = next;
        endResetModel();
        releaseOnPool(std::move(old));
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A flat table: only the invisible root has rows.
        return parent.isValid() ? 0 : entries.size();
    }
    int columnCount(const QModelIndex &parent = QModelIndex()) const override { return parent.isValid() ? 0 : 3; }

    QVariant data(const QModelIndex &index, int role) const override
    {
        // A row beyond the list yields an empty value instead of an out-of-range read.
        if (!index.isValid() || index.row() >= rowCount())
            return QVariant();
        const QFileInfo &entry = entries.at(index.row());
        switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
            case 0:
                return entry.fileName();
            case 1:
                return qel::format1000(entry.size());
            default:
                // Column 2 and any higher column show the modification time.
                return entry.lastModified().toString(QStringLiteral("yyyy/MM/dd - hh:mm"));
            }
        case Qt::TextAlignmentRole:
            // Names align left, sizes and dates right.
            return int((index.column() == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
        case Qt::DecorationRole:
            return index.column() == 0 ? QVariant(icon(entry)) : QVariant();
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
    QIcon icon(const QFileInfo &entry) const
    {
        const bool dir = entry.isDir();
        // Folders share the key "/", which no file suffix can equal; files share one icon per
        // lower-cased suffix, so "a.PNG" and "b.png" get the icon made for whichever came first.
        const QString key = dir ? QStringLiteral("/") : entry.suffix().toLower();
        auto it = icons.constFind(key);
        if (it != icons.constEnd())
            return *it;
        const QIcon made = dir ? provider.icon(QFileIconProvider::Folder) : provider.icon(entry);
        icons.insert(key, made);
        return made;
    }

    QFileInfoList entries;
    QFileIconProvider provider;
    // mutable because data() is const yet fills this cache.
    mutable QHash<QString, QIcon> icons;
};

} // namespace

class PreviewDir::Impl
{
public:
    explicit Impl(PreviewDir &owner)
        : q(owner)
    {
    }
    ~Impl();

    void ini();
    void setFilepath(QWidget *owner, const QString &path);
    void on_sort(int column);
    void on_select(int row);
    void set_view(int view);
    void on_thumbs_visible();
    // Null for a row outside the listing, such as -1 when no row applies.
    const QFileInfo *entryAt(int row) const { return row >= 0 && row < listing.size() ? &listing.at(row) : nullptr; }
    QDir::SortFlags sortFlags() const
    {
        // Folders first and case-insensitive always; only the key and the direction vary.
        QDir::SortFlags flags = QDir::SortFlags(sortKey) | QDir::DirsFirst | QDir::IgnoreCase;
        // ascending has four slots, indexed by sortColumn.
        if (!ascending[static_cast<std::size_t>(sortColumn)])
            flags |= QDir::Reversed;
        return flags;
    }
    void show_sort_arrow();
    void restore_splitter();

    PreviewDir &q;
    QPointer<qel::XPanel> panel;
    QString path;
    qel::XNode *node = nullptr;
    QList<QFileInfo> listing;
    qel::XSplitter *splitter = nullptr;
    LimitedPreviewContainer *container = nullptr;
    // The QDir key of the sorted column: Name, Size or Time.
    int sortKey = QDir::Name;
    int sortColumn = 0;
    // One direction per column; a column keeps its direction while another one is sorted.
    std::vector<bool> ascending = std::vector<bool>(4, true);
    bool hidden = false;
    QFileInfo underMouse;
    std::unique_ptr<ThumbLoader> loader = std::make_unique<ThumbLoader>();
    int thumbWidth = 128;
    std::unique_ptr<ContextPreviews> chooser;
    qel::XPanelStacked *stack = nullptr;
    qel::XTableViewClassic *table = nullptr;
    DirModel *model = nullptr;
    PanelThumbs *thumbs = nullptr;
    int view = TABLE;
    std::unordered_set<QString, qel::QHashString> textExtensions;
    // True from a listing request until its result is applied; is_listing reports it.
    bool pending = false;
    // True only during on_sort's own setFilepath call.
    bool resorting = false;
    // Counts listings asked for; a listing or a delayed fill for an older
    // count is dropped, and so is everything once the preview is gone.
    std::shared_ptr<std::atomic<std::uint64_t>> generation = std::make_shared<std::atomic<std::uint64_t>>(0);
    // Entries read by the listings on the pool, kept while a listing outlives the preview.
    std::shared_ptr<std::atomic<std::int64_t>> entriesRead = std::make_shared<std::atomic<std::int64_t>>(0);
};

PreviewDir::Impl::~Impl()
{
    // Resetting the generation first makes every pool task and delayed fill still waiting find its
    // weak token expired and return without touching this Impl.
    generation.reset();
    // Loads still queued are dropped; running ones need nothing of the tiles.
    loader->clear();
    chooser.reset();
    // The panel may already have gone with the container that showed it.
    delete panel.data();
    loader.reset();
}

void PreviewDir::Impl::ini()
{
    // A second ini would replace the widgets while the first ones stay, so it is refused.
    if (panel) {
        qel::logError("PreviewDir::Impl::ini - already initialized");
        return;
    }
    ascending.assign(4, true);
    panel = new qel::XPanel(Qt::Vertical);
    panel->setMargins(0, 0, 0, 0);
    panel->setSpacing(0);
    // As a page of the main window's container it asks for no height of its
    // own: the window stays as small as it could be with the table alone.
    panel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Ignored);

    stack = new qel::XPanelStacked;
    table = new qel::XTableViewClassic;
    table->setObjectName(QStringLiteral("previewDir"));
    table->setRowHeight(22u);
    // Parented to the table, so the model is destroyed with it.
    model = new DirModel(table);
    table->setModel(model);
    table->set_args(true, qel::GROWABLE);
    table->setHeaderLabelsExt({{qel::xt(QStringLiteral("Name")), true}, {qel::xt(QStringLiteral("Size")), true},
        {qel::xt(QStringLiteral("Date")), true}});
    if (!table->verticalHeader())
        qel::nullPointerHandling(__FILE__, __LINE__, "vh == NULL");
    if (!table->selectionModel())
        qel::nullPointerHandling(__FILE__, __LINE__, "selModel == NULL");
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    table->setColumnWidth(1, 140);
    table->setColumnWidth(2, 160);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const bool dark = qel::XTools::isQelStyleDark();
    table->setStyleSheet(qel::xformat("QTableView::item:hover {color:$; background-color:$; }",
        QColor(dark ? Qt::white : Qt::black).name(), QColor(dark ? "#005986" : "#D3F1FC").name()));
    stack->add(table, true);
    thumbs = new PanelThumbs;
    stack->add(thumbs, true);
    // set_view passes the view value as the page index, so these two adds must come in the order
    // of TABLE and THUMB.
    stack->setCurrentIndex(TABLE);
    // Every view change of the scroll panel, from scrolling or from trigger_thumbs_appear_event,
    // passes the visible tiles to the loader.
    thumbs->scroll_panel()->listenerViewChanged += [this]() { on_thumbs_visible(); };

    container = new LimitedPreviewContainer;
    // Extensions set before ini reach the container here; later changes go through
    // set_text_file_extensions.
    container->set_text_file_extensions(textExtensions);
    chooser = std::make_unique<ContextPreviews>(QStringLiteral("CONTEXT-RIGHT-DIR"));
    chooser->ini(table, container);
    container->addStandardPreviews();
    container->setMargins(0, 0, 0, 0);
    container->setSpacing(0);
    // A preview reported by the lower pane opens stand-alone; a null report is ignored.
    container->setPreviewListener([](const qel::Preview *preview) {
        if (preview)
            WinSorvik::open_stand_alone_preview(preview->file_info());
    });

    // Neither pane asks for the height of its largest page: the preview fits
    // a window as small as the table alone did.
    stack->setMinimumHeight(40);
    container->setMinimumHeight(40);
    splitter = new qel::XSplitter(false);
    splitter->setObjectName(QString::fromLatin1(kDirSplitter));
    splitter->add_widget(stack);
    splitter->add_widget(container);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    panel->add(splitter, true);
    splitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Applies a stored state only if from_node already gave a node; otherwise from_node applies it
    // later.
    restore_splitter();

    // Every row handler goes through entryAt, so a row no longer in the listing is ignored.
    table->listenerSelectedRow += [this](int row) { on_select(row); };
    table->listenerDoubleClicked += [this](const QModelIndex &index) {
        if (const QFileInfo *entry = entryAt(index.row()))
            q.listenerDoubleClick.fire(*entry);
    };
    table->listenerEnteredRow += [this](int row) {
        if (const QFileInfo *entry = entryAt(row)) {
            // Kept for file_under_cursor, which returns it only while the mouse is over the table.
            underMouse = *entry;
            q.listenerHover.fire(*entry);
        }
    };
    table->listenerSortColumn += [this](int column) { on_sort(column); };
    table->listenerContextMenuRow += [this](int row) {
        if (const QFileInfo *entry = entryAt(row))
            q.listenerContextMenu.fire(*entry);
    };
    show_sort_arrow();
}

void PreviewDir::Impl::restore_splitter()
{
    if (splitter && node)
        splitter->nodeToState(node, QString::fromLatin1(kDirSplitter));
}

void PreviewDir::Impl::show_sort_arrow()
{
    if (!table)
        return;
    // Qt lists sizes largest first and times newest first: their arrow is
    // the other way round from the names'.
    const bool up = ascending[static_cast<std::size_t>(sortColumn)];
    // Example: on the size column with ascending true the list is largest first and the arrow is
    // UP; on the name column ascending shows DOWN.
    const bool down = sortColumn == 0 ? up : !up;
    table->setSortColum(sortColumn, down ? qel::XHeaderView::SORT::DOWN : qel::XHeaderView::SORT::UP);
}

void PreviewDir::Impl::setFilepath(QWidget *owner, const QString &folder)
{
    qel::logDebug("PreviewDir::Impl::setFilepath, '$'", folder);
    path = folder;
    // The entry under the mouse belongs to the old folder, so it is forgotten.
    underMouse = QFileInfo();
    pending = true;
    // The generation of this request; each task compares it with the counter, so only the latest
    // request applies.
    const std::uint64_t mine = generation->fetch_add(1) + 1;
    // Weak, so queued tasks do not keep the counter alive once the Impl is gone.
    const std::weak_ptr<std::atomic<std::uint64_t>> token = generation;
    const bool withHidden = hidden;
    const QDir::SortFlags sort = sortFlags();
    const std::shared_ptr<std::atomic<std::int64_t>> read = entriesRead;
    // Used only on the GUI thread, after the token check shows that the Impl still exists.
    Impl *self = this;

    // Thumb view leaves the table listing as it is; the grid is replaced only when the delayed
    // fill runs.
    if (view == THUMB && thumbs) {
        // Queued loads for the old grid are dropped at once.
        loader->clear();
        // Null when the owner is not a main window, as from on_sort; the tiles then get no
        // right-click menu.
        const QPointer<WinSorvik> window(dynamic_cast<WinSorvik *>(owner));
        QElapsedTimer asked;
        asked.start();
        qel::XThreadPool::start_function_global([folder, withHidden, sort, read, mine, token, self, window, asked] {
            {
                const auto current = token.lock();
                // A newer request or a destroyed preview makes this read pointless, so it is
                // skipped before any disk access.
                if (!current || current->load() != mine)
                    return;
            }
            auto listing = std::make_shared<QFileInfoList>(readFolder(folder, withHidden, sort, *read));
            const qint64 waited = asked.elapsed();
            // Example: a read that took 120 ms leaves a 380 ms delay, one that took 700 ms fills
            // at once.
            const unsigned delay = waited >= kThumbFillDelayMs ? 0u : kThumbFillDelayMs - unsigned(waited);
            // The grid fills half a second after the request: quick switches
            // and refills do not build tiles that go again at once. A delay
            // counts only on the GUI thread, so the timer is set there.
            const std::function<void()> fill = [listing, mine, token, self, window, folder] {
                const auto current = token.lock();
                // Checked again at fill time, since another request may have come during the
                // delay.
                if (!current || current->load() != mine || !self->thumbs)
                    return;
                self->pending = false;
                self->loader->clear();
                // The grid gets its own copy of the entries; listing and the table model stay
                // untouched.
                std::vector<QFileInfo> entries(listing->begin(), listing->end());
                self->thumbs->set_dirs_and_files(window.data(), entries, self->thumbWidth);
                self->thumbs->trigger_thumbs_appear_event();
                if (self->chooser)
                    self->chooser->select_file(QFileInfo(folder), false);
            };
            // The outer call moves to the GUI thread, and the inner one sets the delay timer
            // there.
            qel::XTools::run_in_gui_thread([fill, delay] { qel::XTools::run_in_gui_thread(fill, delay); });
        });
        return;
    }

    // The old folder's rows never stand under the new folder's name.
    listing.clear();
    if (model)
        model->setEntries(QFileInfoList());
    if (table)
        table->clearSelection();
    qel::XThreadPool::start_function_global([folder, withHidden, sort, read, mine, token, self] {
        {
            const auto current = token.lock();
            if (!current || current->load() != mine)
                return;
        }
        auto listing = std::make_shared<QFileInfoList>(readFolder(folder, withHidden, sort, *read));
        qel::qt::run_in_Gui_Thread([listing, mine, token, self] {
            const auto current = token.lock();
            if (!current || current->load() != mine)
                return;
            // The old listing goes through releaseOnPool before the new one moves in; the model
            // then shares the new list.
            releaseOnPool(std::move(self->listing));
            self->listing = std::move(*listing);
            if (self->model)
                self->model->setEntries(self->listing);
            // pending stays true until here, so is_listing covers the whole read.
            self->pending = false;
            self->show_sort_arrow();
        });
    });
    // A new order of the same folder leaves the lower pane as it is (its
    // summary, or a count running there).
    // The folder shown is the program's choice: it never turns into a drag.
    if (chooser && !resorting && QFileInfo(folder).isDir())
        chooser->select_file(QFileInfo(folder), false);
}

void PreviewDir::Impl::on_sort(int column)
{
    // A click on the sorted column flips its direction; a different column keeps the direction it
    // had.
    if (column == sortColumn)
        ascending[static_cast<std::size_t>(column)] = !ascending[static_cast<std::size_t>(column)];
    sortColumn = column;
    // Columns beyond 2 change sortColumn but keep the previous key.
    if (column == 0)
        sortKey = QDir::Name;
    else if (column == 1)
        sortKey = QDir::Size;
    else if (column == 2)
        sortKey = QDir::Time;
    show_sort_arrow();
    // resorting covers only the synchronous part of setFilepath, which is where the lower pane
    // would otherwise be reset.
    resorting = true;
    setFilepath(nullptr, path);
    resorting = false;
    // The arrow changes now; the rows follow when the new listing arrives.
    if (table)
        table->viewport()->update();
}

void PreviewDir::Impl::on_select(int row)
{
    const QFileInfo *entry = entryAt(row);
    if (!entry)
        return;
    // Copied before the listeners run, since one of them may replace the listing that entry points
    // into.
    const QFileInfo chosen = *entry;
    if (chooser)
        chooser->select_file(chosen);
    q.listenerSelect.fire(chosen);
}

void PreviewDir::Impl::set_view(int next)
{
    if (next == TABLE) {
        qel::logDebug("private_PreviewDir::on_active_win_view, da table");
    } else if (next == THUMB) {
        qel::logDebug("private_PreviewDir::on_active_win_view, da thumb");
    } else {
        return;
    }
    view = next;
    // Leaving thumb view drops queued loads; the grid itself stays.
    if (next == TABLE)
        loader->clear();
    if (stack)
        stack->setCurrentIndex(next);
}

void PreviewDir::Impl::on_thumbs_visible()
{
    // View changes while the table is shown load nothing.
    if (!thumbs || view != THUMB)
        return;
    const std::vector<PanThumb *> tiles = thumbs->visible_thumbs();
    qel::logDebug("scroll contents, ar:$", tiles.size());
    for (PanThumb *tile : tiles) {
        loader->add(tile);
        const QFileInfo file = tile->file();
        // Assigned rather than added, so a tile handed over at each view change still has a single
        // handler.
        tile->glass()->listenerMousePress = [this, file](const qel::XMouseEvent &) {
            if (chooser)
                chooser->select_file(file);
            q.listenerSelect.fire(file);
        };
        tile->glass()->listenerMouseDoubleClick
            = [this, file](const qel::XMouseEvent &) { q.listenerDoubleClick.fire(file); };
    }
    // Started once all visible tiles are queued.
    loader->start();
}

// ---- PreviewDir ------------------------------------------------------------

PreviewDir::PreviewDir()
    : d(std::make_unique<Impl>(*this))
{
}

PreviewDir::~PreviewDir()
{
    if (is_debug())
        qel::logDebug("PreviewDir::~PreviewDir");
    // Impl goes here, while the rest of PreviewDir still exists, since Impl holds q, a reference
    // to it.
    d.reset();
}

void PreviewDir::from_node(qel::XNode *node)
{
    AbstractPreviewDir::from_node(node);
    d->node = node;
    // Applied now if ini already made the splitter.
    d->restore_splitter();
}

void PreviewDir::to_node()
{
    AbstractPreviewDir::to_node();
    if (d->splitter && d->node)
        d->splitter->stateToNode(d->node, QString::fromLatin1(kDirSplitter));
}

QWidget *PreviewDir::widget_preview()
{
    return d->panel.data();
}

void PreviewDir::ini()
{
    d->ini();
}

bool PreviewDir::open_file(const QFileInfo &file)
{
    if (is_debug())
        qel::logDebug("PreviewDir::open_file, <<<$>>>", file.absoluteFilePath());
    // The active main window becomes the owner, so tiles of a thumb refill get its menu.
    d->setFilepath(WinSorvik::active_win_sorvik(), file.absoluteFilePath());
    // Returns true before anything is read: the read runs later on the pool.
    return true;
}

QFileInfo PreviewDir::file_info() const
{
    return QFileInfo(d->path);
}

void PreviewDir::refresh()
{
    qel::logDebug("PreviewDir::refresh");
    // Reads the current folder again with the present view, order and hidden setting.
    open_file(file_info());
}

void PreviewDir::set_text_file_extensions(const std::unordered_set<QString, qel::QHashString> &extensions)
{
    // Stored even before ini, so ini can hand it to the container.
    d->textExtensions = extensions;
    if (!d->container)
        return;
    d->container->set_text_file_extensions(extensions);
    // A summary page made already counts with the new set from its next count.
    if (AbstractPreviewDir *inner = d->container->previewDirectory())
        inner->set_text_file_extensions(extensions);
}

void PreviewDir::set_hidden_files(bool on)
{
    // Takes effect at the next listing; the shown one is not read again.
    d->hidden = on;
}

bool PreviewDir::is_hidden_files() const
{
    return d->hidden;
}

ContextPreviews *PreviewDir::context_previews()
{
    return d->chooser.get();
}

void PreviewDir::onDeepInfo()
{
    qel::logDebug("PreviewDir::onDeepInfo");
    if (!d->container)
        qel::nullPointerHandling(__FILE__, __LINE__, "container_limited_preview == NULL");
    if (AbstractPreviewDir *inner = d->container->previewDirectory())
        inner->onDeepInfo();
}

QFileInfo PreviewDir::file_under_cursor() const
{
    if (!d->table || !d->table->underMouse())
        return QFileInfo();
    return d->underMouse;
}

int PreviewDir::thumb_size() const
{
    return d->thumbWidth;
}

void PreviewDir::set_thumb_size(int width)
{
    // Used by the next grid fill; tiles already shown keep their width.
    d->thumbWidth = width;
}

std::unordered_set<QString, qel::QHashString> PreviewDir::text_file_extensions() const
{
    return d->textExtensions;
}

const QList<QFileInfo> &PreviewDir::listing() const
{
    // The table's listing; a thumb-view request does not replace it.
    return d->listing;
}

bool PreviewDir::is_listing() const
{
    return d->pending;
}

std::int64_t PreviewDir::entries_read() const
{
    // A total over all listings since the Impl was made, not per folder.
    return d->entriesRead->load(std::memory_order_relaxed);
}

int PreviewDir::view() const
{
    return d->view;
}

void PreviewDir::switch_view(int view)
{
    d->set_view(view);
}

QPoint PreviewDir::contextMenuPos() const
{
    return d->table ? d->table->contextMenuPos() : AbstractPreviewDir::contextMenuPos();
}

qel::XTableViewClassic *PreviewDir::table() const
{
    return d->table;
}

PanelThumbs *PreviewDir::thumbs() const
{
    return d->thumbs;
}

ThumbLoader *PreviewDir::thumb_loader() const
{
    return d->loader.get();
}

qel::XSplitter *PreviewDir::splitter() const
{
    return d->splitter;
}

qel::XPanelStacked *PreviewDir::view_stack() const
{
    return d->stack;
}

LimitedPreviewContainer *PreviewDir::inner_container() const
{
    return d->container;
}

void PreviewDir::on_active_win_view(QWidget *window, int view)
{
    // The active main window's preview is switched, not necessarily this one; window only becomes
    // the owner of the tiles' menu.
    WinSorvik *win = WinSorvik::active_win_sorvik();
    if (!win)
        return;
    PreviewDir *preview = win->preview_dir();
    if (!preview)
        return;
    qel::logDebug("PreviewDir::on_active_win_view, dView:$", viewName(view));
    preview->d->set_view(view);
    // Reads the same folder again, so the view just shown gets a fresh listing.
    preview->d->setFilepath(window, preview->d->path);
}

} // namespace sorvik
