/*
 * Checks the window framework end to end on a real screen: where a window's bounds come from
 * (stored node text or the setBounds argument), how they are fitted to the available area with the
 * window frame counted, and what is written back. It also covers the full-screen flag, icons,
 * dialog and main-window close paths with their listener lists, show, hide and resize listeners,
 * names and content panels, the window lists, the log window, help pages, running without a
 * program node, and the environment page. A global gtest environment creates the program node
 * scope before the first test, and programNode() hands its node to the test that removes and
 * reinstalls it. Several tests need a window manager that gives windows a frame, and they stop
 * with a message when it does not.
 */
#include "vistra/windows/WindowKit.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/UserInput.h"
#include "vistra/kernelGui/KernelAccess.h"

#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/vistra/AppenderGui.h"
#include "qel/vistra/DiaQelEnv.h"
#include "qel/vistra/QModelHelper.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLogWindow.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XResizeEvent.h"
#include "qel/vistra/XTestWindow.h"
#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QLayout>
#include <QPointer>
#include <QProcessEnvironment>
#include <QResizeEvent>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <memory>

using qel::XNode;
using qel::XTools;

namespace {

// Holds the program node scope for the whole run: gtest calls SetUp before the first test and
// TearDown after the last, and resetting the pointer there destroys the scope while the
// application still exists.
class ProgramNodeEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { scope = std::make_unique<ProgramNodeScope>(QStringLiteral("test.windows")); }
    void TearDown() override { scope.reset(); }
    std::unique_ptr<ProgramNodeScope> scope;
};

// Registration runs during static initialisation, before main starts the tests; gtest takes
// ownership of the environment and returns the same pointer, which is kept only so programNode()
// can reach the scope.
ProgramNodeEnvironment *const environment
    = static_cast<ProgramNodeEnvironment *>(::testing::AddGlobalTestEnvironment(new ProgramNodeEnvironment));

} // namespace

// Returns the app node of the scope made in the environment's SetUp, so it can only be used while
// tests run.
qel::XNode *programNode()
{
    return environment->scope->app;
}

namespace {

// The argument every bounds test passes to setBounds; when the stored text is missing or unusable
// the window takes this rectangle and stores it as "30,40,200,100".
const QRect kArgument(30, 40, 200, 100);

// Expected geometry goes through the same screen fitting as the window, so the tables hold on any
// screen size; the 100000 by 100000 row, for example, expects the fitted rectangle, not the raw
// one.
QRect fitted(const QRect &r)
{
    return XTools::adapt_to_screen_limits(r);
}

// Stored text wins only when it reads as four numbers, separated by commas or spaces, with a
// non-empty size; three or five numbers, letters, a zero size or a negative size fall back to the
// argument. A size larger than any screen is still used and only fitted. Each call must run
// restore_state exactly once, with the window's node.
TEST(WindowBounds, StoredBoundsWinOnlyWhenUsable)
{
    struct Row
    {
        const char *stored; // null: no attribute
        QRect expected;
        // The attribute after setBounds: a usable stored text stays word for word, separator
        // included, and otherwise the argument is written in comma form.
        const char *storedAfter;
    };
    const Row rows[] = {
        {"10,20,300,200", QRect(10, 20, 300, 200), "10,20,300,200"},
        {"10 20 300 200", QRect(10, 20, 300, 200), "10 20 300 200"},
        {nullptr, kArgument, "30,40,200,100"},
        {"10,20,300", kArgument, "30,40,200,100"},
        {"1,2,3,4,5", kArgument, "30,40,200,100"},
        {"a,b,c,d", kArgument, "30,40,200,100"},
        {"0,0,0,0", kArgument, "30,40,200,100"},
        {"-1,-1,-500,-500", kArgument, "30,40,200,100"},
        {"0,0,100000,100000", QRect(0, 0, 100000, 100000), "0,0,100000,100000"},
    };
    // Each row builds a fresh node and window, so nothing carries over from one row to the next.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.stored ? row.stored : "(none)");
        XNode node;
        if (row.stored)
            node.setString(QStringLiteral("bounds"), QString::fromLatin1(row.stored));
        TestMainWindow window;
        // The node must be set before setBounds, because setBounds is where the stored text is
        // read.
        window.setNodeWin(&node);
        window.setBounds(kArgument);
        const QRect expected = fitted(row.expected);
        EXPECT_EQ(window.pos(), expected.topLeft());
        EXPECT_EQ(window.size(), expected.size());
        EXPECT_EQ(node.getString(QStringLiteral("bounds")), QString::fromLatin1(row.storedAfter));
        // The header's counter starts at zero and restoredNode starts at a non-null sentinel, so
        // these two checks prove that restore_state ran and was given the node.
        EXPECT_EQ(window.restored, 1);
        EXPECT_EQ(window.restoredNode, &node);
    }
}

