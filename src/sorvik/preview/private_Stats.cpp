/*
 * Builds the Stats panel and produces an HTML report of a file's character or word counts. on_go
 * reads the count, "All" and word length inputs, then runs create_statistics on the global pool. A
 * shared Run object carries the stop flag and the report between the GUI and the worker. The
 * worker sends the result back to the GUI thread, where on_result shows it only if that Run is
 * still the current one and was not stopped. stop_run, a new start and the destructor all set stop
 * and drop the GUI's reference to the Run.
 */
#include "preview/private_Stats.h"

#include "preview/StatsCounter.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/QtToString.h"
#include "qel/XThreadPool.h"
#include "qel/vistra/XBrowser.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTypedComboBox.h"

#include <QDateTime>

#include <algorithm>

namespace sorvik {

const QString private_Stats::TEXT_GO = QStringLiteral("Go");
const QString private_Stats::TEXT_CANCEL = QStringLiteral("Cancel...");
const QString private_Stats::TEXT_CREATE = QStringLiteral("Create word len statistics");

// The GUI sets stop and the counting code reads it. The worker writes result before it posts
// finish, and result is read only in on_result on the GUI thread.
struct private_Stats::Run
{
    std::atomic<bool> stop{false};
    QString result;
};

namespace {

// Every character above code 128 as "&#N;" with its code point, so a
// character outside the basic plane is one entity, not two lone halves.
QString encodeEntities(const QString &text)
{
    QString out;
    out.reserve(text.size());
    const QVector<uint> ucs4 = text.toUcs4();
    for (const uint cp : ucs4) {
        // Code 128 itself is copied as it is. For example, "ä" (228) becomes "&#228;" and U+1F600
        // becomes "&#128512;".
        if (cp > 128)
            out += QStringLiteral("&#") + QString::number(cp) + QLatin1Char(';');
        else
            out += QChar(char16_t(cp));
    }
    return out;
}

QString pageHead(const QString &background, const QString &textColour)
{
    return QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\n"
                          "<html>\n"
                          "<head>\n"
                          "<meta http-equiv=\"content-type\" content=\"text/html; charset=utf-8\"/>\n"
                          "<title>Statistics</title>\n"
                          "</head>\n")
        + QStringLiteral("<body style=\"background-color:%1;color:%2;\">\n").arg(background, textColour);
}

QString fileHead(const QFileInfo &file)
{
    const QString cell = QStringLiteral("<td style=\"padding-right:20px;padding-left:20px;\">");
    auto row = [&cell](const QString &label, const QString &value) {
        return QStringLiteral("<tr>") + cell + label + QStringLiteral("</td><td>") + value
            + QStringLiteral("</td></tr>");
    };
    const QDateTime changed = file.lastModified();
    const qint64 size = file.size();
    // The path is HTML-escaped, and the time appears as, for example, "2024/03/07 - 14:05".
    return QStringLiteral("<h2>\"") + file.absoluteFilePath().toHtmlEscaped() + QStringLiteral("\"</h2>")
        + QStringLiteral("<h3><table>")
        + row(QStringLiteral("Timestamp:"),
            changed.toString(QStringLiteral("yyyy/MM/dd")) + QStringLiteral(" - ")
                + changed.toString(QStringLiteral("hh:mm")))
        + row(QStringLiteral("Size:"),
            qel::format1000(size) + QStringLiteral(" bytes  ~") + qel::formatBytes(double(size)))
        + QStringLiteral("</table></h3>");
}

QString pageTail() { return QStringLiteral("</body>\n</html>\n"); }

QString problemsPage(const QFileInfo &file, const QString &head)
{
    return head + fileHead(file) + QStringLiteral("<hr/>\n<p>Problems with '") + qel::qt::toString(file).toHtmlEscaped()
        + QStringLiteral("'</p>") + pageTail();
}

QString table(const std::vector<StatsCounter::Row> &rows, std::size_t shown, bool characters)
{
    const QString td = QStringLiteral("<td style='text-align:center;'>");
    const QString tdEnd = QStringLiteral("</td>");
    QString out = QStringLiteral("<table width='100%' style='border: 1px solid black'>");
    out += QStringLiteral("<tr><th>Number</th><th>") + (characters ? QStringLiteral("Char") : QStringLiteral("Word"))
        + QStringLiteral("</th><th>Count</th><th>Percentage</th>");
    if (characters)
        out += QStringLiteral("<th>Bytes</th>");
    out += QStringLiteral("</tr>");
    for (std::size_t i = 0; i < shown; ++i) {
        const StatsCounter::Row &row = rows[i];
        out += QStringLiteral("<tr>") + td + QString::number(i + 1) + tdEnd + td + encodeEntities(row.text) + tdEnd
            + td + QString::number(row.count) + tdEnd + td + private_Stats::format_percent(row.percent) + tdEnd;
        if (characters)
            out += td + row.bytes + tdEnd;
        out += QStringLiteral("</tr>");
    }
    out += QStringLiteral("</table>");
    return out;
}

} // namespace

