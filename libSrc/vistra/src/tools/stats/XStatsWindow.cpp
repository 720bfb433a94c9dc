/*
 * A tool window that shows the time slots recorded by XTimeStats in a seven-column table, with
 * controls to enable statistics, refresh by hand or on a timer, auto-scroll, show delta as FPS and
 * clear the records. Only one window exists at a time, through the static win pointer:
 * toggle_show_stats and set_show create or show it, and closing it clears the pointer. Its state
 * (visible, interval, refresh mode, auto-scroll) lives in a config node under the tools node.
 * setup builds the table, then the controls, then restores the stored settings, which need those
 * controls. refresh copies the sorted slots, resizes the table, rewrites the cells and updates the
 * sum label.
 */
#include "qel/vistra/XStatsWindow.h"

#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/QelTime.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/XTimeStats.h"
#include "qel/vistra/DummyTasks.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XTableWidget.h"
#include "qel/vistra/XTools.h"

#include "../RowFold.h"

#include <QFrame>
#include <QTableWidgetItem>

namespace qel {

namespace {

// Type of the config node that holds this window's state; setNodeVisibleFalse finds those nodes by
// it.
const QString kStatsNode = QStringLiteral("XStatsWindow");
const QString kStatsVisible = QStringLiteral("visible");
const QString kModeRefresh = QStringLiteral("modeRefresh");
// Attribute keys kept in the window's config node.
const QString kInterval = QStringLiteral("interValSec");
const QString kAutoScroll = QStringLiteral("autoScroll");
// The two header texts that the FPS box swaps for the delta column.
const QString kDelta = QStringLiteral("Delta (sec)");
const QString kFPS = QStringLiteral("FPS");
// Must match the seven headers and the COLUMN indices used by fillTable.
constexpr int kColumns = 7;
// Time of day with microseconds.
constexpr std::uint32_t kStatsTimeFlags = 0x170;

// The seconds a string holds, when it is a whole number.
bool wholeNumber(const QString &text, int &value)
{
    // Surrounding spaces are trimmed: " 5 " gives 5 and true, while "1.5" gives false and value 0.
    bool ok = false;
    value = text.trimmed().toInt(&ok);
    return ok;
}

// A new item gets its alignment once, when it is created; later calls only change its text.
void setCell(QTableWidget *table, int row, int column, const QString &text, Qt::Alignment alignment)
{
    QTableWidgetItem *item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem();
        item->setTextAlignment(static_cast<int>(alignment | Qt::AlignVCenter));
        table->setItem(row, column, item);
    }
    // Skipping equal text avoids a data change for cells that already show it.
    if (item->text() != text)
        item->setText(text);
}

} // namespace

XStatsWindow::XStatsWindow()
    : XToolWindow(nullptr, Qt::WindowFlags())
{
    logDebug("XStatsWindow::XStatsWindow");
    // The window deletes itself on close, so the close listener below is the last point at which
    // it can save its state.
    setDeleteOnClose(true);
    listenerClosed += [this] {
        logDebug("XStatsWindow::XStatsWindow - win close");
        saveStateToXml();
        timer.stop();
        // A toggle before the deferred deletion runs must build a new window.
        if (win == this)
            win = nullptr;
    };
}

XStatsWindow::~XStatsWindow()
{
    logDebug("XStatsWindow::~XStatsWindow");
    timer.stop();
    // Also clears win when the window is deleted without being closed first.
    if (win == this)
        win = nullptr;
}

XNode *XStatsWindow::toolsNode(bool create)
{
    // Returns null when the kernel is not a KernelGUI or has no app node; otherwise create chooses
    // between creating and only fetching the tools node.
    auto *kernel = dynamic_cast<KernelGUI *>(Kernel::kernel());
    if (!kernel || !kernel->getNodeApp())
        return nullptr;
    return create ? kernel->getCreateNodeXTools() : kernel->getNodeXTools();
}