// The window manager's frame counts: a stored size larger than the screen
// gives a window whose title bar and borders are on the screen too.
TEST(WindowBounds, AStoredSizeLargerThanTheScreenKeepsTheFrameOnIt)
{
    // The available area leaves out panels and task bars, and the whole frame is expected to end
    // up exactly on it.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // The stored rectangle starts 20 px inside the area and is 800 by 400 px larger than it, so it
    // can only fit if it is both moved and shrunk.
    const QString tooLarge = QStringLiteral("%1,%2,%3,%4")
                                 .arg(available.x() + 20)
                                 .arg(available.y() + 20)
                                 .arg(available.width() + 800)
                                 .arg(available.height() + 400);
    XNode node;
    node.setString(QStringLiteral("bounds"), tooLarge);

    // Its frame is not known before the first show: it is fitted when it shows.
    TestMainWindow first;
    first.setNodeWin(&node);
    first.setBounds(kArgument);
    first.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first, kit::kHangGuardMs));
    // Frame thickness is the frame size minus the client size; a later window reuses this amount
    // to fit before it is shown.
    const QSize border = first.frameGeometry().size() - first.size();
    // QSize::isEmpty is true when either side is zero or less, so this needs a frame that is thick
    // in both directions.
    ASSERT_FALSE(border.isEmpty()) << "the platform gives windows no frame: nothing to fit";
    // Waits rather than checks once, because the window manager places and frames the window after
    // the exposure.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.frameGeometry() == available; }, kit::kHangGuardMs))
        << first.frameGeometry().x() << "," << first.frameGeometry().y() << " " << first.frameGeometry().width() << "x"
        << first.frameGeometry().height();

    // With a framed window on the screen the next one fits before it shows.
    TestDialog second;
    second.setNodeWin(&node);
    second.setBounds(kArgument);
    // For a top-level widget pos() is the frame's corner. As an example, with a 1920 by 1040 area
    // and a border of 2 by 30, the client size must be 1918 by 1010.
    EXPECT_EQ(second.pos(), available.topLeft());
    EXPECT_EQ(second.size(), available.size() - border);
    second.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second, kit::kHangGuardMs));
    EXPECT_EQ(second.frameGeometry(), available);
    // setBounds only reads a usable stored text; it is written again only when state is saved.
    EXPECT_EQ(node.getString(QStringLiteral("bounds")), tooLarge) << "the stored bounds stay until saved";

    // Placed while shown: its own frame counts at once.
    first.setBounds(kArgument);
    // Checked without waiting: a shown window already knows its own frame when setBounds fits it.
    EXPECT_EQ(first.frameGeometry(), available);

    // Moved by its owner after its bounds were set: the corner stays, the
    // size is cut to the room from there.
    const QPoint offset = available.topLeft() + QPoint(40, 30);
    TestMainWindow third;
    third.setNodeWin(&node);
    third.setBounds(kArgument);
    // The move comes after setBounds and before show, so the fitting at show time keeps this
    // corner and cuts only the size.
    third.move(offset);
    third.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&third, kit::kHangGuardMs));
    // QRect built from two points includes the bottom-right one, so the expected frame runs from
    // the offset to the area's far corner.
    EXPECT_EQ(third.frameGeometry(), QRect(offset, available.bottomRight()));
}