private_Stats::private_Stats() = default;

private_Stats::~private_Stats()
{
    // The running generation is told to stop before anything else is torn down.
    stop_run();
    m_liveness.kill();
    // The panel may already have gone with the window that showed it.
    delete m_panel.data();
}

QString private_Stats::format_percent(double percent)
{
    // The width 2 is only a minimum, so 5.25 gives "5.250 ", and the zero makes it "05.250 ". 12.5
    // gives "12.500 " and is left unchanged.
    QString text = QString::asprintf("%2.3f ", percent);
    if (text.size() > 1 && text.at(1) == QLatin1Char('.'))
        text.prepend(QLatin1Char('0'));
    return text;
}

QString private_Stats::create_statistics(const QFileInfo &fileIn, const std::atomic<bool> &stop, std::uint32_t count,
    int wordLen, const QString &background, const QString &textColour)
{
    // A fresh QFileInfo built from the absolute path reads the size and time now, rather than
    // reusing what the caller's object already holds.
    const QFileInfo file(fileIn.absoluteFilePath());
    const QString head = pageHead(background, textColour);
    StatsCounter::Counted counted;
    if (!StatsCounter::count_items(file, stop, wordLen, counted)) {
        // A false result together with stop means a cancel, not a read problem, so no problems
        // page is built.
        if (stop.load())
            return QStringLiteral("break!");
        return problemsPage(file, head);
    }
    // Example: with count 50 and 12 distinct rows, 12 rows are shown; with count 0, all rows are
    // shown.
    const std::size_t shown = count == 0 ? counted.rows.size() : std::min<std::size_t>(count, counted.rows.size());
    const QString summary = QStringLiteral("read %1 lines, found %2 symbols, %3 are unique ( in %4 sec)\n")
                                .arg(qel::format1000(std::int64_t(counted.lines)),
                                    qel::format1000(std::int64_t(counted.total)),
                                    qel::format1000(std::int64_t(counted.rows.size())),
                                    qel::formatMicrosecond_as_Sec(counted.microseconds));
    return head + fileHead(file) + QStringLiteral("<hr/>\n") + summary + QStringLiteral("<hr/>\n")
        + table(counted.rows, shown, wordLen <= 1) + pageTail();
}

void private_Stats::ini()
{
    // m_panel is a QPointer, so after the panel has been destroyed a second ini() builds a new
    // one.
    if (m_panel) {
        qel::logError("private_Stats::ini - already initialized");
        return;
    }
    m_panel = new qel::XPanel(Qt::Vertical);
    m_panel->setObjectName(QStringLiteral("Stats"));
    m_panel->setMargins(0, 0, 0, 0);
    browser = m_panel->createBrowser(true);
    browser->setOpenLinks(false);
    browser->setOpenExternalLinks(false);

    qel::XPanel *row = m_panel->createPanelHorizontal(false);
    row->createLabel(QStringLiteral("Show"));
    editCount = row->createLineEdit(QStringLiteral("50"));
    editCount->setMaximumWidth(60);
    boxAll = row->createCheckBox(QStringLiteral("All"), false);
    // While "All" is checked, the count field is disabled; on_go then uses "0" in place of its
    // text.
    boxAll->listenerState += [this](int state) { editCount->setEnabled(state != Qt::Checked); };
    row->create_fix_length_spacer(10);
    row->createLabel(QStringLiteral("Word Len"));
    comboLen = row->add(new qel::XTypedComboBox<int>());
    for (int len = 1; len <= 20; ++len)
        comboLen->add_value(len);
    comboLen->select(3);
    row->add(new QWidget(), true);
    btGo = row->createButton(TEXT_CREATE);
    *btGo = [this]() { on_go(); };
}

