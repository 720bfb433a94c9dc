/*
 * The process-wide log window. It holds the scrolling message list, a hidden options panel with
 * level checkboxes and time formats, and a bottom bar with time deltas, copy, pause, exit and view
 * buttons. One instance lives in the static logWin; showLog or fromNode creates it and binds it to
 * the logger's GUI appender, whose model holds the messages, the selection, the level mask and the
 * pause state. Checkbox changes reapply the model's filter, mouse handlers turn presses and drags
 * into selections and timing deltas, and state is written back under the tools node on move,
 * resize, apply and save. fromNode may run only once per process.
 */
#include "qel/vistra/XLogWindow.h"

#include "qel/Kernel.h"
#include "qel/LogMessage.h"
#include "qel/Logger.h"
#include "qel/QelTime.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/vistra/AppenderGui.h"
#include "qel/vistra/ContentLogPanel.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/KernelGUIConfig.h"
#include "qel/vistra/LoggerComponent.h"
#include "qel/vistra/ModelLogMessageGui.h"
#include "qel/vistra/RendererModelLogMessages.h"
#include "qel/vistra/WindowMessage.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XClipboard.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XMouseEvent.h"
#include "qel/vistra/XNestedLoop.h"
#include "qel/vistra/XRuntime.h"
#include "qel/vistra/XScrollPane.h"
#include "qel/vistra/XTools.h"

#include "../RowFold.h"

#include <QCoreApplication>
#include <QSignalBlocker>
#include <QTextStream>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace qel {

namespace {

// Child node and attribute names used in the configuration tree under the tools node.
const QString kAppenderGui = QStringLiteral("AppenderGUI");
const QString kLogWindow = QStringLiteral("LogWindow");
const QString kWindowMessage = QStringLiteral("WindowMessage");
const QString kLogWindowBounds = QStringLiteral("bounds");
const QString kVisible = QStringLiteral("visible");
const QString kAlwaysOnTop = QStringLiteral("alwaysOnTop");
const QString kLogFilter = QStringLiteral("logFilter");
const QString kMaxMessages = QStringLiteral("maxMessages");
// Style sheets: checkable buttons turn green while checked, and exit and quit buttons are red.
const QString kCheckedGreen = QStringLiteral("QPushButton:checked { background-color: green; }");
const QString kRed = QStringLiteral("QPushButton { background-color: red; }");
// The level mask used when the appender node has no logFilter attribute.
constexpr unsigned kDefaultLogFilter = 0x1FFE;
// The framework's exit code for leaving the GUI directly in debug mode.
constexpr int kExitDebug = 8;

// Writes the text to standard output three times, with 0, 1 and 2 leading spaces.
void printThrice(const QString &text)
{
    Logger::printToCout(text);
    Logger::printToCout(QLatin1Char(' ') + text);
    Logger::printToCout(QStringLiteral("  ") + text);
}

// Returns null when there is no logger, or when the logger's GUI appender is not an AppenderGui.
AppenderGui *loggerGuiAppender()
{
    Logger *logger = Logger::getLogger();
    return logger ? dynamic_cast<AppenderGui *>(logger->getAppenderGUI()) : nullptr;
}

} // namespace

// A program run without configuration (a bare test) has nowhere to keep state.
XNode *XLogWindow::toolsNode()
{
    // Nor does a plain Qt application without the framework's kernel.
    auto *kernel = dynamic_cast<KernelGUI *>(Kernel::kernel());
    if (!kernel || !kernel->getNodeApp())
        return nullptr;
    // With a kernel and an application node present, a missing tools node goes to
    // nullPointerHandling.
    XNode *tools = kernel->getCreateNodeXTools();
    if (!tools)
        nullPointerHandling(__FILE__, __LINE__, "nTools == NULL");
    return tools;
}

namespace {

// Only direct children are searched, and the first child of the given type is returned.
XNode *logChildOfType(XNode *parent, const QString &type)
{
    for (int i = 0; i < parent->countChildren(); ++i) {
        XNode *child = parent->nodeAt(i);
        if (child->isType(type))
            return child;
    }
    return nullptr;
}

QString deltaText(std::int64_t micros)
{
    // Converts microseconds to seconds with six decimals; for example, 1500000 gives "1.500000".
    return QString::asprintf("%.6f", static_cast<double>(micros) / 1000000.0);
}

} // namespace