// A view's minimum larger than the screen gives way by as much as the
// window, frame included, would reach past the available area, and no more;
// a minimum that fits is kept.
TEST(WindowBounds, AMinimumGivesWayToASmallerScreenOnly)
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // 200 by 100 px more than the available area; the second value, 300 by 200, is small enough to
    // fit an ordinary screen unchanged.
    const QSize tooLarge = available.size() + QSize(200, 100);
    for (const QSize wanted : {tooLarge, QSize(300, 200)}) {
        SCOPED_TRACE(wanted.width());
        TestDialog dialog;
        qel::XMainPanel *content = dialog.createContentPanel(true);
        auto *view = content->add(new QWidget(), true);
        // A widget placed after the view; the last check proves that shrinking the view's minimum
        // does not push later widgets out of the dialog.
        auto *below = content->add(new qel::XLabel(QStringLiteral("below the view")));
        dialog.setMinimumGivingWay(view, wanted);
        // Before the first show the minimum is taken exactly as asked; giving way happens only
        // once the frame is known.
        EXPECT_EQ(view->minimumSize(), wanted) << "before it shows";
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kit::kHangGuardMs));
        const QSize border = dialog.frameGeometry().size() - dialog.size();
        ASSERT_FALSE(border.isEmpty()) << "the platform gives windows no frame: nothing to fit";
        EXPECT_TRUE(QTest::qWaitFor([&] { return available.contains(dialog.frameGeometry()); }, kit::kHangGuardMs))
            << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height();
        if (wanted == tooLarge) {
            // The dialog's minimum plus its frame equals the available size exactly, so it gave
            // way by the overflow and no more.
            EXPECT_EQ(dialog.minimumSize() + border, available.size());
            EXPECT_LT(view->minimumWidth(), wanted.width());
            EXPECT_LT(view->minimumHeight(), wanted.height());
        } else {
            // A minimum that fits is left as it was asked.
            EXPECT_EQ(view->minimumSize(), wanted);
        }
        // The label's rectangle, mapped into dialog coordinates, must lie inside the dialog's own
        // rectangle.
        EXPECT_TRUE(dialog.rect().contains(QRect(below->mapTo(&dialog, QPoint()), below->size())));
    }
}

TEST(WindowBounds, EmptyRectangleWarnsAndChangesNothing)
{
    kit::LogCapture log;
    XNode node;
    TestMainWindow window;
    window.setNodeWin(&node);
    // The window is moved first so the position check below can show that a refused setBounds
    // leaves it where it was.
    window.move(7, 8);
    // A width of zero makes the rectangle empty; the warning quotes the rectangle in comma form.
    window.setBounds(QRect(50, 60, 0, 100));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, QStringLiteral("AbstractWindow::setBounds, :50,60,0,100")));
    EXPECT_EQ(window.pos(), QPoint(7, 8));
    EXPECT_FALSE(node.hasAttribute(QStringLiteral("bounds")));
    // On refused input restore_state does not run and the node gets no bounds attribute.
    EXPECT_EQ(window.restored, 0);

    // Without a node the argument is taken and restore_state still runs.
    TestMainWindow bare;
    // The four-number overload; without a node the argument is used directly.
    bare.setBounds(10, 10, 120, 80);
    EXPECT_EQ(bare.size(), QSize(120, 80));
    EXPECT_EQ(bare.restored, 1);
    // The header's sentinel is 1, so nullptr here shows that restore_state ran and was passed no
    // node.
    EXPECT_EQ(bare.restoredNode, nullptr);
}