// ---- process-wide --------------------------------------------------------------

void XStatsWindow::toggle_show_stats()
{
    // An existing window is closed or shown again; since closing clears win, the next toggle after
    // a close builds a new window.
    if (win) {
        if (win->isVisible())
            win->close();
        else
            win->show();
        return;
    }
    set_show(true);
}

void XStatsWindow::set_show(bool show)
{
    // false only closes an existing window; true shows an existing window or builds a new one at
    // 50,50 with size 960 by 400.
    if (!show) {
        hideWin();
        return;
    }
    if (win) {
        if (!win->isVisible())
            win->show();
        return;
    }
    // A null tools node is passed on, and setup reports it through nullPointerHandling.
    XNode *tools = toolsNode(true);
    auto *window = new XStatsWindow();
    win = window;
    window->setup(tools);
    window->setBounds(50, 50, 960, 400);
    window->show();
}

void XStatsWindow::hideWin()
{
    if (win)
        win->close();
}

bool XStatsWindow::isShown()
{
    return win && win->isVisible();
}

void XStatsWindow::setNodeVisibleFalse()
{
    // Marks every stats config node as not visible; it never creates the tools node.
    XNode *tools = toolsNode(false);
    if (!tools)
        return;
    for (XNode *child : tools->children_by_Type(kStatsNode))
        child->setBool(kStatsVisible, false);
}

QString XStatsWindow::columnType_toString(int column)
{
    switch (column) {
    case COLUMN::NUMBER:
        return QStringLiteral("NUMBER");
    case COLUMN::THREAD:
        return QStringLiteral("THREAD");
    case COLUMN::SLOT_TYPE:
        return QStringLiteral("SLOT_TYPE");
    case COLUMN::TIME:
        return QStringLiteral("TIME");
    case COLUMN::DELTA:
        return QStringLiteral("DELTA");
    case COLUMN::PERCENT:
        return QStringLiteral("PERCENT");
    case COLUMN::MESSAGE:
        return QStringLiteral("MESSAGE");
    default:
        // An unknown column gives its number, for example "COLUMN:9".
        return QStringLiteral("COLUMN:") + QString::number(column);
    }
}

int XStatsWindow::columnType_to_sortType(int column)
{
    // Columns without a matching sort fall back to sorting by number.
    switch (column) {
    case COLUMN::THREAD:
        return XTimeStats::SORT::THREAD;
    case COLUMN::SLOT_TYPE:
        return XTimeStats::SORT::TYPE_SLOT;
    case COLUMN::DELTA:
        return XTimeStats::SORT::DELTA_TIME;
    default:
        return XTimeStats::SORT::NUMBER;
    }
}

QString XStatsWindow::refreshToString(int mode)
{
    switch (mode) {
    case REFRESH::AUTOMATIC:
        return QStringLiteral("AUTOMATIC");
    case REFRESH::MANUAL:
        return QStringLiteral("MANUAL");
    default:
        return QStringLiteral("REFRESH:") + QString::number(mode);
    }
}

QString XStatsWindow::deltaText(bool running, std::uint64_t micros, bool fps)
{
    // Example with fps set: 16667 microseconds gives 1000000 / 16667 = 59.9988, shown as "60.00".
    if (running)
        return QStringLiteral("RUNNING");
    if (!fps)
        return formatMicrosecond_as_Sec(micros);
    if (micros == 0)
        return QStringLiteral("-"); // no rate for a slot without duration
    return QString::number(1000000.0 / static_cast<double>(micros), 'f', 2);
}

QString XStatsWindow::percentText(std::uint64_t micros, std::uint64_t base)
{
    // A zero base gives 0 instead of dividing by zero; 250 of 1000 microseconds gives 25,
    // formatted with 3 as the second argument.
    const double share = base == 0 ? 0.0 : 100.0 * static_cast<double>(micros) / static_cast<double>(base);
    return formatPercent(share, 3);
}