XLogWindow::XLogWindow()
{
    setName(nameLogWindow);
    // -1 in pressRow and currentRow means no row is pressed or current.
    pressRow = -1;
    currentRow = -1;

    content = new ContentLogPanel();
    setCentralWidget(content);
    m_contentPanel = content;
    content->setMargins(0, 0, 0, 0);
    content->setSpacing(0);

    // The logger component must exist before setupLoggerComponent wires its scroll list. The
    // options panel is added next, so it sits between the list and the bottom bar.
    loggerComponent = content->add(new LoggerComponent(this), true);
    scrollLogger = loggerComponent->getScrollLogger();
    setupLoggerComponent();

    optionsPanel = content->createPanelVertical();
    setupPanelOptions();
    optionsPanel->hide();

    setupBottomBar();
    setCloseOnKeyEscape();

    set_icon(QStringLiteral(":/res/icons/L_64x64.png"), QSize(64, 64));
    setWindowTitle(QStringLiteral("Qel Logger"));

    // Every move and every resize writes the window's state back into the configuration tree.
    listenerMoved += [this] { saveStateIntoXNode(); };
    listenerResized += [this] { saveStateIntoXNode(); };
}

XLogWindow::~XLogWindow()
{
    // kill makes guarded callbacks still queued by setDeltaTexts do nothing. Stopping the timer
    // keeps its callback from scrolling a destroyed pane.
    alive.kill();
    autoScrollTimer.stop();
    // The runtime deletes a hidden log window at quit; nothing may reach it after.
    if (logWin == this)
        logWin = nullptr;
}

// ---- construction --------------------------------------------------------------

void XLogWindow::setupLoggerComponent()
{
    // All mouse and menu-key input of the list is routed to the handlers below.
    scrollLogger->listenerMousePress += [this](const XMouseEvent &e) { onLeftMouseButtonPress(e); };
    scrollLogger->listenerMouseDoubleClick += [this](const XMouseEvent &e) { onDoubleClick(e); };
    scrollLogger->listenerMouseDrag += [this](const XMouseEvent &e) { onDragMouse(e); };
    scrollLogger->listenerMouseRelease += [this](const XMouseEvent &) { onRelease(); };
    scrollLogger->listenerMousePressRight += [this](const XMouseEvent &e) { onContextMenu(e.posGlobal()); };
    scrollLogger->listenerMenuKey += [this] { onContextMenuKey(); };
    // While running, auto-scroll moves one row every 100 ms, down or up according to
    // autoScrollDown.
    autoScrollTimer.setInterval(100);
    autoScrollTimer.listenerTimeout += [this] {
        if (XScrollPane *pane = loggerComponent->getScrollPane())
            pane->scrollRelative(autoScrollDown ? 1 : -1);
    };
}

void XLogWindow::setupPanelOptions()
{
    optionsPanel->setMargins(10, 0, 10, 10);
    XPanel *fold = optionsPanel->createPanelHorizontal();
    fold->setMargins(0, 0, 0, 0);
    XPanel *row = fold->createPanelHorizontal();
    row->setMargins(0, 0, 0, 0);

    // names and boxes must keep the same order as levelBits(), because index i ties a label, a
    // checkbox field and a level bit together.
    const QStringList names = {QStringLiteral("FATAL"), QStringLiteral("ERROR"), QStringLiteral("WARNING"),
        QStringLiteral("INFO"), QStringLiteral("DEBUG"), QStringLiteral("TEST"), QStringLiteral("COMMAND"),
        QStringLiteral("XSEND"), QStringLiteral("XRECEIVE"), QStringLiteral("STATE"), QStringLiteral("DESTRUCT"),
        QStringLiteral("QEvent")};
    XCheckBox **boxes[] = {&content->cbFatal, &content->cbError, &content->cbWarning, &content->cbInfo,
        &content->cbDebug, &content->cbTest, &content->cbCommand, &content->cbSend, &content->cbReceive,
        &content->cbState, &content->cbDestruct, &content->cbQEvent};
    XPanel *column = nullptr;
    for (int i = 0; i < names.size(); ++i) {
        // Boxes are grouped in columns of three, so the 12 levels make 4 columns.
        if (i % 3 == 0) {
            column = row->createPanelVertical();
            column->setMargins(0, 0, 10, 0);
        }
        XCheckBox *box = column->createCheckBox(names[i], true);
        // Each toggle reapplies the level mask, unless signals are blocked as in setLogFilter.
        box->listenerState += [this](int) { logLevelChanged(); };
        *boxes[i] = box;
    }

    row->createSpacer();
    row = fold->createPanelHorizontal();
    row->setMargins(0, 0, 0, 0);
    XPanel *formats = row->createPanelVertical();
    formats->setMargins(10, 0, 10, 0);
    XPanel *timeRow = formats->createPanelHorizontal();
    timeRow->createLabel(QStringLiteral("Time Format"))->setMinimumWidth(100);
    content->comboTimeFormat = timeRow->createComboBox(
        QStringLiteral("Format according to 'strftime'\nsee https://en.cppreference.com/w/cpp/chrono/c/strftime"));
    content->comboTimeFormat->setMinimumWidth(200);
    const QStringList formatItems = timeFormats();
    content->comboTimeFormat->set_data(std::vector<QString>(formatItems.begin(), formatItems.end()), false);
    XPanel *secondRow = formats->createPanelHorizontal();
    secondRow->createLabel(QStringLiteral("Second Format"))->setMinimumWidth(100);
    content->comboSecondFormat = secondRow->createComboBox();
    content->comboSecondFormat->setMinimumWidth(200);
    content->comboSecondFormat->set_data(
        std::vector<QString>{QStringLiteral("-"), QStringLiteral("Millisecond"), QStringLiteral("Microsecond")}, false);
    // Both combos start from the current config.
    content->comboSecondFormat->setCurrentIndex(config.afterComma, false);
    content->comboTimeFormat->item_select(QString::fromUtf8(config.timeFormat), false);
    formats->createSpacer();

    XPanel *applyColumn = row->createPanelVertical();
    // The dark style has its own light-on-dark picture.
    XButton *apply = applyColumn->createButtonIcon(QStringLiteral("Apply"),
        XTools::isQelStyleDark() ? QStringLiteral(":/res/icons/dark/ok-apply.png") : QStringLiteral(":/res/icons/ok-apply.png"));
    apply->setIconSize(QSize(16, 16));
    apply->setRollOverStyle(Qt::blue, Qt::red, Qt::red);
    *apply += [this] { onApply(); };
    applyColumn->createSpacer();
    row->createSpacer();
    new RowFold(fold);
}