TEST(WindowState, FullScreenIsSavedAndRestored)
{
    XNode node;
    TestMainWindow window;
    window.setNodeWin(&node);
    window.setBounds(kArgument);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kit::kHangGuardMs));
    std::vector<bool> fired;
    // Records each toggle's new state in order; the expected sequence is true, then false.
    window.listenerFullScreen += [&fired](bool on) { fired.push_back(on); };
    // Parts with settings of their own write them after the window's state.
    int savedBeforeListener = -1;
    // Reads the save counter from inside the save-state list; seeing 1 means save_state ran before
    // the listeners did.
    window.listenerSaveState += [&window, &savedBeforeListener] { savedBeforeListener = window.saved; };

    // toggle_full_screen returns the state it switched to.
    EXPECT_TRUE(window.toggle_full_screen());
    EXPECT_TRUE(window.is_full_screen());
    window.saveStateToXml();
    EXPECT_TRUE(node.getBool(QStringLiteral("fullScreen"), false));
    // While the window is full screen the saved bounds are those set before it went full screen
    // (kArgument), not the full-screen geometry.
    EXPECT_EQ(node.getString(QStringLiteral("bounds")), "30,40,200,100");
    EXPECT_EQ(window.saved, 1);
    EXPECT_EQ(savedBeforeListener, 1);

    EXPECT_FALSE(window.toggle_full_screen());
    EXPECT_EQ(fired, (std::vector<bool>{true, false}));
    window.saveStateToXml();
    EXPECT_FALSE(node.getBool(QStringLiteral("fullScreen"), true));
    // After leaving full screen the saved bounds are the window's current bounds.
    EXPECT_EQ(node.getString(QStringLiteral("bounds")), qel::qt::toString(window.getBounds()));

    // The stored flag wins over the argument.
    XNode stored;
    // Only the flag is stored, with no bounds; showing the window must still put it in full
    // screen.
    stored.setBool(QStringLiteral("fullScreen"), true);
    TestMainWindow second;
    second.setNodeWin(&stored);
    second.showWindow(false);
    EXPECT_TRUE(second.is_full_screen());

    // Without a node nothing is saved, so nothing is asked to save either.
    TestMainWindow bare;
    bool firedBare = false;
    bare.listenerSaveState += [&firedBare] { firedBare = true; };
    bare.saveStateToXml();
    EXPECT_FALSE(firedBare);
}

TEST(WindowIcon, UnusableIconsAreRefused)
{
    kit::LogCapture log;
    TestMainWindow window;
    // The icon's cache key is taken before the refused calls and compared after them, to show that
    // they left the icon unchanged.
    const qint64 key = window.windowIcon().cacheKey();
    // An empty path gives a null icon, which is refused with a warning that quotes the path.
    EXPECT_FALSE(window.set_icon(QString(), QSize(16, 16)));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, QStringLiteral("AbstractWindow::set_icon, icon.isNull(), path ''")));
    // A resource that exists but is not an image is refused with a second, different message.
    EXPECT_FALSE(window.set_icon(QStringLiteral(":/res/html/about.html"), QSize(16, 16)));
    EXPECT_TRUE(log.contains(QStringLiteral("AbstractWindow::set_icon, icon not valid, ':/res/html/about.html'")));
    EXPECT_EQ(window.windowIcon().cacheKey(), key);
    // A real image resource is accepted, so the refusals above are about the input and not about
    // set_icon as a whole.
    EXPECT_TRUE(window.set_icon(QStringLiteral(":/res/icons/ok-apply.png"), QSize(16, 16)));
}

