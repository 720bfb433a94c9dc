/*
 * Exercises the control dialog and the show-and-apply flow behind QelControl::showControl, plus
 * two XProperties checks: a rate warning and delivery from a worker thread to the GUI thread.
 * ControlScope builds a program with a Logger node and a configuration path, and saves every
 * process-wide switch the dialog can touch; its destructor puts them back. Questions answers each
 * modal question box from a timer. runControl registers a handler for the dialog with
 * kit::whenShown before showControl blocks in the modal loop. The handler edits the dialog, then
 * accepts or rejects it. Questions must exist before runControl so that its timer is already
 * running inside the nested loops.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/WhenShown.h"
#include "vistra/kernelGui/KernelAccess.h"

#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/vistra/AbstractProperties.h"
#include "qel/vistra/EventFilter.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/PE.h"
#include "qel/vistra/PanelLogger.h"
#include "qel/vistra/PanelQEvents.h"
#include "qel/vistra/QelControl.h"
#include "qel/vistra/Qelvane.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XDiaQelControl.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XProperties.h"
#include "qel/vistra/XTabWidget.h"
#include "qel/vistra/XTools.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace {

using qel::PanelQEvents;
using qel::XDiaQelControl;
using qel::XFilterQEvents;
using qel::XNode;

// A program with a "Logger" node and a configuration file path; every
// process-wide switch the dialog may change is put back afterwards.
class ControlScope
{
public:
    // The members with default initializers, including the saved values, run before this body, so
    // they hold the state from before any test changes. The configuration path set here shows up
    // later in the Font Size question text.
    ControlScope()
        : program(QStringLiteral("test.control"))
    {
        logger = program.app->createNode(QStringLiteral("Logger"));
        program.app->root()->setFile(QStringLiteral("/tmp/qelvane/test/config.xml"));
        // The visible filter is copied before the lists and debug level are cleared, so the
        // destructor can put the original back.
        savedFilter = filter()->get_what_you_see();
        filter()->set_whiteList({});
        filter()->set_blackList({});
        filter()->setDebug(0);
    }
    // Restores each saved switch; the reboot request is reset to false unconditionally because the
    // Yes test leaves it set.
    ~ControlScope()
    {
        qel::XTools::lang = savedLang;
        qel::Logger::getLogger()->setLogLevelMask(savedMask);
        qel::XPanel::atomicFlagDrawDebugRect.store(savedBorders);
        qel::XTools::setDebug(savedDebug);
        qel::KernelGUI::setQelStyleNew(savedStyleNew);
        qel::Kernel::setRebootProgram(false);
        filter()->set_whiteList({});
        filter()->set_blackList({});
        filter()->set_what_you_see(savedFilter);
    }
    static qel::EventFilter *filter() { return qel::KernelGUI::kernelGui()->event_filter(); }
    XNode *root() { return program.app->root(); }

    ProgramNodeScope program;
    XNode *logger = nullptr;
    QString savedLang = qel::XTools::lang;
    unsigned savedMask = qel::Logger::getLogLevel();
    bool savedBorders = qel::XPanel::atomicFlagDrawDebugRect.load();
    bool savedDebug = qel::XTools::isDebug();
    QString savedStyleNew = qel::KernelGUI::qelStyleNew();
    XFilterQEvents savedFilter;
};

// Answers the question boxes after the dialog in turn (No once the list is
// used up) and keeps their titles and texts.
struct Questions
{
    // The timer fires every 20 ms while any modal loop runs. Each visible modal QMessageBox gets
    // the answer at the index equal to the number of boxes seen so far. With answers {Yes}, the
    // first box is answered Yes and every later box No.
    explicit Questions(std::vector<QMessageBox::StandardButton> answers = {})
        : answers(std::move(answers))
    {
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            // The poll also fires while the control dialog itself is the modal widget; only
            // visible message boxes are recorded and answered.
            if (!box || !box->isVisible())
                return;
            // The index is taken before the title is appended, so the first box uses answers[0].
            const std::size_t i = static_cast<std::size_t>(titles.size());
            titles << box->windowTitle();
            texts << box->text();
            box->button(i < this->answers.size() ? this->answers[i] : QMessageBox::No)->click();
        });
        // The timer only fires while an event loop runs; the modal loops of showControl and its
        // questions drive it.
        poll.start(20);
    }
    std::vector<QMessageBox::StandardButton> answers;
    QStringList titles;
    QStringList texts;
    QTimer poll;
};

// Runs showControl; `edit` changes the dialog before OK (or Cancel).
void runControl(std::function<void(XDiaQelControl &)> edit, bool ok = true)
{
    // whenShown waits until the active modal widget is an XDiaQelControl. It must be registered
    // before showControl, because that call does not return until the dialog is accepted or
    // rejected.
    kit::whenShown([] { return dynamic_cast<XDiaQelControl *>(QApplication::activeModalWidget()); },
        [edit, ok](QWidget *w) {
            // The predicate has already checked the type with dynamic_cast.
            auto *dialog = static_cast<XDiaQelControl *>(w);
            edit(*dialog);
            if (ok)
                dialog->accept();
            else
                dialog->reject();
        });
    // Returns after the dialog closes and any question boxes that follow it have been answered.
    qel::QelControl::showControl(nullptr);
}

TEST(XProperties, TwelfthSetWithinOneMillisecondWarns)
{
    qel::XProperties<QString> store;
    // A fixed clock puts every set in the same millisecond, so the rate check sees all twelve as
    // one burst.
    store.clock = [] { return std::uint64_t(42); };
    kit::LogCapture log;
    const QString warn = QStringLiteral(
        "XProperties<KEY>::setProperty, more than 10 Properties/Millisecond ! -  sleep for 100 ms now");
    for (int i = 0; i < 11; ++i)
        store.setProperty(QString::number(i), qel::XQelProperty<QString>(QString::number(i), i));
    // Eleven sets in one millisecond stay below the limit: no warning yet.
    EXPECT_EQ(log.countText(warn), 0);
    store.setProperty(QStringLiteral("last"), qel::XQelProperty<QString>(QStringLiteral("last"), 12));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, warn));
    // The twelfth set logs the warning but still stores its value.
    EXPECT_EQ(store.getProperty(QStringLiteral("last")).getValue().toInt(), 12);
}

TEST(XProperties, WorkerSetReachesListenersOnTheGuiThread)
{
    qel::XProperties<QString> store;
    std::vector<QString> seen;
    bool onGui = true;
    // Records each delivered property and whether every call ran on qApp's thread.
    store.listenerProperty += [&](qel::XQelProperty<QString> p) {
        seen.push_back(p.toString());
        onGui = onGui && QThread::currentThread() == qApp->thread();
    };
    kit::LogCapture log;
    qel::AbstractProperties::setDebug(true);
    std::thread worker([&store] {
        store.setProperty(QStringLiteral("QEVENT"), qel::XQelProperty<QString>(QStringLiteral("QEVENT"), true));
    });
    // After join the worker's set has been handed over. The listener runs only when the GUI thread
    // processes events, which happens inside qWaitFor.
    worker.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return store.hasProperty(QStringLiteral("QEVENT")); }, kit::kHangGuardMs))
        << "the worker's property never reached the GUI thread";
    EXPECT_TRUE(onGui);
    ASSERT_EQ(seen.size(), 1U);
    // This is the listener's view of toString for a bool property.
    EXPECT_EQ(seen[0], "key<QString>:QEVENT, type:bool, value: ( true )");
    store.setProperty(QStringLiteral("x"), qel::XQelProperty<QString>(QStringLiteral("x"), 1));
    qel::AbstractProperties::setDebug(false);
    store.setProperty(QStringLiteral("y"), qel::XQelProperty<QString>(QStringLiteral("y"), 1));
    // With debug on, the worker's set logs the OTHER-thread line and the GUI set of "x" logs the
    // GUI-thread line. After setDebug(false) the set of "y" logs nothing, so each text appears
    // once.
    EXPECT_EQ(log.countText(QStringLiteral("XProperties::set, OTHER thread")), 1);
    EXPECT_EQ(log.countText(QStringLiteral("XProperties::set, GUI thread")), 1);
    // The three deliveries are QEVENT, x and y. The count is checked without running events, so
    // sets made on the GUI thread reach the listener directly.
    EXPECT_EQ(seen.size(), 3U);
}

// The dialog reads its state when it is constructed. The layout box follows
// atomicFlagDrawDebugRect, the tools-debug box follows XTools::isDebug, and the font scale follows
// the root's fontScale attribute.
TEST(XDiaQelControl, HeaderTabsVersionAndGeneralRows)
{
    ControlScope scope;
    qel::XPanel::atomicFlagDrawDebugRect.store(true);
    qel::XTools::setDebug(false);
    scope.root()->setInt(QStringLiteral("fontScale"), 140);
    XDiaQelControl dialog(nullptr);
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(dialog.qelType(), "XDiaQelControl");
    EXPECT_EQ(dialog.getHeaderLabel()->text(), "Qel Control ");
    EXPECT_EQ(dialog.getVersionLabel()->text(), "Qelvane 1.40.09");
    EXPECT_TRUE(dialog.getVersionLabel()->font().italic());
    ASSERT_EQ(dialog.getTabs()->count(), 3);
    EXPECT_EQ(dialog.getTabs()->tabText(0), "General");
    EXPECT_EQ(dialog.getTabs()->tabText(1), "Logger");
    EXPECT_EQ(dialog.getTabs()->tabText(2), "QEvent");
    EXPECT_TRUE(dialog.getLayout()->isChecked());
    EXPECT_TRUE(dialog.getLayout()->isEnabled());
    EXPECT_FALSE(dialog.getToolsDebug()->isChecked());
    // Twenty-one font-scale items, the last being "300"; the stored 140 is one of them, so it is
    // selected.
    EXPECT_EQ(dialog.getFontScale()->count(), 21);
    EXPECT_EQ(dialog.getFontScale()->itemText(20), "300");
    EXPECT_EQ(dialog.getFontScale()->selected(), 140U);
    EXPECT_EQ(dialog.getStyle()->items(), (std::vector<QString>{"standard", "dark"}));
    EXPECT_EQ(dialog.getStyle()->toolTip(), "Style");
}

// Every page of the dialog fits a small screen's window (640 x 480).
TEST(XDiaQelControl, FitsASmallScreen)
{
    ControlScope scope;
    XDiaQelControl dialog(nullptr);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kit::kHangGuardMs));
    for (int page = 0; page < dialog.getTabs()->count(); ++page) {
        dialog.getTabs()->setCurrentIndex(page);
        // The resize follows each page switch, so the size is checked for every page. Qt keeps a
        // widget at no less than its minimum size, so the checks hold only if each page's minimum
        // fits 640 x 480.
        dialog.resize(640, 480);
        // Lets the layout settle after the page switch and resize before the size is read.
        QCoreApplication::processEvents();
        EXPECT_LE(dialog.width(), 640) << page;
        EXPECT_LE(dialog.height(), 480) << page;
    }
}

// A command line carrying the layout switch disables the dialog's layout box, while the
// tools-debug box stays usable.
TEST(XDiaQelControl, CommandLineLocksTheLayoutBox)
{
    ControlScope scope;
    const int savedArgc = qel::Kernel::argc;
    char **savedArgv = qel::Kernel::argv;
    // Writable char arrays, since Kernel::argv is char** and the strings must outlive the dialog.
    char prog[] = "prog", command[] = "test.control", key[] = "--QELDEBUG_DRAW_LAYOUT", value[] = "true";
    char *args[] = {prog, command, key, value, nullptr};
    // argc counts the four strings; the null entry only ends the array.
    qel::Kernel::argc = 4;
    qel::Kernel::argv = args;
    {
        // The dialog lives in its own block so it is destroyed before argc and argv are restored
        // and before the local arrays go out of scope.
        XDiaQelControl dialog(nullptr);
        EXPECT_FALSE(dialog.getLayout()->isEnabled());
        EXPECT_TRUE(dialog.getToolsDebug()->isEnabled());
    }
    qel::Kernel::argc = savedArgc;
    qel::Kernel::argv = savedArgv;
}

TEST(XDiaQelControl, StoredFontScaleOutsideTheItemsAndLanguageAtOnce)
{
    ControlScope scope;
    // 125 is not among the font-scale items, so selecting it logs the warning and leaves index 0.
    scope.root()->setInt(QStringLiteral("fontScale"), 125);
    // A translation table of three languages.
    XNode *savedTable = qel::XTools::nGUI;
    XNode table;
    XNode *message = table.createNode(QStringLiteral("Message"));
    for (const char *code : {"en", "de", "fr"})
        message->createNode(QString::fromLatin1(code));
    // The dialog takes its language list from the children of the Message node in nGUI; the local
    // table is swapped in and the old pointer restored at the end.
    qel::XTools::nGUI = &table;
    kit::LogCapture log;
    XDiaQelControl dialog(nullptr);
    EXPECT_TRUE(
        log.has(qel::LOG_LEVEL_WARNING, QStringLiteral("XTypedComboBox<unsigned int>::select, value '125' not found")));
    EXPECT_EQ(dialog.getFontScale()->currentIndex(), 0);
    // Text where a number belongs reads as the default.
    scope.root()->setString(QStringLiteral("fontScale"), QStringLiteral("abc"));
    // A second dialog built after "abc" is stored reads the unparsable value as 100.
    EXPECT_EQ(XDiaQelControl(nullptr).getFontScale()->selected(), 100U);

    const std::vector<QString> codes = dialog.getLanguage()->items();
    // The children were created as en, de, fr and come back sorted as de, en, fr.
    ASSERT_EQ(codes, (std::vector<QString>{"de", "en", "fr"}));
    EXPECT_EQ(dialog.getLanguage()->currentText(), qel::XTools::lang);
    // Picks a code other than the current language; if the current one is "de", it picks "en".
    const QString other = codes[0] == qel::XTools::lang ? codes[1] : codes[0];
    dialog.getLanguage()->item_select(other, true);
    // Choosing an item applies the language to XTools::lang at once, without OK, and logs "s:"
    // plus the code at debug level.
    EXPECT_EQ(qel::XTools::lang, other);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("s:") + other));
    qel::XTools::nGUI = savedTable;
}

TEST(XDiaQelControl, LoggerBoxesAndTheQEventTab)
{
    ControlScope scope;
    // Starts from mask 0x1FFE with bits 0x400 and 0x20 cleared. Each box's check state follows its
    // level's bit, so exactly those two boxes are clear.
    qel::Logger::getLogger()->setLogLevelMask(0x1FFE & ~0x400U & ~0x20U);
    XDiaQelControl dialog(nullptr);
    const auto &items = dialog.getLogger()->getItems();
    ASSERT_EQ(items.size(), 12U);
    std::vector<QWidget *> columns;
    for (const auto &item : items) {
        EXPECT_EQ(item.box->text(), item.name);
        EXPECT_EQ(item.box->isChecked(), item.level != 0x400 && item.level != 0x20) << item.name.toStdString();
        // Counts a new column each time the parent changes, so three columns means each column's
        // boxes are consecutive in the item list.
        if (columns.empty() || columns.back() != item.box->parentWidget())
            columns.push_back(item.box->parentWidget());
    }
    EXPECT_EQ(columns.size(), 3U);
    EXPECT_EQ(items[4].name, "DEBUG");
    EXPECT_EQ(items[9].name, "QEVENT");
    // The QEvent tab (index 2) is enabled only while the QEVENT box is checked.
    EXPECT_FALSE(dialog.getTabs()->isTabEnabled(2));

    dialog.getLogger()->box(QStringLiteral("QEVENT"))->setChecked(true);
    EXPECT_TRUE(dialog.getTabs()->isTabEnabled(2));
    dialog.getLogger()->box(QStringLiteral("QEVENT"))->setChecked(false);
    EXPECT_FALSE(dialog.getTabs()->isTabEnabled(2));
    // After checking and clearing QEVENT again, the mask gathered from the boxes equals the
    // starting mask.
    EXPECT_EQ(dialog.getLogger()->mask(), 0x1FFE & ~0x400U & ~0x20U);
}

TEST(PanelQEvents, RowsModesAndButtons)
{
    ControlScope scope;
    XDiaQelControl dialog(nullptr);
    PanelQEvents *page = dialog.getQEvents();
    const auto &rows = page->getRows();
    // One row per entry of qevent_map_info, in strictly ascending order of event type.
    ASSERT_EQ(rows.size(), qel::XTools::qevent_map_info().size());
    ASSERT_GT(rows.size(), 100U);
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_LT(rows[i - 1]->getType(), rows[i]->getType());
    EXPECT_EQ(rows[0]->objectName(), QStringLiteral("pan") + QString::number(rows[0]->getType()));
    const auto *number = rows[0]->findChild<qel::XLabel *>();
    ASSERT_NE(number, nullptr);
    // The number label is three characters long and parses back to the row's type.
    EXPECT_EQ(number->text().size(), 3);
    EXPECT_EQ(number->text().toInt(), rows[0]->getType());
    // In WHITE mode only the white boxes can be used; selecting BLACK swaps which box is enabled.
    EXPECT_EQ(page->getMode(), PanelQEvents::WHITE);
    EXPECT_TRUE(rows[0]->getWhite()->isEnabled());
    EXPECT_FALSE(rows[0]->getBlack()->isEnabled());

    page->getModeBox()->select(PanelQEvents::BLACK);
    EXPECT_FALSE(rows[5]->getWhite()->isEnabled());
    EXPECT_TRUE(rows[5]->getBlack()->isEnabled());
    // In BLACK mode, All checks every black box and leaves every white box clear; None clears them
    // again.
    page->getAll()->click();
    for (const qel::PE *row : rows) {
        ASSERT_TRUE(row->getBlack()->isChecked());
        ASSERT_FALSE(row->getWhite()->isChecked());
    }
    page->getNone()->click();
    EXPECT_FALSE(rows.back()->getBlack()->isChecked());

    // A press on a row toggles its active box.
    QTest::mouseClick(rows[3], Qt::LeftButton);
    // After None the box was clear, so the press checks it. It is the black box because the mode
    // is BLACK.
    EXPECT_TRUE(rows[3]->getBlack()->isChecked());
}

TEST(PanelQEvents, ToFilterAndFromFilter)
{
    ControlScope scope;
    struct Case
    {
        int output;
        bool white;
    } cases[] = {{0, true}, {2, true}, {6, true}, {2, false}, {6, false}};
    for (const Case &c : cases) {
        // A fresh dialog for each case, so no checked box carries over.
        XDiaQelControl dialog(nullptr);
        PanelQEvents *page = dialog.getQEvents();
        const int a = page->getRows()[2]->getType();
        const int b = page->getRows()[7]->getType();
        XFilterQEvents in;
        in.debugOutput.store(c.output);
        in.flagWhiteList.store(c.white);
        // Type 99999 has no row, so the round trip through fromFilter and toFilter drops it and
        // returns only a and b.
        in.types = {a, b, 99999};
        page->fromFilter(in);
        EXPECT_EQ(page->getMode(), c.white ? PanelQEvents::WHITE : PanelQEvents::BLACK);
        EXPECT_EQ(page->getEnable()->isChecked(), c.output > 0);
        EXPECT_EQ(page->getTree()->isChecked(), c.output == 6);
        // For the case {6, false}: mode BLACK, enable and tree both checked, and toFilter gives
        // debugOutput 6 with flagWhiteList false.
        const XFilterQEvents out = page->toFilter();
        EXPECT_EQ(out.debugOutput.load(), c.output) << c.output;
        EXPECT_EQ(out.flagWhiteList.load(), c.white);
        EXPECT_EQ(out.types, (std::unordered_set<int>{a, b}));
        // The other list's boxes stay clear.
        EXPECT_FALSE((c.white ? page->getRows()[2]->getBlack() : page->getRows()[2]->getWhite())->isChecked());
    }
}

TEST(QelControl, CancelAppliesNothing)
{
    ControlScope scope;
    const unsigned mask = qel::Logger::getLogLevel();
    qel::XPanel::atomicFlagDrawDebugRect.store(false);
    Questions questions;
    // Every edit here would change global state if applied; reject must leave all of it as it was.
    runControl(
        [](XDiaQelControl &d) {
            d.getLayout()->setChecked(true);
            d.getLogger()->box(QStringLiteral("INFO"))->setChecked(false);
            d.getFontScale()->select(200);
            d.getStyle()->setCurrentIndex(1, true);
        },
        false);
    EXPECT_FALSE(qel::XPanel::atomicFlagDrawDebugRect.load());
    EXPECT_EQ(qel::Logger::getLogLevel(), mask);
    // The Logger node gains no BitMask attribute, because the mask is only written on OK.
    EXPECT_FALSE(scope.logger->hasAttribute(QStringLiteral("BitMask")));
    // The font scale stays 100 even though 200 was selected.
    EXPECT_EQ(qel::Qelvane::getFontScale(), 100);
    // Cancel asks no restart question.
    EXPECT_TRUE(questions.titles.isEmpty());
}

TEST(QelControl, OkWritesTheConfigurationAndAsksNothingWithoutChanges)
{
    ControlScope scope;
    qel::XPanel::atomicFlagDrawDebugRect.store(false);
    Questions questions;
    // The row type is read from a throwaway dialog. The dialog inside runControl builds the same
    // sorted rows, so its row 4 has the same type.
    const int type = XDiaQelControl(nullptr).getQEvents()->getRows()[4]->getType();
    runControl([](XDiaQelControl &d) {
        d.getLayout()->setChecked(true);
        d.getToolsDebug()->setChecked(true);
        d.getLogger()->box(QStringLiteral("INFO"))->setChecked(false);
        PanelQEvents *page = d.getQEvents();
        page->getEnable()->setChecked(true);
        page->getRows()[4]->getWhite()->setChecked(true);
    });
    EXPECT_TRUE(qel::XPanel::atomicFlagDrawDebugRect.load());
    EXPECT_TRUE(qel::XTools::isDebug());
    // Clearing the INFO box clears bit 0x10 of the running log level.
    EXPECT_EQ(qel::Logger::getLogLevel() & 0x10U, 0U);
    // OK stores the new mask as the Logger node's BitMask attribute.
    EXPECT_EQ(scope.logger->getUInt(QStringLiteral("BitMask"), 0), qel::Logger::getLogLevel());
    EXPECT_EQ(scope.root()->getString(QStringLiteral("lang")), qel::XTools::lang);
    // Enable without tree gives debug flags 2, matching output 2 in the round-trip cases; the
    // white list holds the single checked type.
    EXPECT_EQ(ControlScope::filter()->debugFlags(), 2);
    EXPECT_EQ(ControlScope::filter()->get_whiteList(), (qel::EventFilter::TypeSet{type}));
    XNode *debugNode = nullptr;
    // The loop keeps the last QEventsDebug child of the Logger node, where OK stores the filter.
    for (XNode *child : scope.logger->children_by_Type(QStringLiteral("QEventsDebug")))
        debugNode = child;
    ASSERT_NE(debugNode, nullptr);
    XFilterQEvents stored;
    stored.fromNode(debugNode);
    EXPECT_EQ(stored.debugOutput.load(), 2);
    EXPECT_EQ(stored.types, (std::unordered_set<int>{type}));
    // With no style, language or font change, no question is asked and no restart is requested.
    EXPECT_TRUE(questions.titles.isEmpty());
    EXPECT_FALSE(qel::Kernel::isRebootProgram());
}

TEST(QelControl, UntickedEventDebuggingKeepsTheFilterLists)
{
    ControlScope scope;
    ControlScope::filter()->set_whiteList({12, 13});
    ControlScope::filter()->setDebug(2);
    // Unticking debugging sets the filter's debug flags to 0, but the white list {12, 13} is left
    // in place rather than replaced by the dialog's empty rows.
    runControl([](XDiaQelControl &d) { d.getQEvents()->getEnable()->setChecked(false); });
    EXPECT_EQ(ControlScope::filter()->debugFlags(), 0);
    EXPECT_EQ(ControlScope::filter()->get_whiteList(), (qel::EventFilter::TypeSet{12, 13}));
}

TEST(QelControl, NewLanguageAsksTheStyleQuestion)
{
    ControlScope scope;
    // A stored language different from the current one triggers the Style question on OK, even
    // without a style change.
    scope.root()->setString(QStringLiteral("lang"), QStringLiteral("xx"));
    Questions questions;
    runControl([](XDiaQelControl &) {});
    ASSERT_EQ(questions.titles, QStringList({"Style"}));
    EXPECT_EQ(questions.texts[0].toUtf8(),
        QByteArray("You selected an other style\nOr an other language\nTo make this as current style/language\n"
                   "Application must restart to make it work\n\nDo you want to restart Application now ?\n"));
    // With No as the answer, the current style's name is recorded as the new style, and the
    // language is written back to the root.
    EXPECT_EQ(qel::KernelGUI::qelStyleNew(), qel::KernelGUI::isQelStyleDark() ? "dark" : "standard");
    EXPECT_EQ(scope.root()->getString(QStringLiteral("lang")), qel::XTools::lang);
    EXPECT_FALSE(qel::Kernel::isRebootProgram());
}

TEST(QelControl, FontScaleAndStyleAskBoth)
{
    ControlScope scope;
    Questions questions;
    runControl([](XDiaQelControl &d) {
        d.getFontScale()->select(300);
        // Picks the style that is not current: index 0 is "standard" and index 1 is "dark", as the
        // items above show.
        d.getStyle()->setCurrentIndex(qel::KernelGUI::isQelStyleDark() ? 0 : 1, true);
    });
    // Style is asked before Font Size; both are answered No.
    EXPECT_EQ(questions.titles, QStringList({"Style", "Font Size"}));
    ASSERT_EQ(questions.texts.size(), 2);
    EXPECT_EQ(questions.texts[1],
        QStringLiteral("You selected an other font size\nTo make this as current font size\n"
                       "Application must restart to make it work\n\nIf something goes wrong after restart\n"
                       "you should finish the program and delete configuration\n/tmp/qelvane/test/config.xml\n\n"
                       "Do you want to restart Application now ?\n"));
    // No keeps the choice for the next start.
    EXPECT_EQ(qel::Qelvane::getFontScale(), 300);
    // The other style is kept for the next start.
    EXPECT_EQ(qel::KernelGUI::qelStyleNew(), qel::KernelGUI::isQelStyleDark() ? "standard" : "dark");
    EXPECT_FALSE(qel::Kernel::isRebootProgram());
}

// Yes asks the kernel for a restart and ends the running loop with 0. The
// application's own exit would stop every later loop of this process, so the
// test's loop stands in for it.
TEST(QelControl, YesRequestsRestartAndEndsTheLoop)
{
    ControlScope scope;
    // The only question, Font Size, is answered Yes.
    Questions questions({QMessageBox::Yes});
    QEventLoop loop;
    // The exit hook is saved and put back after the loop.
    const std::function<void(int)> saved = qel::QelControl::loopExit();
    // The hook adds 100 to its code, so an exec result of 100 shows that the hook itself ran, with
    // code 0.
    qel::QelControl::loopExit() = [&loop](int code) { loop.exit(code + 100); };
    // A zero-delay timer starts showControl inside loop.exec, so the dialog's modal loop nests in
    // the test's loop, which the hook can then end.
    QTimer::singleShot(0, [] { runControl([](XDiaQelControl &d) { d.getFontScale()->select(150); }); });
    EXPECT_EQ(loop.exec(), 100);
    qel::QelControl::loopExit() = saved;
    EXPECT_EQ(questions.titles, QStringList({"Font Size"}));
    EXPECT_TRUE(qel::Kernel::isRebootProgram());
    EXPECT_EQ(qel::Qelvane::getFontScale(), 150);
}

} // namespace