void XLogWindow::setupTimeInfo(XPanel *bar)
{
    // U+0394, the Greek capital delta, prefixes the two time-difference labels.
    const QString delta(QChar(0x0394));
    bar->createLabel(delta + QStringLiteral("t:1"));
    content->editDeltaOne = bar->createLineEdit(QString());
    content->editDeltaOne->setFixedWidth(100);
    content->editDeltaOne->setReadOnly(true);
    bar->createLabel(QStringLiteral("sec"));
    bar->createLine(true, 1, Qt::darkGreen);
    bar->createLabel(delta + QStringLiteral("t:all"));
    content->editDeltaAll = bar->createLineEdit(QString());
    content->editDeltaAll->setFixedWidth(100);
    content->editDeltaAll->setReadOnly(true);
    bar->createLabel(QStringLiteral("sec"));
}

namespace {

// The style gives every push button 80 pixels at least; the bar's buttons may
// shrink to their text, so the window fits a small screen.
void compact(XButton *button)
{
    // The width is the text's advance without the mnemonic ampersand, plus 24 pixels of padding.
    button->setMinimumWidth(button->fontMetrics().horizontalAdvance(button->text().remove(QLatin1Char('&'))) + 24);
}

} // namespace

void XLogWindow::setupBottomBar()
{
    // Two groups that fold into two rows when the window is too narrow for one.
    XPanel *fold = content->createPanelHorizontal();
    fold->setMargins(8, 0, 8, 8);
    // The first group holds the time deltas and the copy buttons.
    XPanel *bar = fold->createPanelHorizontal(true);
    bar->setMargins(0, 0, 0, 0);
    setupTimeInfo(bar);

    bar->createSpacer();
    bar->createLabel(QStringLiteral("Copy:"));
    content->buttonCopyAll = bar->createButton(QStringLiteral("All"));
    *content->buttonCopyAll += [this] { onCopyToClipboardMain(false); };
    content->buttonCopySel = bar->createButton(QStringLiteral("Sel"));
    *content->buttonCopySel += [this] { onCopyToClipboardMain(true); };

    bar = fold->createPanelHorizontal(true);
    bar->setMargins(0, 0, 0, 0);
    bar->createSpacer();
    content->buttonPause = bar->createButton(QStringLiteral("pause"));
    content->buttonPause->setCheckable(true);
    content->buttonPause->setStyleSheet(kCheckedGreen);
    *content->buttonPause += [this] {
        // Pausing only sets the model's flag. Unpausing also jumps to the end and clears the
        // deltas, which belong to the old selection.
        const bool paused = content->buttonPause->isChecked();
        if (appender)
            appender->getModel().setPaused(paused);
        if (!paused) {
            scrollLogger->scrollToEnd();
            setDeltaTexts(QString(), QString());
        }
    };

    // The exit and quit buttons are created only when the matching kernel flags are set; otherwise
    // the content fields stay unset.
    if (KernelGUIConfig::flagLoggerExit) {
        content->buttonExit = bar->createButton(QStringLiteral("e&xit"));
        content->buttonExit->setStyleSheet(kRed);
        content->buttonExit->setMinimumWidth(150);
        *content->buttonExit += [] {
            logWarn("Forced Application to exit($) !", kExitDebug);
            // The runtime's plain exit: the line above must still reach the outputs.
            Logger::quit();
            std::exit(kExitDebug);
        };
    }
    if (KernelGUIConfig::flagLoggerApplicationQuit) {
        content->buttonQuit = bar->createButton(QStringLiteral("&Quit Application"));
        content->buttonQuit->setStyleSheet(kRed);
        content->buttonQuit->setMinimumWidth(150);
        *content->buttonQuit += [] {
            logWarn("Forced Application to quit");
            // quit leaves the event loop through Qt, unlike the exit button, which ends the
            // process at once.
            QCoreApplication::quit();
        };
    }

    bar->createSpacer();
    // This button's checked state is saved by saveStateIntoXNode, and fromNode turns it into a
    // window flag on the next start.
    content->buttonAlwaysOnTop = bar->createButton(QStringLiteral("always on top"));
    content->buttonAlwaysOnTop->setCheckable(true);
    content->buttonAlwaysOnTop->setStyleSheet(kCheckedGreen);
    XButton *options = bar->createButton(QStringLiteral("options"));
    options->setCheckable(true);
    options->setStyleSheet(kCheckedGreen);
    // Lit exactly while the panel shows (Apply hides it).
    *options += [this, options] { optionsPanel->setVisible(options->isChecked()); };
    m_buttonOptions = options;
    XButton *clear = bar->createButton(QStringLiteral("clear"));
    *clear += [this] { onClearMessages(); };
    // compact runs after each text is set, because the width depends on the text.
    for (XButton *button : {content->buttonCopyAll, content->buttonCopySel, content->buttonPause,
             content->buttonAlwaysOnTop, options, clear})
        compact(button);
    new RowFold(fold);
}