TEST(WindowClose, DialogPathsFireTheirLists)
{
    struct Counts
    {
        std::vector<int> finished;
        int accepted = 0, rejected = 0, closed = 0;
    };
    // Attaches a counter to each of the four lists; the same counting is used for the three ways a
    // dialog can close.
    const auto watch = [](TestDialog &dialog, Counts &c) {
        dialog.listenerFinished += [&c](int code) { c.finished.push_back(code); };
        dialog.listenerAccepted += [&c] { ++c.accepted; };
        dialog.listenerRejected += [&c] { ++c.rejected; };
        dialog.listenerClosed += [&c] { ++c.closed; };
    };
    XNode node;
    {
        TestDialog dialog;
        dialog.setNodeWin(&node);
        dialog.setBounds(kArgument);
        // The attribute written by setBounds is removed, so finding it after accept proves the
        // close path saved it.
        node.removeAttrib(QStringLiteral("bounds"));
        Counts c;
        watch(dialog, c);
        dialog.show();
        // accept ends with result 1; on this path the closed list is expected to fire twice, while
        // the finished and accepted lists fire once each.
        dialog.accept();
        EXPECT_EQ(c.finished, std::vector<int>{1});
        EXPECT_EQ(c.accepted, 1);
        EXPECT_EQ(c.rejected, 0);
        EXPECT_EQ(c.closed, 2);
        EXPECT_EQ(node.getString(QStringLiteral("bounds")), qel::qt::toString(dialog.getBounds()));
    }
    {
        TestDialog dialog;
        Counts c;
        watch(dialog, c);
        dialog.show();
        // A custom result code goes only to the finished list; neither the accepted nor the
        // rejected list fires, and closed fires once.
        dialog.done(5);
        EXPECT_EQ(c.finished, std::vector<int>{5});
        EXPECT_EQ(c.accepted + c.rejected, 0);
        EXPECT_EQ(c.closed, 1);
    }
    {
        TestDialog dialog;
        Counts c;
        watch(dialog, c);
        // Registers a callback that accepts the dialog once it shows as modal; isExecOK(1) then
        // returns true, and the accept path again fires closed twice.
        whenModal([](QWidget *w) { static_cast<QDialog *>(w)->accept(); });
        EXPECT_TRUE(dialog.isExecOK(1));
        EXPECT_EQ(c.closed, 2);
    }
}

TEST(WindowClose, CloseDialogCanKeepAMainWindowOpen)
{
    XNode node;
    TestMainWindow window;
    window.setNodeWin(&node);
    int closed = 0;
    window.listenerClosed += [&closed] { ++closed; };
    bool allow = false;
    int asked = 0;
    // The close dialog receives the window being closed, and its result decides whether the close
    // goes ahead; the counter proves it is asked each time.
    window.setCloseDialog([&](QWidget *w) {
        EXPECT_EQ(w, &window);
        ++asked;
        return allow;
    });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kit::kHangGuardMs));
    // A vetoed close returns false and has no effects: the window stays visible, the closed list
    // does not fire, no bounds are saved and no deletion is scheduled.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(node.hasAttribute(QStringLiteral("bounds")));
    EXPECT_FALSE(window.isGoingToBeDeleted());

    allow = true;
    // An allowed close hides the window, fires the closed list once, saves the state once, writes
    // the bounds and marks the window for deletion.
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(window.isGoingToBeDeleted());
    EXPECT_EQ(node.getString(QStringLiteral("bounds")), qel::qt::toString(window.getBounds()));
    EXPECT_EQ(window.saved, 1);
}

TEST(WindowShow, FirstShowOnceThenShownEveryTime)
{
    TestMainWindow window;
    auto *edit = window.createContentPanel(true)->add(new qel::XLabel(QStringLiteral("focus")));
    edit->setFocusPolicy(Qt::StrongFocus);
    // The label accepts strong focus so that it can be the first-focus widget; the first show must
    // move focus to it.
    window.setWidgetFirstFocus(edit);
    int shown = 0;
    std::vector<std::uint64_t> first;
    window.listenerShown += [&shown] { ++shown; };
    // The first-shown list gets a number that must stay below 60*1000*1000, and it fires only on
    // the first show.
    window.listenerFirstShown += [&first](std::uint64_t us) { first.push_back(us); };
    int hidden = 0;
    window.listenerHidden += [&hidden] { ++hidden; };
    window.show();
    // Waits until the window is active, because focus can only land on a widget of the active
    // window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kit::kHangGuardMs));
    EXPECT_EQ(QApplication::focusWidget(), edit);
    window.hide();
    window.show();
    // Shown fires on every show and hidden on every hide, so one hide between two shows gives 2
    // and 1.
    EXPECT_EQ(shown, 2);
    EXPECT_EQ(hidden, 1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_LT(first[0], 60u * 1000 * 1000);
}

TEST(WindowResize, ResizedFiresBeforeTheWrapperList)
{
    TestMainWindow window;
    std::vector<QString> order;
    window.listenerResized += [&order] { order.push_back(QStringLiteral("resized")); };
    // The wrapper list receives the new size in an event it may mark as consumed; it must run
    // after the plain resized list.
    window.listenerWindowResize += [&order](const qel::XResizeEvent &e) {
        order.push_back(QStringLiteral("window %1x%2").arg(e.getSize().width()).arg(e.getSize().height()));
        e.setConsumed(true);
    };
    window.resize(321, 123);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kit::kHangGuardMs));
    // The window manager may resize the window again after it shows, so only the first two entries
    // are checked.
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], "resized");
    EXPECT_EQ(order[1], "window 321x123");
}

