/*
 * Shows a file's path, size and date and computes up to three checksums (MD5, SHA-1, SHA-256) on
 * ThreadCalc workers, one row each with label, check box, value field and copy button. For each
 * row, pendingStart marks a start that waits for the previous run to end, and awaitingReport marks
 * a run whose finish report has not yet arrived; together with isEnded these flags decide
 * hasActiveWorkers. A 100 ms timer shows progress and falls back to idle when nothing is under
 * way. A 10 ms reaper starts waiting runs once their worker has ended, cancels still-running
 * cancelled runs again, and stops when all workers are settled. A window closed while workers are
 * busy is hidden and is deleted only after they settle; each check box state is saved under a
 * CHECKSUMS child node.
 */
#include "win/WinProperties.h"

#include "config/WinSorvikConfig.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/QtToString.h"
#include "qel/StringTools.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/xformat.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XClipboard.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XProgressBar.h"
#include "qel/vistra/XTools.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFontMetrics>

#include <algorithm>

namespace sorvik {

namespace {

// Child node of the window node; each algorithm's on/off state is stored under the algorithm's
// name.
const QString kChecksums = QStringLiteral("CHECKSUMS");
constexpr int kPropertiesLabelWidth = 100;
// The auto-calculation limit is in decimal megabytes: a setting of 50 allows files up to
// 50,000,000 bytes.
constexpr std::uint64_t kDecimalMegabyte = 1000000;

QString dateText(const QFileInfo &info)
{
    return info.lastModified().toString(QStringLiteral("yyyy/MM/dd - hh:mm"));
}

QString boolText(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

WinProperties::WinProperties(QWidget *parent)
    : WindowBase(parent)
{
    set_icon(QStringLiteral(":/sk/icons/find3.svg"), QSize(64, 64));
    // threads and rows share one index: 0 is MD5, 1 is SHA-1 and 2 is SHA-256, as setup assigns
    // them.
    threads = {&threadMD5, &threadSHA1, &threadSHA256};
    m_timer.setInterval(100);
    m_timer.listenerTimeout += [this]() { on_timer_check_progress(); };
    m_reaper.setInterval(10);
    connect(&m_reaper, &QTimer::timeout, this, [this]() { on_reap(); });
    listenerClosed += [this]() { on_close(); };
    // A window closed while its workers end is still waiting when the
    // program quits: the pool is idle by then, so it goes with the rest.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this]() {
        if (m_deleteWhenEnded)
            deleteLater();
    });
}

WinProperties::~WinProperties()
{
    qel::logDebug("WinProperties::~WinProperties");
    // Normally they have ended; where the window goes without its close
    // (program end, a parent deleted) each worker is cancelled and joined.
    for (ThreadCalc *thread : threads)
        thread->stop_and_wait();
}

QString WinProperties::win_name() const
{
    return QStringLiteral("Properties");
}

QString WinProperties::toString() const
{
    return hasName() ? qel::xformat("WinProperties@$", getName()) : QStringLiteral("WinProperties");
}

void WinProperties::setup(qel::XNode *nView, bool deleteOnClose)
{
    // A null window node goes to the null-pointer handler.
    if (!nView)
        qel::nullPointerHandling(__FILE__, __LINE__, "nView == NULL");
    // A second setup fails the assertion, because editPath is already set.
    QEL_ASSERT(editPath == nullptr);
    setDeleteOnClose(deleteOnClose);
    setCloseOnKeyEscape();
    setNodeWin(nView);
    qel::XMainPanel *content = createContentPanel(true);

    qel::XPanel *rowFile = content->createPanelHorizontal();
    qel::XLabel *labelFile = rowFile->createLabel(qel::xt(QStringLiteral("File")));
    labelFile->setMinimumWidth(kPropertiesLabelWidth);
    labelFile->setAlignmentRightV();
    editPath = rowFile->createLineEdit(QString(), true);
    editPath->setReadOnly(true);
    editSize = rowFile->createLineEdit(QString(), false);
    editSize->setReadOnly(true);
    editDate = rowFile->createLineEdit(QString(), false);
    editDate->setReadOnly(true);

    // The algorithms must be set before create_crc_panel, which uses each algorithm's name for the
    // label and the settings key.
    threadMD5.checksum.set_algo(qel::CheckSum::ALGO::MD5);
    threadSHA1.checksum.set_algo(qel::CheckSum::ALGO::SHA1);
    threadSHA256.checksum.set_algo(qel::CheckSum::ALGO::SHA256);
    qel::XNode *nChecksums = nView->getCreateNode(kChecksums);
    // Only MD5 is on by default; a stored setting takes precedence.
    create_crc_panel(nChecksums, 0, true);
    create_crc_panel(nChecksums, 1, false);
    create_crc_panel(nChecksums, 2, false);

    qel::XPanel *rowButtons = content->createPanelHorizontal();
    btCalc = rowButtons->createButtonIcon(
        qel::xt(QStringLiteral("Calculate checksum")), icon_path(QStringLiteral("calc.svg")));
    *btCalc += [this]() {
        qel::logDebug("WinProperties::setup - calc all");
        on_calc_all();
    };
    btCopyAll = rowButtons->createButtonIcon(qel::xt(QStringLiteral("Copy all")), icon_path(QStringLiteral("copy.svg")),
        qel::xt(QStringLiteral("Copy all to Clipboard")));
    *btCopyAll += [this]() { on_copy_all(); };
    spacer = rowButtons->createSpacer();
    progress = rowButtons->add(new qel::XProgressBar(0, 100, 0, Qt::Horizontal), true);
    progress->setVisible(false);
    btFileManager = rowButtons->createButton(qel::xt(QStringLiteral("File Manager")));
    *btFileManager += [this]() {
        qel::logDebug("WinProperties::setup - explorer <$>", qel::qt::toString(m_file));
        qel::XTools::showFolderInFileManager(m_file.absoluteFilePath());
    };
    content->createSpacer();
    // The checksum fields keep room for a whole SHA-256 value.
    scroll_content();
}

void WinProperties::create_crc_panel(qel::XNode *nChecksums, std::size_t index, bool defaultOn)
{
    // Builds one checksum row and connects it to its worker and to the settings node.
    ThreadCalc &thread = *threads[index];
    Row &row = rows[index];
    const QString name = thread.checksum.algo_as_string();
    qel::XPanel *panel = main_panel().createPanelHorizontal();
    row.label = panel->createLabel(name);
    row.label->setMinimumWidth(kPropertiesLabelWidth);
    row.label->setAlignmentRightV();
    thread.enabled = nChecksums->getBool(name, defaultOn);
    row.box = panel->createCheckBox(QString(), thread.enabled);
    row.value = panel->createLineEdit(QString(), true);
    row.value->setReadOnly(true);
    // Wide enough for the 64 digits of a SHA-256 checksum.
    row.value->setMinimumWidth(
        row.value->fontMetrics().horizontalAdvance(QStringLiteral("0123456789ABCDEF").repeated(4)) + 16);
    row.copy = panel->createButtonIcon(qel::xt(QStringLiteral("Copy")), icon_path(QStringLiteral("copy.svg")),
        qel::xt(QStringLiteral("Copy to Clipboard")));
    // Copied into a local so the lambda captures the field itself, not this window.
    qel::XLineEdit *value = row.value;
    *row.copy += [value]() { qel::XClipboard::setText(value->text()); };

    row.box->listenerState += [this, index, name, nChecksums](int state) {
        // Any state other than Unchecked counts as on; turning a row off clears its value but does
        // not stop a run already started.
        const bool on = state != Qt::Unchecked;
        threads[index]->enabled = on;
        if (!on)
            rows[index].value->clear();
        nChecksums->setBool(name, on);
    };
    qel::XCheckBox *box = row.box;
    // Clicking the label toggles the box, which passes through the same state listener.
    row.label->listenerMousePress += [box](const qel::XMouseEvent &) { box->setChecked(!box->isChecked()); };

    thread.prepareListener(true);
    // The finish listener is attached between prepareListener and enableListener.
    thread.listenerFinished += [this, index]() { on_finished(index); };
    thread.enableListener(true);
}

void WinProperties::on_finished(std::size_t index)
{
    qel::logDebug("WinProperties::create_crc_panel - FINISHED");
    ThreadCalc &thread = *threads[index];
    Row &row = rows[index];
    // Once the report has arrived, the reaper may start a run that is waiting for this worker.
    row.awaitingReport = false;
    const qel::CheckSum &sum = thread.checksum;
    if (!thread.isCancelled() && sum.isValid()) {
        row.value->setText(sum.toString(false));
    } else {
        row.value->clear();
        // Failures are logged only when neither the worker nor the checksum was cancelled, so a
        // user cancel is not logged as an error.
        if (!thread.isCancelled() && !sum.is_cancelled())
            qel::logError("WinProperties::create_crc_panel, $ of <<<$>>>: $", sum.algo_as_string(),
                sum.get_file().absoluteFilePath(), qel::CheckSum::err_to_string(sum.get_error()));
    }
    // The reaper starts pending runs and carries out a pending deletion.
    if (!m_reaper.isActive())
        m_reaper.start();
}

void WinProperties::set_window_title(const QFileInfo &info)
{
    setTitle(info.fileName());
}

void WinProperties::set_file(const QFileInfo &info)
{
    // A calculation of the previous file ends first; its results are dropped.
    if (isCalculating())
        on_calc_all();
    m_file = info;
    // Refreshed so the size and date are read from the disk now.
    m_file.refresh();
    // Before setup there are no fields to fill.
    if (editPath) {
        editPath->setText(m_file.absoluteFilePath());
        editSize->setText(qel::formatBytes(double(m_file.size())));
        editDate->setText(dateText(m_file));
    }
    for (std::size_t i = 0; i < threads.size(); ++i) {
        if (rows[i].value)
            rows[i].value->clear();
        // A worker still busy gets the file when it starts again.
        if (threads[i]->isEnded() && !rows[i].awaitingReport)
            threads[i]->checksum.set_file(m_file);
    }
    const std::uint64_t limit = gConfig.max_file_size_auto_calc_checksums;
    // The size must be non-negative before it is converted to unsigned. Example: with a limit of
    // 10, a 9,999,999-byte file starts at once and a 10,000,001-byte file does not.
    const bool autoCalc = gConfig.flagPropAutoLoad && m_file.size() >= 0
        && std::uint64_t(m_file.size()) <= limit * kDecimalMegabyte;
    qel::logDebug("WinProperties::set_file, max_file_size_auto_calc_checksums:$", limit);
    qel::logDebug("WinProperties::set_file, flagAutoCalc:$", boolText(autoCalc));
    if (autoCalc)
        on_calc_all();
}

bool WinProperties::hasActiveWorkers() const
{
    for (std::size_t i = 0; i < threads.size(); ++i) {
        // A worker counts as active while it runs, until its report arrives, and while a start is
        // waiting for it.
        if (!threads[i]->isEnded() || rows[i].awaitingReport || rows[i].pendingStart)
            return true;
    }
    return false;
}

// Works as a toggle: pressing while a calculation runs cancels it.
void WinProperties::on_calc_all()
{
    bool anyEnabled = false;
    for (ThreadCalc *thread : threads)
        anyEnabled = anyEnabled || thread->enabled;
    if (!anyEnabled || !editPath)
        return;
    if (isCalculating()) {
        cancel_all();
        return;
    }
    // No file has been set yet.
    if (m_file.filePath().isEmpty())
        return;
    m_timer.start();
    qel::logDebug("WinProperties::on_calc_all");
    spacer->setVisible(false);
    progress->setValue(0);
    progress->setVisible(true);
    for (std::size_t i = 0; i < threads.size(); ++i) {
        if (!threads[i]->enabled)
            continue;
        rows[i].value->clear();
        // A cancelled run that has not ended yet is followed, not overlapped.
        if (threads[i]->isEnded() && !rows[i].awaitingReport)
            start_worker(i);
        else
            rows[i].pendingStart = true;
    }
    if (!m_reaper.isActive())
        m_reaper.start();
}

void WinProperties::start_worker(std::size_t index)
{
    ThreadCalc &thread = *threads[index];
    rows[index].pendingStart = false;
    // Marked before the start so the finish report always finds awaitingReport set.
    rows[index].awaitingReport = true;
    // The file is set again only when its path differs; reset clears the previous result before
    // the run.
    if (thread.checksum.get_file().absoluteFilePath() != m_file.absoluteFilePath())
        thread.checksum.set_file(m_file);
    thread.checksum.reset();
    thread.start();
}

void WinProperties::cancel_all()
{
    for (std::size_t i = 0; i < threads.size(); ++i) {
        rows[i].pendingStart = false;
        // Rows with nothing running and no report pending are skipped.
        if (threads[i]->isEnded() && !rows[i].awaitingReport)
            continue;
        // A run taken off the pool's queue never reports.
        if (threads[i]->cancel())
            rows[i].awaitingReport = false;
        if (rows[i].value)
            rows[i].value->clear();
    }
    to_idle();
    if (!m_reaper.isActive())
        m_reaper.start();
}

void WinProperties::to_idle()
{
    m_timer.stop();
    // Before setup there is no progress bar; the timer is stopped either way.
    if (!progress)
        return;
    progress->setValue(0);
    progress->setVisible(false);
    spacer->setVisible(true);
}

void WinProperties::on_timer_check_progress()
{
    qel::logDebug("WinProperties::on_timer_check_progress");
    int shown = 0;
    bool running = false;
    for (ThreadCalc *thread : threads) {
        if (!thread->isRunning())
            continue;
        running = true;
        const int percent = thread->percent;
        qel::logDebug("WinProperties::on_timer_check_progress, percent:$", percent);
        // Shows the lowest percent among running workers; 0 counts as unset, so workers at 0 and
        // 60 show 60, and workers at 40 and 75 show 40.
        if (shown == 0 || percent < shown)
            shown = percent;
    }
    // Queued runs and runs waiting for their start count as under way too:
    // the pool may not have begun them yet.
    if (running || hasActiveWorkers()) {
        qel::logDebug("WinProperties::on_timer_check_progress, percent:$", shown);
        progress->setValue(shown);
        return;
    }
    to_idle();
}

void WinProperties::on_reap()
{
    bool left = false;
    for (std::size_t i = 0; i < threads.size(); ++i) {
        ThreadCalc &thread = *threads[i];
        if (!thread.isEnded()) {
            // A cancelled worker that is still running is cancelled again on every reaper tick
            // until it ends.
            if (thread.isCancelled())
                thread.recancel();
            left = true;
        } else if (rows[i].pendingStart && !rows[i].awaitingReport) {
            start_worker(i);
            left = true;
        } else if (rows[i].awaitingReport || rows[i].pendingStart) {
            left = true;
        }
    }
    if (left)
        return;
    m_reaper.stop();
    // The window's deletion waits for this point, so no worker is deleted while it still runs.
    if (m_deleteWhenEnded)
        deleteLater();
}

void WinProperties::on_copy_all()
{
    qel::logDebug("WinProperties::on_copy_all");
    m_file.refresh();
    // Only an existing regular file is copied; otherwise the clipboard is left as it was.
    if (!m_file.exists() || !m_file.isFile())
        return;
    QString text = m_file.absoluteFilePath() + QLatin1Char('\n');
    text += qel::formatBytes(double(m_file.size())) + QStringLiteral(" - ") + qel::format1000(m_file.size())
        + QStringLiteral(" bytes\n");
    text += dateText(m_file) + QLatin1Char('\n');
    // Checksums are included only when nothing is running, so no partial value is copied.
    if (!isCalculating() && !hasActiveWorkers()) {
        int longest = 0;
        for (ThreadCalc *thread : threads) {
            if (thread->enabled)
                longest = std::max(longest, int(thread->checksum.algo_as_string().size()));
        }
        for (ThreadCalc *thread : threads) {
            if (!thread->enabled)
                continue;
            const QString name = thread->checksum.algo_as_string();
            // Names are right-aligned to the longest enabled name: with names of 3 and 6
            // characters, the shorter one gets 3 leading spaces.
            text += qel::createSpace(std::uint32_t(longest - name.size())) + name + QStringLiteral(": ")
                + thread->checksum.toString(false) + QLatin1Char('\n');
        }
    }
    qel::XClipboard::setText(text);
}

void WinProperties::on_close()
{
    qel::logDebug("WinProperties::on_close");
    // A window without a node goes to the null-pointer handler.
    if (!getNodeWin())
        qel::nullPointerHandling(__FILE__, __LINE__, "nWin == NULL");
    if (isCalculating() || hasActiveWorkers())
        cancel_all();
}

void WinProperties::closeEvent(QCloseEvent *e)
{
    WindowBase::closeEvent(e);
    // Only an accepted close of a delete-on-close window with active workers needs the delayed
    // deletion; otherwise the base class's handling stays.
    if (!e->isAccepted() || !isDeleteOnClose() || !hasActiveWorkers())
        return;
    // Hidden now by the close; deleted once the pool has let go of the workers.
    deleteWhenEnded();
}

void WinProperties::deleteWhenEnded()
{
    // Turning delete-on-close off keeps Qt from deleting the window at once; the reaper deletes it
    // when the workers are done.
    setDeleteOnClose(false);
    m_deleteWhenEnded = true;
    if (!m_reaper.isActive())
        m_reaper.start();
}

} // namespace sorvik