QStringList XLogWindow::timeFormats()
{
    // strftime patterns offered in the time-format combo, from full date and time down to seconds
    // only.
    return {QStringLiteral("%d.%m.%Y-%H:%M:%S"), QStringLiteral("%A-%H:%M:%S"), QStringLiteral("%H:%M:%S"),
        QStringLiteral("%M:%S"), QStringLiteral("%S")};
}

const std::vector<unsigned> &XLogWindow::levelBits()
{
    // The order matches the checkbox labels and fields, so the i-th bit belongs to the i-th box.
    static const std::vector<unsigned> bits = {LOG_LEVEL_FATAL, LOG_LEVEL_ERROR, LOG_LEVEL_WARNING, LOG_LEVEL_INFO,
        LOG_LEVEL_DEBUG, LOG_LEVEL_TEST, LOG_LEVEL_COMMAND, LOG_LEVEL_REQUEST, LOG_LEVEL_RESPONSE, LOG_LEVEL_STATE,
        LOG_LEVEL_DESTRUCT, LOG_LEVEL_EVENT};
    return bits;
}

// ---- level filter ----------------------------------------------------------------

void XLogWindow::setAppenderGUI(AppenderGui *a)
{
    if (!a)
        nullPointerHandling(__FILE__, __LINE__, "a == NULL");
    appender = a;
    // The checkboxes take the mask the model already uses.
    setLogFilter(appender->getModel().levelMask());
}

void XLogWindow::setLogFilter(unsigned mask)
{
    // Levels missing from the logger's own mask get disabled boxes, but their checked state still
    // follows the mask.
    const std::uint32_t loggerMask = Logger::getLogLevel();
    const std::vector<unsigned> &bits = levelBits();
    for (int i = 0; i < static_cast<int>(bits.size()); ++i) {
        XCheckBox *cb = content->levelBox(i);
        if (!cb)
            nullPointerHandling(__FILE__, __LINE__, "cb == NULL");
        // One rebuild of the list below, not one per box.
        const QSignalBlocker blocker(cb);
        cb->setEnabled((loggerMask & bits[static_cast<std::size_t>(i)]) != 0);
        cb->setChecked((mask & bits[static_cast<std::size_t>(i)]) != 0);
    }
    // The mask is reapplied once, after all boxes are set.
    logLevelChanged();
}

void XLogWindow::updateToRealLogfilter()
{
    // Only enablement is refreshed, never the check marks; afterShownEvent calls this on every
    // show.
    const std::uint32_t loggerMask = Logger::getLogLevel();
    const std::vector<unsigned> &bits = levelBits();
    for (int i = 0; i < static_cast<int>(bits.size()); ++i) {
        if (XCheckBox *cb = content->levelBox(i))
            cb->setEnabled((loggerMask & bits[static_cast<std::size_t>(i)]) != 0);
    }
}

unsigned XLogWindow::logLevelFromGui() const
{
    // For example, with only FATAL and ERROR checked the result is LOG_LEVEL_FATAL |
    // LOG_LEVEL_ERROR. A disabled box that is checked still counts.
    unsigned mask = 0;
    const std::vector<unsigned> &bits = levelBits();
    for (int i = 0; i < static_cast<int>(bits.size()); ++i) {
        const XCheckBox *cb = content->levelBox(i);
        if (cb && cb->isChecked())
            mask |= bits[static_cast<std::size_t>(i)];
    }
    return mask;
}

// Always returns null.
LogFilterList *XLogWindow::filterListFromGui() const { return nullptr; }

void XLogWindow::logLevelChanged()
{
    if (!appender)
        return;
    // The filter is cleared before the mask is set, so only the level mask decides which messages
    // show.
    appender->getModel().setFilter(nullptr);
    appender->getModel().setLevelMask(logLevelFromGui());
    scrollLogger->scrollToEnd();
    scrollLogger->update();
}