TEST(WindowIdentity, TextsTypesAndPanels)
{
    TestDialog dialog;
    // toString gives the type name, with "@" and the name appended once a name is set; main
    // windows without a set name show "DefaultMain".
    EXPECT_EQ(dialog.toString(), "XDialog");
    EXPECT_TRUE(dialog.isDialog());
    // Checked through the AbstractWindow base, so the framework's own isWindow is used, not
    // QWidget's.
    EXPECT_FALSE(static_cast<qel::AbstractWindow &>(dialog).isWindow());
    dialog.setName(QStringLiteral("dia"));
    EXPECT_EQ(dialog.toString(), "XDialog@dia");
    // A dialog without the context-help title-bar button.
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowContextHelpButtonHint));

    qel::XTestWindow test;
    EXPECT_EQ(test.toString(), "XTestWindow@DefaultMain");
    TestMainWindow window;
    EXPECT_EQ(window.toString(), "XMainWindow@DefaultMain");
    EXPECT_TRUE(static_cast<qel::AbstractWindow &>(window).isWindow());
    EXPECT_TRUE(window.isAbstractWin(&window));
    EXPECT_FALSE(window.isAbstractWin(nullptr));
    window.setTitle(QStringLiteral("Title"));
    EXPECT_EQ(window.windowTitle(), "Title");

    // A main window has no content panel until one is created, and the created one becomes the
    // central widget.
    EXPECT_EQ(window.contentPanel(), nullptr);
    qel::XMainPanel *content = window.createContentPanel(false);
    EXPECT_EQ(window.centralWidget(), content);
    EXPECT_EQ(&window.main_panel(), content);
    auto *inner = content->add(new qel::XPanel(Qt::Vertical));
    auto *deeper = inner->add(new qel::XPanel(Qt::Vertical));
    // getContentPanel walks up from nested panels to the content panel, and a content panel
    // returns itself.
    EXPECT_EQ(deeper->getContentPanel(), content);
    EXPECT_EQ(content->getContentPanel(), content);
    EXPECT_TRUE(XTools::isContentPanel(content));
    EXPECT_FALSE(XTools::isContentPanel(inner));
    qel::XPanel loose(Qt::Vertical);
    EXPECT_EQ(loose.getContentPanel(), nullptr);
    kit::LogCapture log;
    // A panel outside any content panel returns no content panel, and showContentPanel logs an
    // error and does nothing else.
    loose.showContentPanel(0, true);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XPanel::showContentPanel, panContent == nullptr")));

    auto *dialogPanel = dialog.createContentPanel(true);
    // A dialog's content panel is its child and the only item of its layout, with zero margins.
    EXPECT_EQ(dialogPanel->parentWidget(), &dialog);
    EXPECT_EQ(dialog.layout()->count(), 1);
    EXPECT_EQ(dialog.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
}

