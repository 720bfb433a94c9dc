/*
 * Shows a folder as an HTML page in a browser panel built by ini. open_file lists the folder's
 * direct entries on the global pool and hands the page back to the GUI thread. A shared generation
 * counter makes each newer open_file drop the pages of earlier ones. onDeepInfo runs the member
 * scanner on the same pool for recursive totals; the listener that ini sets shows the scanner's
 * result when it finishes. The destructor drops the counter, cancels any count and waits for it,
 * because the pool task works on the member scanner itself.
 */
#include "preview/PreviewDirSimple.h"

#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/XThreadPool.h"
#include "qel/vistra/XBrowser.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"

#include <QColor>
#include <QDateTime>
#include <QDir>

namespace sorvik {

namespace {

// Prefixed to every page that make_page builds.
const char *const kDoctype = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\n";

} // namespace

// Only `path` is HTML-escaped; `directory`, `heading` and the row texts go in as markup, which is
// how runCustom can end its heading with a "<br/>".
QString PreviewDirSimple::make_page(
    bool dark, const QString &directory, const QString &path, const QString &heading, const std::vector<Row> &rows)
{
    QString page = QString::fromLatin1(kDoctype) + QStringLiteral("<html>\n");
    // Dark style gives a dark background with white text; otherwise the background is a light grey
    // and the text colour is left to the browser.
    if (dark)
        page += QStringLiteral("<body style=\"background-color:#2d3339;color:white;\">\n");
    else
        page += QStringLiteral("<body style=\"background-color:%1;\">\n").arg(QColor(222, 222, 222).name());
    // A folder name is outside text: it never becomes markup.
    page += QStringLiteral("<h2>") + directory + QStringLiteral(" \"") + path.toHtmlEscaped()
        + QStringLiteral("\"</h2>");
    // The table sits inside the h3, which is only closed after the last row; the direct listing
    // passes an empty heading.
    page += QStringLiteral("<h3>") + heading + QStringLiteral("<table>");
    for (const Row &row : rows) {
        page += QStringLiteral("<tr><td style=\"padding-right:20px;padding-left:20px;\">") + row.key
            + QStringLiteral("</td><td>") + row.value + QStringLiteral("</td></tr>");
    }
    page += QStringLiteral("</table></h3></body>\n</html>\n");
    return page;
}

// Runs on a pool thread through run(). The page is built from whatever count_tree has reached, so
// a count cancelled by clearing info.running still yields a page with partial totals.
void PreviewDirSimple::DirScannerThread::runCustom()
{
    info.count_tree(path);
    const QDateTime modified = QFileInfo(path).lastModified();
    result = make_page(look.dark, look.directory, path, look.total + QStringLiteral("<br/>"),
        {{look.dateTime, modified.toString(QStringLiteral("yyyy/MM/dd - hh:mm"))},
            {look.subdirectories, qel::format1000(info.dirs.load())}, {look.files, qel::format1000(info.files.load())},
            {look.textFiles, qel::format1000(info.textFiles.load())},
            {look.textBytes, qel::formatBytes(static_cast<double>(info.textBytes.load()))}});
    qel::logDebug("PreviewDirSimple::DirScannerThread::~runCustom");
}

PreviewDirSimple::PreviewDirSimple() = default;

PreviewDirSimple::~PreviewDirSimple()
{
    if (is_debug())
        qel::logDebug("PreviewDirSimple::~PreviewDirSimple");
    // Dropped first, so every pending GUI callback of open_file fails its token.lock() and never
    // touches this object.
    m_generation.reset();
    // The count works on the scanner, a member: it stops at its next entry
    // and has let go of the scanner before the scanner goes.
    m_scanner.info.running.store(0);
    // valid() is false if no count was ever started, so there is nothing to wait for.
    if (m_counted.valid())
        m_counted.wait();
    // The panel may already have gone with the container that showed it.
    delete m_panel.data();
}

QWidget *PreviewDirSimple::widget_preview()
{
    return m_panel.data();
}

void PreviewDirSimple::ini()
{
    // A second call keeps the existing panel, browser and listener.
    if (m_panel)
        return;
    m_panel = new qel::XPanel(Qt::Vertical);
    m_panel->setObjectName(QStringLiteral("PreviewDirSimple"));
    m_panel->setMargins(0, 0, 0, 0);
    m_panel->setSpacing(0);
    m_browser = m_panel->add(new qel::XBrowser, true);
    m_browser->setFrameShape(QFrame::StyledPanel);
    m_browser->setFrameShadow(QFrame::Sunken);
    // Clicked links are neither followed nor opened outside, so the page never changes by itself.
    m_browser->setOpenLinks(false);
    m_browser->setOpenExternalLinks(false);

    m_scanner.prepareListener(true);
    // Shows one result per count and then turns the listener off; onDeepInfo turns it back on
    // before each new count.
    m_scanner.listenerFinished = [this]() {
        qel::logDebug("PreviewDirSimple::ini, done");
        m_scanner.enableListener(false);
        show_page(m_scanner.result);
    };
    m_scanner.enableListener(true);
}

void PreviewDirSimple::show_page(const QString &page)
{
    m_page = page;
    if (m_browser)
        m_browser->setHtml(page);
}

bool PreviewDirSimple::open_file(const QFileInfo &file)
{
    m_folder = file;
    const QString path = file.absoluteFilePath();
    m_listingPending = true;
    // Example: with the counter at 4, fetch_add returns 4 and mine is 5; a later open_file raises
    // it to 6, so both checks against 5 fail and this page is dropped.
    const std::uint64_t mine = m_generation->fetch_add(1) + 1;
    // A weak reference: the tasks do not keep the counter alive, so it expires as soon as the
    // destructor resets it.
    const std::weak_ptr<std::atomic<std::uint64_t>> token = m_generation;
    // Texts and style are read here: translations and the style live on the GUI thread.
    const bool dark = qel::XTools::isQelStyleDark();
    const QString directory = qel::xt(QStringLiteral("Directory"));
    // Only the keys are translated here; the pool task fills the four values in this order.
    const std::vector<Row> keys
        = {{qel::xt(QStringLiteral("Date")), QString()}, {qel::xt(QStringLiteral("Time")), QString()},
            {qel::xt(QStringLiteral("Subdirs")), QString()}, {qel::xt(QStringLiteral("Files")), QString()}};
    PreviewDirSimple *self = this;
    qel::XThreadPool::start_function_global([path, mine, token, self, dark, directory, keys] {
        {
            // Skips the listing entirely if a newer request came before this task started.
            const auto current = token.lock();
            if (!current || current->load() != mine)
                return;
        }
        // Hidden entries count; "." and ".." do not. A missing or unreadable folder gives an empty
        // list, so the page shows zero folders and zero files.
        const QFileInfoList entries = QDir(path).entryInfoList(
            QDir::Files | QDir::AllDirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Unsorted);
        std::int64_t folders = 0;
        for (const QFileInfo &entry : entries)
            folders += entry.isDir() ? 1 : 0;
        const QDateTime modified = QFileInfo(path).lastModified();
        std::vector<Row> rows = keys;
        rows[0].value = modified.toString(QStringLiteral("yyyy/MM/dd"));
        rows[1].value = modified.toString(QStringLiteral("hh:mm"));
        rows[2].value = qel::format1000(folders);
        // Every entry that is not a folder counts as a file.
        rows[3].value = qel::format1000(entries.size() - folders);
        const QString page = make_page(dark, directory, path, QString(), rows);
        // Self is touched only on the GUI thread, and only while its
        // generation counter (owned by it) still exists.
        qel::qt::run_in_Gui_Thread([page, mine, token, self] {
            // Checked again on the GUI thread, where the destructor and open_file also run, so the
            // check and the use of self cannot interleave with them.
            const auto current = token.lock();
            if (!current || current->load() != mine)
                return;
            self->m_listingPending = false;
            self->show_page(page);
        });
    });
    return true;
}

void PreviewDirSimple::set_text_file_extensions(const std::unordered_set<QString, qel::QHashString> &extensions)
{
    m_textExtensions = extensions;
}

// wait_for with zero seconds only polls the future; it never blocks the GUI thread.
bool PreviewDirSimple::is_counting() const
{
    return m_counted.valid() && m_counted.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

void PreviewDirSimple::onDeepInfo()
{
    qel::logDebug("PreviewDirSimple::onDeepInfo");
    // A second request while counting acts as cancel, and the listener still shows the partial
    // page.
    if (m_scanner.info.is_running()) {
        qel::logDebug("PreviewDirSimple::onDeepInfo - Cancelled");
        m_scanner.info.running.store(0);
        return;
    }
    // A cancelled count is still writing its page: the scanner is not free yet.
    if (is_counting()) {
        qel::logDebug("PreviewDirSimple::onDeepInfo - previous count still ending");
        return;
    }
    const QString path = m_folder.absoluteFilePath();
    // Nothing has been opened yet, so there is no folder to count.
    if (m_folder.filePath().isEmpty())
        return;
    m_scanner.reuse();
    // The count keeps this path, whatever the preview opens meanwhile.
    m_scanner.path = path;
    m_scanner.enableListener(true);
    // The set is copied, so later calls to set_text_file_extensions do not change a running count.
    m_scanner.info.textFileExtensions = m_textExtensions;
    DirScannerThread::Look &look = m_scanner.look;
    look.dark = qel::XTools::isQelStyleDark();
    look.directory = qel::xt(QStringLiteral("Directory"));
    look.total = QStringLiteral("Total (recursive)");
    look.dateTime = qel::xt(QStringLiteral("Date+Time"));
    look.subdirectories = qel::xt(QStringLiteral("Subdirectories"));
    look.files = qel::xt(QStringLiteral("Files"));
    look.textFiles = qel::xt(QStringLiteral("Text Files"));
    look.textBytes = qel::xt(QStringLiteral("Text Bytes"));
    // Set here, not by the task: a second request before the task starts
    // already finds a count to cancel.
    m_scanner.info.running.store(1);
    // Set only after run() returns, so a ready m_counted means the task has let go of m_scanner;
    // the destructor and is_counting rely on this.
    auto done = std::make_shared<std::promise<void>>();
    m_counted = done->get_future().share();
    // The pool runs the member scanner itself, not a copy, which is why the destructor must wait
    // for it.
    QRunnable *task = &m_scanner;
    qel::XThreadPool::start_function_global([task, done]() {
        task->run();
        done->set_value();
    });
}

} // namespace sorvik