void XLogWindow::logLevelFromXNode(XNode *nAppGui)
{
    // A node without a logFilter attribute gets kDefaultLogFilter.
    setLogFilter(nAppGui->getUInt(kLogFilter, kDefaultLogFilter));
}

// ---- configuration ----------------------------------------------------------------

void XLogWindow::setConfig(XNode *nAppGui)
{
    if (!nAppGui)
        nullPointerHandling(__FILE__, __LINE__, "nAppGui == NULL");
    // The node is kept so saveStateIntoXNode writes back into the same node.
    nodeAppenderGui = nAppGui;
    logLevelFromXNode(nAppGui);
    // The message limit applies only when an appender is bound; fromNode binds the appender before
    // calling this.
    if (appender) {
        appender->getModel().setMaxMessages(
            nAppGui->getULong(kMaxMessages, ModelLogMessageGui::DEFAULT_MAX_MESSAGES));
    }
    // config is replaced as a whole from the LogWindow child, and the logger component then reads
    // it again.
    config = Config_XLogWindow::fromXNode(nAppGui->getCreateNode(kLogWindow));
    loggerComponent->fromConfig();
}

void XLogWindow::saveStateIntoXNode()
{
    XNode *tools = toolsNode();
    if (!tools)
        return;
    // A configuration tree replaced since (a new program node) no longer holds it.
    if (nodeAppenderGui && !tools->containsNode(nodeAppenderGui)) {
        nodeAppenderGui = nullptr;
        nodeLogWindow = nullptr;
    }
    // Without a node, a fresh AppenderGUI node is created with the default config, and its enabled
    // flag follows current visibility.
    if (!nodeAppenderGui) {
        printThrice(QStringLiteral("XLogWindow::saveStateIntoXNode, nAppenderGui == nullptr"));
        nodeAppenderGui = tools->getCreateNode(kAppenderGui);
        nodeAppenderGui->setEnabled(isVisible());
        Config_XLogWindow().toXNode(nodeAppenderGui->getCreateNode(kLogWindow));
    }
    XNode *nLogWin = nodeAppenderGui->getCreateNode(kLogWindow);
    nLogWin->setQRect(kLogWindowBounds, getBounds());
    // visible is always written as true here; saveStateToXML writes the actual value.
    nLogWin->setBool(kVisible, true);
    nLogWin->setBool(kAlwaysOnTop, content->buttonAlwaysOnTop->isChecked());
    config.toXNode(nLogWin);
    // The saved mask comes from the checkboxes, not from the model.
    nodeAppenderGui->setUInt(kLogFilter, logLevelFromGui());
}

void XLogWindow::onApply()
{
    const QString format = content->comboTimeFormat->currentText();
    const int second = content->comboSecondFormat->currentIndex();
    // With an empty format or no second-format index, config stays as it was, but the mask is
    // still reapplied and the state saved.
    if (!format.isEmpty() && second >= 0) {
        logTest("strFormat: '$', index second format:$", format, second);
        config.afterComma = second;
        // Takes 1 to 254 bytes; a longer pattern is refused and the rest goes on.
        config.setTimeFormat(format);
    }
    logLevelChanged();
    saveStateIntoXNode();
    optionsPanel->hide();
    // The options button is unchecked to match the hidden panel.
    m_buttonOptions->setChecked(false);
}

// ---- process-wide operations ---------------------------------------------------------

XLogWindow *XLogWindow::get_LogWindow() { return logWin; }

XLogWindow *XLogWindow::showLog(bool show, bool save)
{
    // Without a GUI appender nothing is created and null is returned.
    AppenderGui *gui = loggerGuiAppender();
    if (!gui) {
        printThrice(QStringLiteral("XLogWindow::showLog - no appender GUI"));
        return nullptr;
    }
    if (!logWin) {
        printThrice(QStringLiteral("XLogWindow::showLog - create_growable XLogWindow"));
        logWin = new XLogWindow();
        logWin->setAppenderGUI(gui);
    }
    // Hiding remembers the bounds. Showing restores them only when their width is over 100, so a
    // window never measured keeps its own size.
    if (!show)
        lastBounds = logWin->getBounds();
    else if (lastBounds.width() > 100)
        logWin->setBounds(lastBounds);
    logWin->setVisible(show);
    // save writes the current state into the tools node.
    if (save)
        logWin->saveStateIntoXNode();
    return logWin;
}