QWidget *private_Stats::panel() const { return m_panel.data(); }

void private_Stats::open_file(const QFileInfo &file)
{
    // Only the page is rebuilt here; a running generation continues with the path it copied.
    m_file = file;
    qel::logDebug("private_Stats::open_file, fi:$", file);
    if (qel::XTools::isQelStyleDark()) {
        // Once dark, the report keeps the dark colours.
        m_background = QStringLiteral("#000000");
        m_textColour = QStringLiteral("#ffffff");
    }
    show_page(page_head() + page_file_head() + page_tail());
}

QString private_Stats::page_head() const { return pageHead(m_background, m_textColour); }

QString private_Stats::page_file_head() const { return fileHead(m_file); }

QString private_Stats::page_tail() { return pageTail(); }

void private_Stats::show_page(const QString &page)
{
    // The page is stored even before ini() has made the browser, so page() returns it either way.
    m_page = page;
    if (browser)
        browser->setHtml(page);
}

void private_Stats::stop_run()
{
    // The worker keeps its own reference, so the Run stays alive until the worker finishes.
    // Dropping m_run makes any later result from that Run count as stale.
    if (m_run)
        m_run->stop = true;
    m_run.reset();
}

void private_Stats::on_go()
{
    // While a generation runs, the same button cancels it instead of starting a new one.
    if (m_run) {
        stop_run();
        btGo->setText(TEXT_GO);
        show_page(page_head() + page_file_head()
            + QStringLiteral("<hr/>\n<br/>\n<h3>Generating Statistics Stopped</h3>\n") + page_tail());
        return;
    }
    const QString entered = boxAll->isChecked() ? QStringLiteral("0") : editCount->text();
    bool ok = false;
    const std::uint32_t count = entered.toUInt(&ok, 10);
    const int len = comboLen->selected();
    // Text that toUInt rejects, such as "abc" or "-5", is only logged. The button is not changed
    // and nothing starts.
    if (!ok) {
        qel::logDebug("private_Stats::ini, <<<$>>> is not a valid number", entered);
        return;
    }
    btGo->setText(TEXT_CANCEL);
    auto run = std::make_shared<Run>();
    m_run = run;
    qel::logDebug("private_Stats::on_go, countShow:$, len:$, excludeDelims:$", count, len, true);

    // finish holds only a weak reference to the Run, so it does not keep a dropped Run alive.
    const std::weak_ptr<Run> weak = run;
    std::function<void()> finish = m_liveness.guard([this, weak]() {
        if (const std::shared_ptr<Run> r = weak.lock())
            on_result(r);
    });
    // The path and colours are copied so that the worker never reads members of this object.
    const QString path = m_file.absoluteFilePath();
    const QString background = m_background;
    const QString textColour = m_textColour;
    qel::XThreadPool::start_function_global([run, path, count, len, background, textColour, finish]() {
        run->result = create_statistics(QFileInfo(path), run->stop, count, len, background, textColour);
        // The report is produced on the pool thread; finish is sent back to the GUI thread, where
        // on_result may touch widgets.
        qel::XTools::run_in_gui_thread([run, finish]() { finish(); });
    });
}

void private_Stats::on_result(const std::shared_ptr<Run> &run)
{
    // A cancelled or replaced run never shows.
    if (run != m_run || run->stop.load())
        return;
    // m_run is cleared before the page is shown, so is_running() is already false when the report
    // appears.
    m_run.reset();
    show_page(run->result);
    btGo->setText(TEXT_CREATE);
}

} // namespace sorvik
