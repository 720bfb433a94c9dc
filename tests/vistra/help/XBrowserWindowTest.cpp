/*
 * Checks XSurfHistory and the help window XBrowserWindow. The tests cover opening resource pages,
 * titles and remembered bounds, the button sets, following links through the history, the about
 * area's pointer, the context menu and web search, and a test window's F1 and Alt+A keys. A global
 * environment keeps a program node named test.help for the whole run, below which the windows
 * store their bounds. Help owns each window through a QPointer, and UrlRecorder catches what the
 * window hands to the desktop. Closed windows are deleted only when deleteClosed runs the deferred
 * deletions.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/DarkStyleScope.h"
#include "kit/gui/PopupDriver.h"
#include "kit/gui/UserInput.h"
#include "vistra/kernelGui/KernelAccess.h"

#include "qel/FileTools.h"
#include "qel/XNode.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XBrowser.h"
#include "qel/vistra/XBrowserWindow.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XMainPanel.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XSurfHistory.h"
#include "qel/vistra/XTestWindow.h"
#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <QTextCursor>
#include <QTimer>
#include <QUrlQuery>

#include <functional>
#include <memory>

using qel::XBrowserWindow;
using qel::XSurfHistory;
using qel::XTools;

namespace {

class ProgramNodeEnvironment : public ::testing::Environment
{
public:
    // The scope is made once before the first test and dropped after the last.
    void SetUp() override { scope = std::make_unique<ProgramNodeScope>(QStringLiteral("test.help")); }
    void TearDown() override { scope.reset(); }
    std::unique_ptr<ProgramNodeScope> scope;
};

// Registered during static initialisation, before the tests run; gtest owns and deletes the
// environment.
ProgramNodeEnvironment *const environment
    = static_cast<ProgramNodeEnvironment *>(::testing::AddGlobalTestEnvironment(new ProgramNodeEnvironment));

const auto kNone = XBrowserWindow::BUTTONS_NONE;
const auto kOk = XBrowserWindow::BUTTONS_OK;
const auto kTop = XBrowserWindow::BUTTONS_NAVIGATION_TOP;
const auto kBottom = XBrowserWindow::BUTTONS_NAVIGATION_BOTTOM;

// A help window for the test; whatever is left of it goes at the end.
struct Help
{
    // showHelp makes the window. With visible false it stays hidden, which most tests need.
    Help(const QString &page, XBrowserWindow::BUTTONS_CONFIG set, const QString &home = QString(),
        const QString &title = QString(), bool visible = false)
        : w(XBrowserWindow::showHelp(nullptr, page, home, title, set, visible))
    {
    }
    // The QPointer is null once the window has deleted itself on close, and deleting null does
    // nothing, so both cases are covered.
    ~Help() { delete w.data(); }
    Help(const Help &) = delete;
    Help &operator=(const Help &) = delete;
    XBrowserWindow *operator->() const { return w.data(); }
    qel::XBrowser *browser() const { return w->getBrowser(); }
    // Follows a link of the page shown, as a click does.
    void follow(const QString &link) const { emit browser()->anchorClicked(QUrl(link)); }
    // A QPointer, so tests can tell whether the window is gone.
    QPointer<XBrowserWindow> w;
};

// Lets the windows closed so far go.
void deleteClosed()
{
    // Windows closed with WA_DeleteOnClose are deleted through deferred-delete events; this runs
    // those deletions at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Stands in for the desktop's opener.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    UrlRecorder()
    {
        // The schemes cover web links and the ones the window must not open, so any of them handed
        // to QDesktopServices is recorded instead of opened.
        for (const char *scheme : {"http", "https", "file", "javascript", "data"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlRecorder() override
    {
        // The handlers are removed so that a later openUrl cannot call into the destroyed
        // recorder.
        for (const char *scheme : {"http", "https", "file", "javascript", "data"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> urls;
public slots:
    // QDesktopServices calls this by name, hence a slot.
    void open(const QUrl &url) { urls << url; }
};

// Counts the cursor changes of a widget.
class CursorChanges : public QObject
{
public:
    explicit CursorChanges(QWidget *w) { w->installEventFilter(this); }
    int count = 0;

protected:
    // Returns false so every event still reaches the widget.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::CursorChange)
            ++count;
        return false;
    }
};

void moveMouse(qel::XBrowser *browser, int y)
{
    // Right of the text, away from the links.
    QMouseEvent e(QEvent::MouseMove, QPointF(600, y), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // Sent straight to the viewport, where the browser handles mouse moves.
    QCoreApplication::sendEvent(browser->viewport(), &e);
}

// What a context menu offered; `choose` is triggered when it is offered.
struct MenuSeen
{
    QStringList texts;
    QList<bool> enabled;
};

// Returns the entries of the menu the right click opens; the PopupDriver callback runs while that
// menu is open.
MenuSeen rightClick(qel::XBrowser *browser, const QPoint &pos, const QString &choose = QString())
{
    MenuSeen seen;
    const kit::PopupDriver driver([&](QMenu &menu) {
        for (QAction *a : menu.actions()) {
            seen.texts << a->text();
            seen.enabled << a->isEnabled();
            if (a->text() == choose)
                a->trigger();
        }
    });
    // A menu that never opens leaves the event alone and the poll stops here.
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, browser->viewport()->mapToGlobal(pos));
    QCoreApplication::sendEvent(browser->viewport(), &event);
    return seen;
}

// A point on the first line of text of the page.
QPoint onText(qel::XBrowser *browser)
{
    // The start of the document's first line, moved 10 pixels right into the text.
    return browser->cursorRect(QTextCursor(browser->document())).center() + QPoint(10, 0);
}

// Selects the whole document through the browser's own cursor, so the window sees a selection.
void selectAll(qel::XBrowser *browser)
{
    QTextCursor cursor(browser->document());
    cursor.select(QTextCursor::Document);
    browser->setTextCursor(cursor);
}


struct AboutAreaScope
{
    // Switches the about area for one test; the destructor switches it off so later tests start
    // with it off.
    explicit AboutAreaScope(bool on) { XBrowserWindow::setClickOnAboutArea(on); }
    ~AboutAreaScope() { XBrowserWindow::setClickOnAboutArea(false); }
};

// ---- XSurfHistory ----------------------------------------------------------------

TEST(XSurfHistory, StepsThroughTheVisitedLinks)
{
    // Each step: an operation and the answer; "+X" adds X (answer "").
    struct Row
    {
        const char *name;
        QStringList steps;
        QStringList answers;
        QStringList links;
        int index;
    };
    // In "back and forward" C is current at index 2. Back gives B, back gives A, and a third back
    // at index 0 gives "" and stays put; forward then gives B. In "forward entries stay" D is
    // appended after C rather than replacing it, and back from D gives C. Home with a link
    // replaces the list by that link; an empty home keeps the first link.
    const Row rows[] = {
        {"empty", {"back", "forward", "home:H"}, {"", "", ""}, {}, 0},
        {"one link", {"+A", "back", "forward"}, {"", "", ""}, {"A"}, 0},
        {"back and forward", {"+A", "+B", "+C", "back", "back", "back", "forward"}, {"", "", "", "B", "A", "", "B"},
            {"A", "B", "C"}, 1},
        {"forward entries stay", {"+A", "+B", "+C", "back", "+D", "back"}, {"", "", "", "B", "", "C"},
            {"A", "B", "C", "D"}, 2},
        {"home given", {"+A", "+B", "home:H", "back"}, {"", "", "H", ""}, {"H"}, 0},
        {"home empty is the first", {"+A", "+B", "+C", "home:"}, {"", "", "", "A"}, {"A"}, 0},
        {"forward at the end", {"+A", "+B", "forward"}, {"", "", ""}, {"A", "B"}, 1},
    };
    // Each row starts from an empty history.
    for (const Row &r : rows) {
        XSurfHistory h;
        QStringList answers;
        for (const QString &step : r.steps) {
            if (step.startsWith('+')) {
                h.addSurfLink(step.mid(1));
                answers << QString();
            } else if (step == "back") {
                answers << h.moveBack();
            } else if (step == "forward") {
                answers << h.moveForward();
            } else {
                // Any other step is home:, whose link follows the five-letter prefix.
                answers << h.moveHome(step.mid(5));
            }
        }
        EXPECT_EQ(answers, r.answers) << r.name;
        EXPECT_EQ(h.links(), r.links) << r.name;
        EXPECT_EQ(h.index(), r.index) << r.name;
        // Two independent copies must step back alike, so copying carries both the links and the
        // index.
        XSurfHistory copy = h;
        EXPECT_EQ(copy.moveBack(), XSurfHistory(h).moveBack()) << r.name << ": copies step alike";
    }
}

TEST(XSurfHistory, ShowListsTheLinksAndMarksTheCurrent)
{
    XSurfHistory h;
    h.addSurfLink(":/h/a.html");
    h.addSurfLink(":/h/b.html");
    h.addSurfLink(":/h/c.html");
    // The index moves to b.html, which show marks.
    h.moveBack();
    kit::LogCapture log;
    // show(2) logs the header at indentation 2 and each link four deeper, at 6; other captured
    // lines are filtered out.
    h.show(2);
    std::vector<kit::LogLine> lines;
    for (const kit::LogLine &l : log.lines())
        if (l.text.startsWith("XSurfHistory") || l.indentation == 6)
            lines.push_back(l);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, "XSurfHistory, stackSize:3, indexHist:1");
    EXPECT_EQ(lines[0].indentation, 2u);
    EXPECT_EQ(lines[1].text, ":/h/a.html");
    EXPECT_EQ(lines[2].text, "-> :/h/b.html");
    EXPECT_EQ(lines[3].text, ":/h/c.html");
    // The link lines are logged at debug level.
    EXPECT_EQ(lines[3].level, qel::LOG_LEVEL_DEBUG);
}

// ---- opening ---------------------------------------------------------------------

TEST(HelpWindow, OnlyResourcePagesOpen)
{
    kit::LogCapture log;
    const int before = QApplication::topLevelWidgets().size();
    // A path not starting with ':' is refused: a null return, a log line and no window.
    EXPECT_EQ(XBrowserWindow::showHelp(nullptr, "html/index.html", QString(), QString(), kBottom, true), nullptr);
    EXPECT_TRUE(log.hasText("XHelpWindow::showHelp, html - file mut be a Qt resource and start_global with ':', "
                            "'html/index.html' does not exist as Qt Resource"));
    EXPECT_EQ(QApplication::topLevelWidgets().size(), before) << "no window";
}

TEST(HelpWindow, MissingPageShowsTheNotFoundPageWithAnEmptyHistory)
{
    kit::LogCapture log;
    // The page is missing but the home link exists. The window still opens, with a 404 page naming
    // the path, and stays hidden because visible defaults to false.
    Help help(":/h/none.html", kBottom, ":/h/a.html");
    ASSERT_TRUE(help.w);
    EXPECT_TRUE(log.hasText("XHelpWindow::showHelp, html ':/h/none.html' does not exist"));
    EXPECT_FALSE(help->isVisible());
    const QString page = help.browser()->toPlainText();
    EXPECT_TRUE(page.contains("404")) << qPrintable(page);
    EXPECT_TRUE(page.contains(":/h/none.html")) << qPrintable(page);
    EXPECT_TRUE(help->getHistory().links().isEmpty());
    EXPECT_FALSE(help->getBackward()->isEnabled());
    EXPECT_FALSE(help->getForward()->isEnabled());
    // With an empty history, back, forward and home leave the page alone.
    help->histBack();
    help->histForward();
    help->histHome();
    EXPECT_EQ(help.browser()->toPlainText(), page) << "nothing to go to";
    EXPECT_TRUE(help->getHistory().links().isEmpty());
}

TEST(HelpWindow, TitleSizeAndPlace)
{
    // kNone gives a window holding the page alone.
    Help titled(":/h/a.html", kNone, QString(), "Given");
    EXPECT_EQ(titled->windowTitle(), "Given") << "a given title wins";
    Help untitled(":/h/b.html", kNone);
    EXPECT_EQ(untitled->windowTitle(), "Page B") << "else the page's";
    EXPECT_EQ(untitled->qelType(), "XBrowserWindow");
    EXPECT_TRUE(untitled->testAttribute(Qt::WA_DeleteOnClose));

    qel::XNode *test = qel::KernelGUI::kernelGui()->getNodeTest();
    ASSERT_NE(test, nullptr);
    qel::XNode *node = test->query("HelpWindow");
    ASSERT_NE(node, nullptr) << "the bounds live below the context's node";
    // Without stored bounds, the window gets 800×600 centred on the primary screen's available
    // area, adapted to the screen limits.
    node->removeAttrib("bounds");
    Help fresh(":/h/c.html", kNone);
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_EQ(fresh->getBounds(),
        XTools::adapt_to_screen_limits(QRect(centre - QPoint(400, 300), QSize(800, 600))));
}

TEST(HelpWindow, BoundsComeBackAtTheNextOpen)
{
    QRect closedAt;
    {
        Help first(":/h/a.html", kBottom, QString(), QString(), true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(first.w, kit::kHangGuardMs));
        first->resize(520, 380);
        first->move(30, 40);
        // A short wait lets the resize and move be processed before the bounds are read.
        QTest::qWait(20);
        closedAt = first->getBounds();
        // Closing stores the bounds below the test node, and the next help window takes them.
        first->close();
        deleteClosed();
        EXPECT_TRUE(first.w.isNull()) << "deleted on close";
    }
    Help second(":/h/b.html", kBottom);
    // The same size and corner, although the second window opens hidden on another page.
    EXPECT_EQ(second->getBounds().size(), closedAt.size());
    EXPECT_EQ(second->getBounds().topLeft(), closedAt.topLeft());
}

TEST(HelpWindow, EscapeCloses)
{
    Help help(":/h/a.html", kNone, QString(), QString(), true);
    // Escape reaches the window only once it is active, hence the wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(help.w, kit::kHangGuardMs));
    kit::keyToWindow(help.w, Qt::Key_Escape);
    deleteClosed();
    EXPECT_TRUE(help.w.isNull());
}

TEST(HelpWindow, WithoutBrowserOnlyLogs)
{
    kit::LogCapture log;
    // A default-constructed window has no browser; the setters only log, and the queries give
    // empty answers.
    XBrowserWindow window;
    window.setStartHTML(":/h/a.html");
    window.setResourceHTML(":/h/a.html");
    window.setBase(":/h/");
    EXPECT_TRUE(window.currentHtmlTitle().isEmpty());
    EXPECT_TRUE(window.getHistory().links().isEmpty());
    for (const char *text : {"XHelpWindow::setStartHTML, browser == nullptr",
             "XHelpWindow::setResourceHTML, browser == nullptr", "XHelpWindow::setBase, browser == nullptr"})
        EXPECT_TRUE(log.hasText(text)) << text;
}

// ---- button sets ------------------------------------------------------------------

TEST(HelpWindow, ButtonSets)
{
    struct Row
    {
        XBrowserWindow::BUTTONS_CONFIG set;
        bool row;
        int browserIndex; // of the page in the content panel
        bool navigation;
        bool close;
    };
    // kNone has no button row and kOk a row with one button. kTop puts navigation above the page,
    // making the browser the second child. kBottom puts navigation and a close button below the
    // page.
    const Row rows[] = {
        {kNone, false, 0, false, false},
        {kOk, true, 0, false, false},
        {kTop, true, 1, true, false},
        {kBottom, true, 0, true, true},
    };
    for (const Row &r : rows) {
        Help help(":/h/a.html", r.set);
        qel::XMainPanel *content = help->contentPanel();
        ASSERT_NE(content, nullptr);
        EXPECT_EQ(content->countChildren(), r.row ? 2 : 1) << r.set;
        EXPECT_EQ(content->indexOfWidget(help.browser()), r.browserIndex) << r.set;
        EXPECT_EQ(help->getPanelButtons() != nullptr, r.row) << r.set;
        EXPECT_EQ(help->getBackward() != nullptr, r.navigation) << r.set;
        EXPECT_EQ(help->getForward() != nullptr, r.navigation) << r.set;
        EXPECT_EQ(help->getHome() != nullptr, r.navigation) << r.set;
        EXPECT_EQ(help->getClose() != nullptr, r.close) << r.set;
        // The browser never follows links itself; the window handles each anchorClicked.
        EXPECT_FALSE(help.browser()->openLinks()) << r.set;
        EXPECT_FALSE(help.browser()->openExternalLinks()) << r.set;
        if (r.navigation) {
            EXPECT_EQ(help->getForward()->toolTip(), "Go forward one page");
            EXPECT_EQ(help->getHome()->toolTip(), "Go Home Page and delete history*");
        }
    }

    kit::LogCapture log;
    Help twice(":/h/a.html", kBottom);
    // setupGui runs once per window; a second call logs and leaves the panel as it was.
    twice->setupGui(kOk);
    EXPECT_TRUE(log.hasText("XHelpWindow::setupGui, CALLED ALREADY"));
    EXPECT_EQ(twice->contentPanel()->countChildren(), 2) << "nothing added";
}

// The icon a framework button shows for an image file.
QImage buttonIcon(const QString &path)
{
    // Renders an icon the way a framework button does, so it compares equal to the icons on the
    // window's buttons.
    qel::XButton reference;
    reference.setImageIcon(path, QSize(16, 16));
    return reference.icon().pixmap(16, 16).toImage();
}

TEST(HelpWindow, DarkStyleTakesTheDarkIcons)
{
    const QStringList names = {"left.svg", "right.svg", "home.svg", "x.svg"};
    for (const QString &name : names) {
        EXPECT_FALSE(buttonIcon(":/res/icons/" + name).isNull()) << qPrintable(name);
        // The close cross is red in both themes.
        if (name != "x.svg") {
            // Light and dark icons must differ for the comparisons below to show which set was
            // taken.
            EXPECT_NE(buttonIcon(":/res/icons/" + name), buttonIcon(":/res/icons/dark/" + name)) << qPrintable(name);
        }
    }
    auto icons = [](const Help &help) {
        return QList<QImage>{help->getBackward()->icon().pixmap(16, 16).toImage(),
            help->getForward()->icon().pixmap(16, 16).toImage(), help->getHome()->icon().pixmap(16, 16).toImage(),
            help->getClose()->icon().pixmap(16, 16).toImage()};
    };
    {
        Help light(":/h/a.html", kBottom);
        const QList<QImage> shown = icons(light);
        for (int i = 0; i < names.size(); ++i)
            EXPECT_EQ(shown[i], buttonIcon(":/res/icons/" + names[i])) << qPrintable(names[i]);
    }
    // The dark style lasts to the end of the test; only windows made while it is on take the dark
    // icons.
    kit::DarkStyleScope dark;
    Help help(":/h/a.html", kBottom);
    const QList<QImage> shown = icons(help);
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(shown[i], buttonIcon(":/res/icons/dark/" + names[i])) << qPrintable(names[i]);
}

TEST(HelpWindow, OkButtonTakesTheFocusLaterAndCloses)
{
    // Measured from before the window is made: the wait for its activation
    // may itself last half a second on a loaded machine, so only the moment
    // the focus arrives tells whether it came too early.
    QElapsedTimer sinceMade;
    sinceMade.start();
    // With the OK set, the OK button takes the focus only after about half a second.
    Help help(":/html/about.html", kOk, ":/html/index.html", "About", true);
    ASSERT_TRUE(QTest::qWaitForWindowActive(help.w, kit::kHangGuardMs));
    auto buttons = help->findChildren<QPushButton *>();
    ASSERT_EQ(buttons.size(), 1);
    auto *ok = buttons.first();
    EXPECT_EQ(ok->text(), "OK");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ok->hasFocus(); }, kit::kHangGuardMs)) << "OK never took the focus";
    EXPECT_GE(sinceMade.elapsed(), 490) << "not before half a second";
    QTest::mouseClick(ok, Qt::LeftButton);
    deleteClosed();
    // OK closes the window, which then deletes itself.
    EXPECT_TRUE(help.w.isNull());
}

TEST(HelpWindow, ClosedBeforeTheFocusMoves)
{
    QPointer<XBrowserWindow> w
        = XBrowserWindow::showHelp(nullptr, ":/html/about.html", QString(), QString(), kOk, true);
    ASSERT_TRUE(w);
    w->close();
    deleteClosed();
    EXPECT_TRUE(w.isNull());
    QTest::qWait(600); // the posted focus finds no button and does nothing
}

// ---- history --------------------------------------------------------------------

TEST(HelpWindow, FollowedLinksFillTheHistory)
{
    Help help(":/h/a.html", kBottom);
    // The start page is the first history entry, with backward and forward both off.
    EXPECT_EQ(help->getHistory().links(), QStringList({":/h/a.html"}));
    EXPECT_FALSE(help->getBackward()->isEnabled()) << "one page";
    EXPECT_FALSE(help->getForward()->isEnabled()) << "one page";
    // Relative links resolve against the page's folder, so b.html becomes :/h/b.html.
    help.follow("b.html");
    EXPECT_EQ(help->windowTitle(), "Page B");
    EXPECT_TRUE(help->getBackward()->isEnabled());
    help.follow("c.html");
    help->histBack();
    EXPECT_EQ(help->windowTitle(), "Page B");
    EXPECT_TRUE(help->getForward()->isEnabled()) << "after a back step";
    // A link followed after a back step is appended behind the forward entries, as in
    // XSurfHistory. c.html stays, and d.html is current at index 3.
    help.follow("d.html");
    EXPECT_EQ(help->getHistory().links(), QStringList({":/h/a.html", ":/h/b.html", ":/h/c.html", ":/h/d.html"}));
    EXPECT_EQ(help->getHistory().index(), 3);
    EXPECT_EQ(help->windowTitle(), "Page D");
    EXPECT_FALSE(help->getForward()->isEnabled());
    QTest::mouseClick(help->getBackward(), Qt::LeftButton);
    EXPECT_EQ(help->windowTitle(), "Page C") << "back from D";
    EXPECT_TRUE(help.browser()->toPlainText().startsWith("Page C."));
    QTest::mouseClick(help->getForward(), Qt::LeftButton);
    EXPECT_EQ(help->windowTitle(), "Page D");
}

TEST(HelpWindow, HomeLeavesOnePage)
{
    {
        Help help(":/h/a.html", kTop);
        help.follow("b.html");
        help.follow("c.html");
        // With no home given, home keeps only the first page and goes there.
        QTest::mouseClick(help->getHome(), Qt::LeftButton);
        EXPECT_EQ(help->getHistory().links(), QStringList({":/h/a.html"})) << "empty home: the first page";
        EXPECT_EQ(help->windowTitle(), "Page A");
        EXPECT_FALSE(help->getBackward()->isEnabled());
    }
    Help help(":/h/a.html", kBottom, ":/h/d.html");
    help.follow("b.html");
    help->histHome();
    EXPECT_EQ(help->getHistory().links(), QStringList({":/h/d.html"}));
    EXPECT_EQ(help->windowTitle(), "Page D");
    // A home that does not exist shows the 404 page.
    help->setHomeHTML(":/h/gone.html");
    help->histHome();
    EXPECT_TRUE(help.browser()->toPlainText().contains("404"));
}

TEST(HelpWindow, ManyLinksAndHostileLinks)
{
    UrlRecorder opener;
    Help help(":/h/a.html", kBottom);
    for (const char *link : {"javascript:alert(1)", "file:///etc/passwd", "data:text/html,x"})
        help.follow(link);
    EXPECT_TRUE(opener.urls.isEmpty()) << "only web links leave";
    // Counted after the refused links, so the check does not depend on whether they entered the
    // history.
    const int start = help->getHistory().links().size();
    for (int i = 0; i < 1000; ++i)
        help.follow(i % 2 ? "b.html" : "c.html");
    EXPECT_EQ(help->getHistory().links().size(), start + 1000);
    // Every follow adds an entry even when it repeats a page, and the last one is current.
    EXPECT_EQ(help->getHistory().index(), start + 999);
}

// ---- about area ---------------------------------------------------------------------

TEST(HelpWindow, AboutAreaShowsThePointingHand)
{
    struct Row
    {
        const char *name;
        bool on;
        XBrowserWindow::BUTTONS_CONFIG set;
        bool changes;
    };
    // The hand shows only with the about area switched on and a window not of the OK set; kNone
    // still shows it.
    const Row rows[] = {
        {"switch on", true, kBottom, true},
        {"switch on, no buttons", true, kNone, true},
        {"switch off", false, kBottom, false},
        {"OK set", true, kOk, false},
    };
    for (const Row &r : rows) {
        AboutAreaScope about(r.on);
        Help help(":/h/a.html", r.set, QString(), QString(), true);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(help.w, kit::kHangGuardMs));
        QWidget *viewport = help.browser()->viewport();
        QList<bool> hand;
        // Below the area, into it, within it (across a text block), out again.
        for (int y : {70, 10, 30, 5, 90}) {
            // y values 10, 30 and 5 lie in the area at the top of the page, while 70 and 90 lie
            // below it.
            moveMouse(help.browser(), y);
            hand << (viewport->cursor().shape() == Qt::PointingHandCursor);
        }
        const QList<bool> expected
            = r.changes ? QList<bool>{false, true, true, true, false} : QList<bool>{false, false, false, false, false};
        EXPECT_EQ(hand, expected) << r.name;
        if (r.changes) {
            EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor) << r.name << ": the arrow after leaving";
            // Pointing hand once: entering sets it, moving within the area changes nothing.
            moveMouse(help.browser(), 10);
            // Installed after entering, so only the changes caused by moving within the area are
            // counted.
            CursorChanges changes(viewport);
            moveMouse(help.browser(), 12);
            EXPECT_EQ(changes.count, 0) << r.name;
        }
    }
}

// ---- context menu ---------------------------------------------------------------------

TEST(HelpWindow, ContextMenuEntries)
{
    Help help(":/h/a.html", kBottom, QString(), QString(), true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help.w, kit::kHangGuardMs));
    const QPoint at = onText(help.browser());
    // Without a selection or a web link, the menu offers only these two entries, both disabled.
    const QStringList two = {"Copy Selected Text", "Search Selected Text"};

    MenuSeen plain = rightClick(help.browser(), at);
    EXPECT_EQ(plain.texts, two) << "text without selection";
    EXPECT_EQ(plain.enabled, QList<bool>({false, false}));

    // highlighted is the signal a hover over a link emits; a resource link adds no URL entries.
    emit help.browser()->highlighted(QUrl("qrc:/h/c.html"));
    EXPECT_EQ(rightClick(help.browser(), at).texts, two) << "resource link";

    selectAll(help.browser());
    // A selection enables the text entries, and a highlighted https link adds Open URL and Copy
    // URL.
    emit help.browser()->highlighted(QUrl("https://example.org/x?y=1"));
    MenuSeen web = rightClick(help.browser(), at);
    EXPECT_EQ(web.texts, QStringList({"Copy Selected Text", "Search Selected Text", "Open URL", "Copy URL"}));
    EXPECT_EQ(web.enabled, QList<bool>({true, true, true, true}));
}

TEST(HelpWindow, ContextMenuCopiesAndOpens)
{
    UrlRecorder opener;
    Help help(":/h/a.html", kBottom, QString(), QString(), true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help.w, kit::kHangGuardMs));
    const QPoint at = onText(help.browser());
    selectAll(help.browser());
    const QString all = help.browser()->toPlainText();

    // Copies the selection; the check shows that line ends reach the clipboard as line feeds.
    rightClick(help.browser(), at, "Copy Selected Text");
    EXPECT_EQ(QApplication::clipboard()->text(), all) << "line ends as line feeds";

    emit help.browser()->highlighted(QUrl("https://example.org/x?y=1"));
    rightClick(help.browser(), at, "Copy URL");
    EXPECT_EQ(QApplication::clipboard()->text(), "https://example.org/x?y=1");
    // The link is highlighted again before the second menu.
    emit help.browser()->highlighted(QUrl("https://example.org/x?y=1"));
    rightClick(help.browser(), at, "Open URL");
    ASSERT_EQ(opener.urls.size(), 1);
    // Open URL hands the link to QDesktopServices, which here means the recorder.
    EXPECT_EQ(opener.urls[0], QUrl("https://example.org/x?y=1"));
}

TEST(HelpWindow, WebSearchEncodesTheSelection)
{
    UrlRecorder opener;
    Help help(":/h/a.html", kBottom, QString(), QString(), true);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help.w, kit::kHangGuardMs));
    const QPoint at = onText(help.browser());
    auto searchFor = [&](const QString &text) {
        help.browser()->setPlainText(text);
        selectAll(help.browser());
        rightClick(help.browser(), at, "Search Selected Text");
    };

    // The template starts as the default one.
    EXPECT_EQ(XBrowserWindow::webSearchTemplate(), XBrowserWindow::defaultWebSearchTemplate);
    // The text holds '&', '#', a space, a non-ASCII letter and '+', and each must be
    // percent-encoded inside the q value.
    searchFor(QString::fromUtf8("a&b#c \xc3\xbc+"));
    ASSERT_EQ(opener.urls.size(), 1);
    const QUrl url = opener.urls[0];
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_FALSE(url.hasFragment()) << "'#' stays in the query";
    // '#' is not taken as a fragment and '+' not as a space.
    EXPECT_EQ(url.toString(QUrl::FullyEncoded), "https://duckduckgo.com/?q=a%26b%23c%20%C3%BC%2B");

    // $ marks where the encoded selection goes; other parameters such as lang are kept.
    XBrowserWindow::setWebSearchTemplate("https://search.example/find?q=$&lang=en");
    const QString rtl = QString::fromUtf8("\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d") + "\nline";
    searchFor(rtl);
    ASSERT_EQ(opener.urls.size(), 2);
    // A right-to-left word and a line feed come back unchanged after decoding.
    EXPECT_EQ(QUrlQuery(opener.urls[1]).queryItemValue("q", QUrl::FullyDecoded), rtl);
    EXPECT_EQ(QUrlQuery(opener.urls[1]).queryItemValue("lang"), "en");


    kit::LogCapture log;
    // Templates with a file or javascript scheme, or with no scheme, are refused. No URL opens,
    // and each search logs a line, three in all.
    for (const char *address : {"file:///tmp/$", "javascript:$", "no place"}) {
        XBrowserWindow::setWebSearchTemplate(address);
        searchFor("words");
    }
    // The default is restored so later tests search with it.
    XBrowserWindow::setWebSearchTemplate(XBrowserWindow::defaultWebSearchTemplate);
    EXPECT_EQ(opener.urls.size(), 2) << "only http and https addresses open";
    EXPECT_EQ(log.count("XHelpWindow::searchSelectedText"), 3);
}

TEST(HelpWindow, MegabyteSelection)
{
    UrlRecorder opener;
    Help help(":/h/a.html", kBottom);
    QString text;
    // 16384 lines of 63 letters and a line feed, 64 characters each: 1 MiB of text.
    for (int i = 0; i < (1 << 20) / 64; ++i)
        text += QString(63, QChar('a' + i % 26)) + '\n';
    help.browser()->setPlainText(text);
    selectAll(help.browser());
    rightClick(help.browser(), QPoint(5, 5), "Search Selected Text");
    ASSERT_EQ(opener.urls.size(), 1);
    // The whole selection goes into the query, not a cut-off part.
    EXPECT_EQ(QUrlQuery(opener.urls[0]).queryItemValue("q", QUrl::FullyDecoded), text)
        << "the whole selection, its line ends as line feeds";
    rightClick(help.browser(), QPoint(5, 5), "Copy Selected Text");
    EXPECT_EQ(QApplication::clipboard()->text(), text);
}

// ---- the windows' actions and the resources ----------------------------------------------

QList<XBrowserWindow *> helpWindows()
{
    // Finds help windows among all widgets, hidden or shown, since the keys create them without
    // handing them back.
    QList<XBrowserWindow *> found;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *help = dynamic_cast<XBrowserWindow *>(w))
            found << help;
    return found;
}

TEST(HelpWindow, HelpAndAboutKeysOfATestWindow)
{
    // Starts with the about area off, so the pointer check below shows that F1 switches it on.
    AboutAreaScope about(false);
    qel::XTestWindow window(*qel::KernelGUI::kernelGui());
    window.setBounds(20, 20, 300, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kit::kHangGuardMs));
    ASSERT_TRUE(helpWindows().isEmpty());

    // F1 opens the help window on the index page, with navigation below the page.
    kit::keyToWindow(&window, Qt::Key_F1);
    QList<XBrowserWindow *> opened = helpWindows();
    ASSERT_EQ(opened.size(), 1);
    XBrowserWindow *help = opened.first();
    EXPECT_EQ(help->getHistory().links(), QStringList({":res/html/index.html"}));
    EXPECT_EQ(help->getHomeHTML(), ":/res/html/index.html");
    EXPECT_EQ(help->windowTitle(), "Help");
    EXPECT_NE(help->getClose(), nullptr) << "navigation below the page";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(help, kit::kHangGuardMs));
    moveMouse(help->getBrowser(), 10);
    EXPECT_EQ(help->getBrowser()->viewport()->cursor().shape(), Qt::PointingHandCursor)
        << "the help key switches the about area on";
    // Deleted directly, so the next key starts with no help window.
    delete help;

    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window, kit::kHangGuardMs));
    // Alt+A opens the about page, with the index as home and an OK button.
    kit::keyToWindow(&window, Qt::Key_A, Qt::AltModifier);
    opened = helpWindows();
    ASSERT_EQ(opened.size(), 1);
    help = opened.first();
    EXPECT_EQ(help->getHistory().links(), QStringList({":/html/about.html"}));
    EXPECT_EQ(help->getHomeHTML(), ":/html/index.html");
    EXPECT_EQ(help->windowTitle(), "About");
    EXPECT_EQ(help->findChildren<QPushButton *>().size(), 1) << "an OK button";
    delete help;
}

TEST(HelpWindow, EveryResourceOpensAndDecodes)
{
    // Each page must exist as a resource, open without the 404 page, have every $( variable
    // replaced and carry a title.
    for (const char *page : {":/res/html/index.html", ":/html/index.html", ":/html/about.html", ":/res/html/about.html"}) {
        EXPECT_TRUE(qel::fileExists(QString::fromLatin1(page))) << page;
        Help help(page, kBottom);
        const QString text = help.browser()->toPlainText();
        EXPECT_FALSE(text.contains("404")) << page;
        EXPECT_FALSE(text.contains("$(")) << page << ": variables replaced";
        EXPECT_FALSE(help->windowTitle().isEmpty()) << page;
    }
    Help about(":/html/about.html", kOk);
    // From the about page, index.html resolves to :/html/index.html.
    about.follow("index.html");
    EXPECT_EQ(about.browser()->toPlainText().contains("404"), false) << "the about page links to the index";
    for (const char *icon : {":/res/icons/help_button.svg", ":/res/icons/left.svg", ":/res/icons/right.svg",
             ":/res/icons/home.svg", ":/res/icons/x.svg", ":/res/icons/dark/left.svg", ":/res/icons/dark/right.svg",
             ":/res/icons/dark/home.svg", ":/res/icons/dark/x.svg"}) {
        // Each icon must render at 64 pixels.
        EXPECT_FALSE(QIcon(icon).pixmap(64, 64).isNull()) << icon;
    }
    Help help(":/h/a.html", kNone);
    // Help windows get a window icon.
    EXPECT_FALSE(help->windowIcon().isNull());
}

} // namespace

#include "XBrowserWindowTest.moc"