XLogWindow *XLogWindow::fromNode(XNode *nAppender)
{
    if (!nAppender)
        nullPointerHandling(__FILE__, __LINE__, "nAppender == NULL");
    // A second call is fatal: it prints, waits 5 seconds and exits with QEL_ERROR_NOT_INITIALIZED.
    if (logWin) {
        Logger::printToCout("XLogWindow::from_node, ERROR - logWin already exist - exit in 5 sec");
        xSleep(5000);
        std::exit(QEL_ERROR_NOT_INITIALIZED);
    }
    XNode *nLogWin = nAppender->getCreateNode(kLogWindow);
    const QRect bounds = nLogWin->getQRect(kLogWindowBounds, QRect());
    const bool visible = nLogWin->getBool(kVisible, false);
    // The appender node's enabled flag mirrors the saved visibility, even when no window gets
    // built below.
    nAppender->setEnabled(visible);

    AppenderGui *gui = loggerGuiAppender();
    if (!gui) {
        Logger::printToCout("XLogWindow::from_node, ERROR - NO GUI Appender");
        return nullptr;
    }
    logWin = new XLogWindow();
    logWin->setAppenderGUI(gui);
    logWin->setConfig(nAppender);
    XLogWindow *window = logWin;
    // Closing records the bounds, so a later showLog(true) restores them.
    window->listenerClosed += [window] { lastBounds = window->getBounds(); };

    const bool onTop = nLogWin->getBool(kAlwaysOnTop, false);
    // The window flag is set only when on-top was saved as true.
    if (onTop)
        window->setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    // Saved back as it was read, so the next run keeps the choice.
    window->content->buttonAlwaysOnTop->setChecked(onTop);

    window->content->comboTimeFormat->item_select(QString::fromUtf8(window->config.timeFormat), false);
    window->content->comboSecondFormat->setCurrentIndex(window->config.afterComma, false);

    // Empty or missing saved bounds give an 800 by 600 window.
    if (bounds.width() < 1 || bounds.height() < 1)
        window->resize(800, 600);
    else
        window->setBounds(bounds);
    window->setVisible(visible);
    // show_log_message uses nodeLogWindow to give each message window a node of its own.
    window->nodeLogWindow = nLogWin;
    return window;
}

// True only when a window exists and is visible.
bool XLogWindow::isLogShown() { return logWin && logWin->isVisible(); }

bool XLogWindow::isPause()
{
    AppenderGui *gui = loggerGuiAppender();
    return gui && gui->getModel().isPaused();
}

// Pauses the model, and also checks the pause button when a window exists.
void XLogWindow::setPause(bool pause)
{
    AppenderGui *gui = loggerGuiAppender();
    if (!gui)
        return;
    gui->getModel().setPaused(pause);
    if (logWin)
        logWin->content->buttonPause->setChecked(pause);
}

void XLogWindow::clearMessages()
{
    // Does nothing unless both the GUI appender and the window exist.
    if (loggerGuiAppender() && logWin)
        logWin->onClearMessages();
}

void XLogWindow::setLogWinTitle(const QString &title)
{
    if (loggerGuiAppender() && logWin)
        logWin->setWindowTitle(title);
}

// Writes visibility, config and last bounds into the AppenderGUI node under tools; this works even
// when no window was ever created.
void XLogWindow::saveStateToXML(bool visible)
{
    if (!loggerGuiAppender())
        return;
    XNode *tools = toolsNode();
    if (!tools)
        return;
    XNode *nGui = tools->getCreateNode(kAppenderGui);
    nGui->setEnabled(visible);
    XNode *nLogWin = nGui->getCreateNode(kLogWindow);
    nLogWin->setBool(kVisible, visible);
    // The record the user applied survives the next start; defaults only without a window.
    if (logWin)
        logWin->config.toXNode(nLogWin);
    else
        Config_XLogWindow().toXNode(nLogWin);
    // No bounds known yet: the stored ones stay.
    if (lastBounds.width() > 0 && lastBounds.height() > 0)
        nLogWin->setQRect(kLogWindowBounds, lastBounds);
}

// Only disables the first AppenderGUI child; the node stays in the tree.
void XLogWindow::removeAppenderGuiNode()
{
    logDebug("XLogWindow::removeAppenderGuiNode - DEPRECATED");
    XNode *tools = toolsNode();
    if (!tools)
        return;
    if (XNode *nGui = logChildOfType(tools, kAppenderGui))
        nGui->setEnabled(false);
}

// ---- showing ----------------------------------------------------------------------

void XLogWindow::afterShownEvent()
{
    // Enabled boxes are refreshed on every show; the rest runs on the first show only.
    updateToRealLogfilter();
    if (shownOnce) {
        Logger::printToCout("XLogWindow::afterShownEvent - not need");
        return;
    }
    shownOnce = true;
    XToolWindow::afterShownEvent();
    // After the base class handling, the logger component is marked ready and the list scrolls to
    // the end.
    LoggerComponent::setReadyToApend();
    scrollLogger->scrollToEnd();
    // If both buttons exist, the quit button ends up with focus because it is focused last.
    if (content->buttonExit)
        content->buttonExit->setFocus();
    if (content->buttonQuit)
        content->buttonQuit->setFocus();
}