// ---- set-up --------------------------------------------------------------------

void XStatsWindow::setup(XNode *nTools)
{
    if (!nTools)
        nullPointerHandling(__FILE__, __LINE__, "nTest == NULL");
    // The config node is created or fetched and marked visible before anything else is built.
    XNode *node = getCreateNodeConfigWin(nTools, kStatsNode, QString());
    node->setBool(kStatsVisible, true);

    XMainPanel *content = createContentPanel(true);
    // The first load sorts by number with the same flag that refresh passes as ascending.
    const std::vector<XTimeSlot_Impl> records
        = XTimeStats::getInstance().getSortedSlotsCopy(XTimeStats::SORT::NUMBER, true);

    headers = QStringList{QStringLiteral("No"), QStringLiteral("Thread"), QStringLiteral("Slot Type"),
        QStringLiteral("Time"), kDelta, QStringLiteral(" % "), QStringLiteral("Message")};
    table = content->add(new XTableWidget(), true);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(1);
    policy.setVerticalStretch(1);
    table->setSizePolicy(policy);
    // Rows are sized to the records before filling, because fillTable writes only as many rows as
    // the table already has.
    table->set_rows_columns(static_cast<int>(records.size()), kColumns);
    for (int c = 0; c < kColumns; ++c)
        table->setHeader(c, headers[c]);
    table->stretchLastColum(true);
    table->setStyle_black_white();
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    fillTable(records);
    table->set_row_height_fixed(20);
    // When XTools::guiHint() returns 1, columns 0, 3 and 4 get wider widths.
    if (XTools::guiHint() == 1) {
        table->setColumnWidth(0, 65);
        table->setColumnWidth(3, 170);
        table->setColumnWidth(4, 130);
    } else {
        table->setColumnWidth(0, 50);
        table->setColumnWidth(3, 150);
    }
    // The header indicator is always given the opposite of ascending, here and in sortColumn.
    table->set_sort_column(0, !ascending);
    table->listenerSectionClicked += [this](int column) { sortColumn(column); };

    XPanel *sumRow = content->createPanelHorizontal();
    sumRow->createLabel(QStringLiteral("Sum of Deltas:"));
    labelSum = sumRow->createLabel(QString());
    sumRow->createSpacer();
    sumRow->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    setupControls(content);
    restoreSettings();
    setWindowTitle(QStringLiteral("Statistics"));
}