TEST(WindowLists, FrameworkMainWindowsOnly)
{
    TestMainWindow visible;
    TestMainWindow hidden;
    TestDialog dialog;
    visible.show();
    dialog.show();
    // A GUI appender is added so that showLog can create a log window.
    qel::Logger::getLogger()->addAppender(qel::createAppenderGui());
    qel::XLogWindow *logWindow = qel::XLogWindow::showLog(true, false);
    ASSERT_NE(logWindow, nullptr);
    EXPECT_TRUE(logWindow->isToolWindow());
    const auto contains = [](const std::vector<qel::AbstractWindow *> &list, qel::AbstractWindow *w) {
        return std::find(list.begin(), list.end(), w) != list.end();
    };
    // With both arguments false the list holds main windows whether shown or not, including the
    // log window, and leaves out dialogs.
    const auto all = XTools::getAbstractWindows(false, false);
    EXPECT_TRUE(contains(all, &visible));
    EXPECT_TRUE(contains(all, &hidden));
    EXPECT_TRUE(contains(all, logWindow));
    EXPECT_FALSE(contains(all, &dialog));
    // With both arguments true the hidden main window and the log window, a tool window, drop out.
    const auto shown = XTools::getAbstractWindows(true, true);
    EXPECT_TRUE(contains(shown, &visible));
    EXPECT_FALSE(contains(shown, &hidden));
    EXPECT_FALSE(contains(shown, logWindow));

    int logClosed = 0;
    logWindow->listenerClosed += [&logClosed] { ++logClosed; };
    // Closes the shown main windows only; the log window gets no close and the dialog stays
    // visible.
    XTools::closeAllAbstractWindows(true, true);
    EXPECT_FALSE(visible.isVisible());
    EXPECT_EQ(logClosed, 0);
    EXPECT_TRUE(dialog.isVisible());
    // The log window came from showLog, so it is deleted here rather than left behind for later
    // tests.
    delete logWindow;
}

TEST(WindowLists, CentringAWindowSetsItsBounds)
{
    XNode node;
    TestMainWindow window;
    window.setNodeWin(&node);
    // Centres on the primary screen's available area: the corner is the centre minus half the
    // size, 100 by 50 for 200 by 100, and the resulting bounds are stored in the node.
    XTools::centerOnScreen(&window, QSize(200, 100));
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_EQ(window.pos(), QPoint(centre.x() - 100, centre.y() - 50));
    EXPECT_EQ(window.size(), QSize(200, 100));
    EXPECT_EQ(node.getString(QStringLiteral("bounds")), qel::qt::toString(QRect(window.pos(), QSize(200, 100))));
}

// The last ordinary window to close takes the log window with it and records
// it as open; while another ordinary window is open nothing happens.
TEST(WindowTools, LastOrdinaryWindowHidesTheLogWindow)
{
    qel::Logger::getLogger()->addAppender(qel::createAppenderGui());
    qel::XLogWindow *logWindow = qel::XLogWindow::showLog(true, false);
    ASSERT_NE(logWindow, nullptr);
    // Both windows are made on the heap and deleted at the end, after the log window's state has
    // been checked.
    auto *first = new TestMainWindow();
    auto *second = new TestMainWindow();
    first->show();
    second->show();
    // While the second ordinary window is still open, closing the first leaves the log window
    // visible.
    first->close();
    EXPECT_TRUE(logWindow->isVisible());
    second->close();
    EXPECT_FALSE(logWindow->isVisible());
    // The record is kept under the kernel GUI's tools node: AppenderGUI enabled, with a LogWindow
    // child whose visible flag is true.
    XNode *gui = qel::KernelGUI::kernelGui()->getCreateNodeXTools()->query(QStringLiteral("AppenderGUI"));
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(gui->isEnabled(false));
    XNode *logWin = gui->query(QStringLiteral("LogWindow"));
    ASSERT_NE(logWin, nullptr);
    EXPECT_TRUE(logWin->getBool(QStringLiteral("visible"), false));
    delete first;
    delete second;
    delete logWindow;
}

TEST(QModelHelper, NullModelLogsTwoLines)
{
    kit::LogCapture log;
    // A null model gives exactly two log lines, the header and then the null complaint.
    qel::QModelHelper::dump(0, nullptr, QModelIndex());
    EXPECT_EQ(log.texts(),
        QStringList({"QModelHelper::dumpAbstractModel", "QModelHelper::dumpAbstractModel, model == nullptr"}));
}

} // namespace