void XLogWindow::setDeltaTexts(const QString &one, const QString &all)
{
    // The texts are set on the GUI thread. The lambda holds copies of both strings, and
    // alive.guard drops it if the window is gone by then.
    qt::run_in_Gui_Thread(alive.guard([this, one, all] {
        content->editDeltaOne->setText(one);
        content->editDeltaAll->setText(all);
    }));
}

void XLogWindow::onClearMessages()
{
    if (!appender)
        return;
    // Clearing also ends a pause, in the model and on the button, so new messages show again.
    appender->getModel().clear();
    scrollLogger->scrollToEnd();
    setDeltaTexts(QString(), QString());
    content->buttonPause->setChecked(false);
    appender->getModel().setPaused(false);
    scrollLogger->update();
}

// ---- clipboard ----------------------------------------------------------------------

QString XLogWindow::wholeLine(const LogMessage *msg) const
{
    // Builds the prefix, a space and the body, with no trailing newline.
    QString line;
    QTextStream out(&line);
    writeLogLinePrefix(out, msg, config.timeFormat, config.afterComma);
    out << ' ' << msg->toString();
    out.flush();
    return line;
}

QString XLogWindow::textSelected(bool whole) const
{
    if (!appender)
        return QString();
    // Messages are freed only on this thread (clear, trim), so the list stays valid here.
    const ModelLogMessageGui::List &selected = appender->getModel().selectedMessages();
    QString text;
    QTextStream out(&text);
    // Lines are joined by newlines with none after the last; whole adds each message's prefix.
    bool first = true;
    for (const LogMessage *msg : selected) {
        if (!first)
            out << '\n';
        first = false;
        if (whole) {
            writeLogLinePrefix(out, msg, config.timeFormat, config.afterComma);
            out << ' ';
        }
        out << msg->toString();
    }
    out.flush();
    return text;
}

QString XLogWindow::textCopyMain(bool selected) const
{
    if (!appender)
        return QString();
    ModelLogMessageGui &model = appender->getModel();
    ModelLogMessageGui::List lines;
    // The selection is copied as it stands. The visible list is copied under the model's mutex.
    // Each copied line ends with a newline.
    if (selected) {
        lines = model.selectedMessages();
    } else {
        std::lock_guard<std::mutex> guard(model.mutex());
        lines = model.visibleMessages();
    }
    QString text;
    QTextStream out(&text);
    for (const LogMessage *msg : lines) {
        writeLogLinePrefix(out, msg, config.timeFormat, config.afterComma);
        out << ' ' << msg->toString() << '\n';
    }
    out.flush();
    return text;
}

void XLogWindow::onCopyToClipboardMain(bool selected)
{
    const QString text = textCopyMain(selected);
    // Empty text leaves the clipboard unchanged.
    if (!text.isEmpty())
        XClipboard::setText(text);
}

// ---- mouse ----------------------------------------------------------------------------

void XLogWindow::onLeftMouseButtonPress(const XMouseEvent &e)
{
    if (!appender)
        return;
    ModelLogMessageGui &model = appender->getModel();
    // A left press selects just the pressed row. Other buttons keep the selection but still clear
    // the deltas and repaint.
    if (e.isLeftButton(true)) {
        pressRow = scrollLogger->rowAt(e.pos());
        // A press outside the rows resets both rows and returns without a repaint.
        if (pressRow < 0 || pressRow >= model.visibleCount()) {
            pressRow = -1;
            currentRow = -1;
            return;
        }
        currentRow = pressRow;
        model.selectRange(pressRow, pressRow, true);
    } else if (e.isMiddleButton(true)) {
        model.selectRange(-1, -1, true);
    }
    setDeltaTexts(QString(), QString());
    scrollLogger->update();
}

void XLogWindow::onDragMouse(const XMouseEvent &e)
{
    if (!appender)
        return;
    ModelLogMessageGui &model = appender->getModel();
    currentRow = scrollLogger->rowAt(e.pos());
    // Only rows past the end are rejected here, and the selection stays as it was.
    if (currentRow >= model.visibleCount()) {
        currentRow = -1;
        return;
    }
    // Dragging on the last painted row within 50 pixels of the component's bottom scrolls down;
    // dragging on the first painted row scrolls up; any other row stops scrolling.
    if (currentRow == scrollLogger->getLastPaintedRow() && e.pos().y() > loggerComponent->height() - 50) {
        autoScrollDown = true;
        autoScrollTimer.start();
    } else if (currentRow == scrollLogger->getFirstPaintedRow()) {
        autoScrollDown = false;
        autoScrollTimer.start();
    } else {
        autoScrollTimer.stop();
    }
    // all spans from the press row to the current row and sets the selection; one spans the
    // current row and the row before it without changing the selection. deltaText reads both as
    // microseconds, so 2500000 shows as "2.500000", and a negative result blanks both fields.
    const std::int64_t all = model.selectRange(pressRow, currentRow, true);
    const std::int64_t one = model.selectRange(currentRow - 1, currentRow, false);
    if (all >= 0 && one >= 0)
        setDeltaTexts(deltaText(one), deltaText(all));
    else
        setDeltaTexts(QString(), QString());
    scrollLogger->update();
}