void XStatsWindow::setupControls(XPanel *content)
{
    // Two groups that fold into two rows when the window is too narrow for one.
    XPanel *fold = content->createPanelHorizontal();
    XPanel *row = fold->createPanelHorizontal(true);
    row->setMargins(0, 0, 0, 0);
    cbEnable = row->createCheckBox(QStringLiteral("Enable"), XTimeStats::atomicFlagEnabled.load(),
        QStringLiteral("Create statistics objects - system wide"));

    panRefreshGroup = row->createPanelHorizontal();
    panRefreshGroup->setMargins(0, 0, 0, 0);
    XPanel *panMode = panRefreshGroup->createPanelHorizontal();
    panMode->setMargins(0, 0, 0, 0);
    groupMode = new XButtonGroupTyped<REFRESH::REFRESH_TYPE>(panMode);
    groupMode->createRadioButton(QStringLiteral("Manual"), REFRESH::MANUAL);
    groupMode->createRadioButton(QStringLiteral("Automatic"), REFRESH::AUTOMATIC);

    panInterval = panRefreshGroup->createPanelHorizontal();
    panInterval->setMargins(0, 0, 0, 0);
    panInterval->createLabel(QStringLiteral("refresh"));
    comboInterval = panInterval->add(new XTypedComboBox<int>());
    for (int seconds : {1, 2, 3, 4, 5, 10, 20, 30, 60})
        comboInterval->add_value(seconds);
    comboInterval->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    panInterval->createLabel(QStringLiteral("sec"));
    // The starting value comes from the member and is replaced by restoreSettings.
    cbAutoScroll = panInterval->createCheckBox(QStringLiteral("autoScroll"), autoScroll);

    panButton = panRefreshGroup->createPanelHorizontal();
    panButton->setMargins(0, 0, 0, 0);
    btRefresh = panButton->createButton(QStringLiteral("Refresh"));

    row->createSpacer();
    row = fold->createPanelHorizontal(true);
    row->setMargins(0, 0, 0, 0);
    cbFPS = row->createCheckBox(QStringLiteral("FPS"), false, QStringLiteral("FPS as inverse function of delta time"));

    // The yellow debug buttons exist only if atomicFlagDebug is set when the controls are built.
    if (atomicFlagDebug.load()) {
        const QString yellow = QStringLiteral("background-color:yellow;color:black;font-size:8pt;");
        XButton *task = row->createButton(QStringLiteral("task"));
        task->setStyleSheet(yellow);
        task->listenerClicked += [] { DummyTasks::foreground_LittleCalc(); };
        XButton *threaded = row->createButton(QStringLiteral("threaded/task"));
        threaded->setStyleSheet(yellow);
        threaded->listenerClicked += [] { DummyTasks::backGround_Tasks(); };
    }
    row->createSpacer();
    btClear = row->createButton(QStringLiteral("C&lear"));
    new RowFold(fold);

    // The timer starts at one second but is started only when onMode selects automatic refresh.
    timer.setInterval(1000);
    timer.listenerTimeout += [this] { refresh(); };
    btRefresh->listenerClicked += [this] { refresh(); };
    // Unchecking turns off statistics collection for the whole program and hides the refresh
    // controls.
    cbEnable->listenerState += [this](int state) {
        const bool on = state != Qt::Unchecked;
        XTimeStats::atomicFlagEnabled.store(on);
        panRefreshGroup->setVisible(on);
    };
    comboInterval->listenerValue += [this](int seconds) { onInterval(seconds); };
    groupMode->listenerValue += [this](REFRESH::REFRESH_TYPE mode) { onMode(mode); };
    cbAutoScroll->listenerState += [this](int state) {
        autoScroll = state != Qt::Unchecked;
        if (XNode *node = getNodeWin())
            node->setBool(kAutoScroll, autoScroll);
    };
    // Only the header changes here; the delta cells switch to FPS at the next refresh, because
    // fillTable reads fps.
    cbFPS->listenerState += [this](int state) {
        fps = state != Qt::Unchecked;
        table->setHeader(COLUMN::DELTA, fps ? kFPS : kDelta);
        headers[COLUMN::DELTA] = fps ? kFPS : kDelta;
        table->viewport()->update();
    };
    btClear->listenerClicked += [this] { onClear(); };
}

void XStatsWindow::restoreSettings()
{
    // Needs the window node that setup created; the interval defaults to 1 second.
    XNode *node = getNodeWin();
    comboInterval->select(node->getInt(kInterval, 1));

    int mode = REFRESH::AUTOMATIC;
    // A missing or non-numeric mode falls back to automatic, and the string "0" is written back.
    if (!node->hasAttribute(kModeRefresh) || !wholeNumber(node->getString(kModeRefresh), mode)) {
        mode = REFRESH::AUTOMATIC;
        node->setString(kModeRefresh, QStringLiteral("0"));
    }
    groupMode->select(static_cast<REFRESH::REFRESH_TYPE>(mode));

    // Auto-scroll is on unless the node says otherwise.
    autoScroll = node->isBool(kAutoScroll, true);
    cbAutoScroll->setChecked(autoScroll);
}

// ---- behaviour -------------------------------------------------------------------

void XStatsWindow::onInterval(int seconds)
{
    logTest("REFRESH time now:$", seconds);
    // Seconds become milliseconds: 10 gives 10000.
    timer.setInterval(seconds * 1000);
    if (XNode *node = getNodeWin())
        node->setUInt(kInterval, static_cast<quint32>(seconds));
}