namespace {

// The standard set-up of a test window: Escape closes it, its title is the
// running command, its node lives below the context's test node, keys come
// from the configuration, and the statistics learn when it appeared.
TEST(XTestWindow, StandardSetUp)
{
    // The test window is built from the kernel GUI and takes its title and its test node from it.
    qel::KernelGUI &gui = *qel::KernelGUI::kernelGui();
    auto *window = new qel::XTestWindow(gui);
    EXPECT_EQ(window->windowTitle(), gui.getCommand());
    ASSERT_NE(window->getNodeTest(), nullptr);
    EXPECT_EQ(window->getNodeTest(), gui.getCreateNodeTest());
    ASSERT_NE(window->getNodeWin(), nullptr);
    // The window's own node is a direct child of the context's test node.
    EXPECT_EQ(window->getNodeWin()->parent(), window->getNodeTest());
    EXPECT_NE(window->actionByName(QStringLiteral("qel.win.close")), nullptr);
    // The extra argument is added to the title after a single space.
    window->setTestTitleArgument(QStringLiteral("extra"));
    EXPECT_EQ(window->windowTitle(), gui.getCommand() + QStringLiteral(" extra"));

    window->setBounds(20, 30, 240, 120);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window, kit::kHangGuardMs));
    // The Escape key goes to the window's close action, which hides the window and saves its
    // bounds with the full-screen flag false.
    kit::keyToWindow(window, Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->getNodeWin()->getString(QStringLiteral("bounds")), qel::qt::toString(window->getBounds()));
    EXPECT_FALSE(window->getNodeWin()->getBool(QStringLiteral("fullScreen"), true));
    delete window;
}

TEST(WindowHelp, PagesAndAnEmptyHelp)
{
    kit::LogCapture log;
    TestMainWindow window;
    // Asking for help before any page is set must not open the help window.
    window.helpProgram();
    // Debug output is switched on only around this call, so that setHtmlHelpPage logs the page it
    // was given.
    XTools::setDebug(true);
    window.setHtmlHelpPage(QStringLiteral(":/res/html/page.html"), QString());
    XTools::setDebug(false);
    EXPECT_TRUE(
        log.hasText(QStringLiteral("AbstractWindow::setHtmlHelpPage, str_html_help_home::/res/html/page.html")));
    // Setting the page does not show help; only the helpProgram call after it does.
    EXPECT_FALSE(log.contains(QStringLiteral("XHelpWindow::showHelp")));
    window.helpProgram();
    EXPECT_TRUE(log.contains(QStringLiteral("XHelpWindow::showHelp")));
}

// A program run without configuration still remaps (with a warning) and
// closes its last window.
TEST(WindowActions, NoProgramNode)
{
    // Removes the program node for this test; all checks are EXPECT, so the reinstall at the end
    // always runs and later tests get the node back.
    KernelAccess::install(nullptr);
    kit::LogCapture log;
    TestMainWindow window;
    window.remapActionKeys();
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, QStringLiteral("AbstractWindow::remapActionKeys, nApp == nullptr")));
    window.show();
    EXPECT_TRUE(window.close());
    KernelAccess::install(programNode());
}

} // namespace

namespace {

TEST(DiaQelEnvWindow, SecretValuesAreMasked)
{
    // An environment built here rather than the process environment, so the page's content is
    // known in advance.
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QEL_TEST_SECRET_TOKEN"), QStringLiteral("do-not-show"));
    environment.insert(QStringLiteral("HOME"), QStringLiteral("/home/<x>&"));
    const QString page = qel::DiaQelEnv::environmentPage(environment);
    // The value is left out while the name stays and "***" appears in its place.
    EXPECT_FALSE(page.contains(QStringLiteral("do-not-show")));
    EXPECT_TRUE(page.contains(QStringLiteral("QEL_TEST_SECRET_TOKEN")));
    EXPECT_TRUE(page.contains(QStringLiteral("***")));
    // The characters <, > and & in values are escaped for HTML.
    EXPECT_TRUE(page.contains(QStringLiteral("/home/&lt;x&gt;&amp;")));
    // HOME is expected to appear before the masked variable on the page.
    EXPECT_LT(page.indexOf(QStringLiteral("HOME")), page.indexOf(QStringLiteral("QEL_TEST_SECRET_TOKEN")));
}

} // namespace