void XLogWindow::onRelease()
{
    // Release restores the default downward direction and stops auto-scroll.
    autoScrollDown = true;
    autoScrollTimer.stop();
    scrollLogger->update();
}

void XLogWindow::onDoubleClick(const XMouseEvent &e)
{
    if (!appender)
        return;
    ModelLogMessageGui &model = appender->getModel();
    const int count = model.visibleCount();
    // A double click on an empty list does nothing.
    if (count == 0)
        return;
    const int row = scrollLogger->rowAt(e.pos());
    if (row < 0 || row >= count) {
        currentRow = -1;
        return;
    }
    const LogMessage *msg = model.messageAt(row);
    if (!msg)
        nullPointerHandling(__FILE__, __LINE__, "lm == NULL");
    show_log_message(msg);
}

QWidget *XLogWindow::show_log_message(const LogMessage *msg)
{
    // The colors start as black on white and are replaced by the message's level colors.
    QColor text(Qt::black);
    QColor background(Qt::white);
    config.mapLogMessageToColors(msg, text, background);
    // A registered visualisation hook that returns true handles the message itself, and no window
    // is opened.
    if (XRuntime::has_extra_Message_Visualisation()) {
        const XRuntime::Visualisation hook = XRuntime::get_log_Message_Visualisation();
        if (hook && hook(msg, text, background))
            return nullptr;
    }
    auto *window = new WindowMessage(this);
    // Each message window keeps its own state under the WindowMessage child node.
    if (nodeLogWindow)
        window->setNodeWin(nodeLogWindow->getCreateNode(kWindowMessage));
    window->setLogMessage(msg, text, background);
    // 200 pixels hold the fields; an attachment's preview needs room below them.
    window->setBounds(50, 50, 400, msg->hasAttachment() ? 440 : 200);
    window->show();
    return window;
}

// ---- context menu ------------------------------------------------------------------------

void XLogWindow::onContextMenu(const QPoint &global)
{
    if (!appender)
        return;
    // A copy of the selection is taken, so the menu works on a fixed list.
    const ModelLogMessageGui::List selected = appender->getModel().selectedMessages();
    if (selected.empty())
        return;
    // One selected message gets the single-message menu; several get the copy-all menu.
    if (selected.size() == 1)
        onContextMenuOneMessage(selected.front(), global);
    else
        onContextMenuOneMessage(selected, global);
}

void XLogWindow::onContextMenuKey()
{
    if (!appender || appender->getModel().selectedMessages().empty())
        return;
    ModelLogMessageGui &model = appender->getModel();
    const LogMessage *first = model.selectedMessages().front();
    // Looks for the first selected message on the visible page to anchor the menu; if it is not on
    // the page, the top row is used.
    const int top = std::max(0, scrollLogger->getPosV());
    int row = top;
    {
        const std::lock_guard<std::mutex> hold(model.mutex());
        const ModelLogMessageGui::List &visible = model.visibleMessages();
        const int end = std::min(static_cast<int>(visible.size()), top + static_cast<int>(scrollLogger->getLinesPerClientRect()));
        for (int r = top; r < end; ++r) {
            if (visible[static_cast<std::size_t>(r)] == first) {
                row = r;
                break;
            }
        }
    }
    // The menu opens just below that row's rectangle.
    onContextMenu(XTools::menu_pos_below(scrollLogger, scrollLogger->rowRect(row)));
}

void XLogWindow::onContextMenuOneMessage(const LogMessage *msg, const QPoint &global)
{
    // The menu runs in a nested event loop, and the actions use msg while it runs.
    XMenu menu(this);
    *menu.createAction(QStringLiteral("showInfo message")) += ([this, msg] { show_log_message(msg); });
    menu.addSeparator();
    *menu.createAction(QStringLiteral("copy message")) += ([msg] { XClipboard::setText(msg->toString()); });
    *menu.createAction(QStringLiteral("copy whole message")) += ([this, msg] {
        XClipboard::setText(wholeLine(msg));
    });
    XNestedLoop::exec(menu, global);
}

void XLogWindow::onContextMenuOneMessage(const std::vector<LogMessage *> &list, const QPoint &global)
{
    XMenu menu(this);
    // The count goes into the labels; for example, 3 gives "copy 3 messages".
    const QString count = QString::number(list.size());
    *menu.createAction(QStringLiteral("copy %1 messages").arg(count)) += ([this] {
        XClipboard::setText(textSelected(false));
    });
    *menu.createAction(QStringLiteral("copy %1 messages (whole)").arg(count)) += ([this] {
        XClipboard::setText(textSelected(true));
    });
    XNestedLoop::exec(menu, global);
}

} // namespace qel