void XStatsWindow::onMode(REFRESH::REFRESH_TYPE mode)
{
    logTest("refresh:$", refreshToString(mode));
    // Manual mode enables the Refresh button and hides the interval; automatic mode starts the
    // timer with its current interval.
    const bool manual = mode == REFRESH::MANUAL;
    btRefresh->setEnabled(manual);
    panInterval->setVisible(!manual);
    panButton->setVisible(manual);
    if (manual)
        timer.stop();
    else
        timer.start();
    if (XNode *node = getNodeWin())
        node->setInt(kModeRefresh, static_cast<int>(mode));
}

void XStatsWindow::onClear()
{
    // Empties the shared statistics and the table; the sum label keeps its old text until the next
    // refresh.
    XTimeStats::getInstance().clear();
    table->setRowCount(0);
}

void XStatsWindow::sortColumn(int column)
{
    // Time, percent and message columns cannot be sorted, so clicks on them are ignored.
    if (column == COLUMN::TIME || column == COLUMN::PERCENT || column == COLUMN::MESSAGE) {
        logTest("SORTING $ not implemented", columnType_toString(column));
        return;
    }
    // Clicking the same column again reverses the order; a new column keeps the current direction.
    // The rows are re-sorted at the next refresh.
    if (column == sortCol)
        ascending = !ascending;
    sortCol = column;
    table->set_sort_column(column, !ascending);
    table->viewport()->update();
}

void XStatsWindow::refresh()
{
    // The old row count is kept so auto-scroll happens only when the number of rows changed.
    const int rowsBefore = table->rowCount();
    const std::vector<XTimeSlot_Impl> records
        = XTimeStats::getInstance().getSortedSlotsCopy(columnType_to_sortType(sortCol), ascending);
    table->setRowCount(static_cast<int>(records.size()));
    fillTable(records);
    if (autoScroll && rowsBefore != table->rowCount())
        table->scrollToBottom();
    // The label shows the sum of every record's delta, in seconds.
    std::uint64_t sum = 0;
    for (const XTimeSlot_Impl &slot : records)
        sum += slot.delta();
    labelSum->setText(formatMicrosecond_as_Sec(sum) + QStringLiteral(" sec"));
}

void XStatsWindow::fillTable(const std::vector<XTimeSlot_Impl> &records)
{
    // The total of all deltas is the base for each row's percent.
    const std::uint64_t base = XTimeStats::getSumOfDeltas(records);
    // Taking the smaller count keeps indexes inside both the records and the table.
    const int rows = std::min(static_cast<int>(records.size()), table->rowCount());
    const Qt::Alignment right = Qt::AlignRight;
    const Qt::Alignment left = Qt::AlignLeft;
    for (int i = 0; i < rows; ++i) {
        const XTimeSlot_Impl &slot = records[static_cast<std::size_t>(i)];
        setCell(table, i, 0, QString::number(slot.getNumber()), right);
        setCell(table, i, 1, QString::number(slot.getThreadId()), right);
        setCell(table, i, 2, XTimeSlot_Impl::slot_type_to_string(slot.getSlotType()), right);
        setCell(table, i, 3, QelTime(slot.getStopwatch().getTimeStart()).getTimeString(kStatsTimeFlags), Qt::AlignHCenter);
        const std::uint64_t delta = slot.delta();
        setCell(table, i, 4, deltaText(slot.isStartedButNotStopped(), delta, fps), left);
        setCell(table, i, 5, percentText(delta, base), left);
        // The end message, if there is one, follows the begin message after a comma: "Load" and
        // "done" give "Load, done".
        QString message = slot.messageBegin();
        const QString end = slot.messageEnd();
        if (!end.isEmpty())
            message += QStringLiteral(", ") + end;
        setCell(table, i, 6, message, left);
    }
}

} // namespace qel
