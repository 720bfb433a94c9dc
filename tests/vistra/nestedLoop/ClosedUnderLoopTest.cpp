// A window closed while one of its menus, dialogs or drags runs a nested loop:
// the close of the window manager (close() with WA_DeleteOnClose) comes from a
// timer inside that loop. Before the guard, the window's deferred delete ran
// inside the loop and freed the menu, or the widget whose code runs the loop,
// on the stack under its exec.
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/PreviewWindow.h"

#include "qel/LogMessageString.h"
#include "qel/Logger.h"
#include "qel/XGenericTypeCreator.h"
#include "qel/XNode.h"
#include "qel/vistra/AppenderGui.h"
#include "qel/vistra/LineComponent.h"
#include "qel/vistra/LoggerComponent.h"
#include "qel/vistra/ModelLogMessageGui.h"
#include "qel/vistra/PreviewHex.h"
#include "qel/vistra/RendererLine.h"
#include "qel/vistra/RendererModelLogMessages.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XBox.h"
#include "qel/vistra/XBoxInput.h"
#include "qel/vistra/XDialog.h"
#include "qel/vistra/XFileDialog.h"
#include "qel/vistra/XLogWindow.h"
#include "qel/vistra/XMLTreeComponent.h"
#include "qel/vistra/XMLTreeConfig.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XNestedLoop.h"
#include "qel/vistra/XScrollImage.h"
#include "qel/vistra/XScrollPane.h"
#include "qel/vistra/XTextEdit.h"
#include "qel/vistra/XTreeViewFiles.h"
#include "qel/vistra/XmlEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QDrag>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

QWidget *topLoop()
{
    QWidget *popup = QApplication::activePopupWidget();
    return popup ? popup : QApplication::activeModalWidget();
}

// Once `isUp` holds inside the running loop, closes `window` as the window
// manager's delete does.
class CloseWhenUp
{
public:
    // `endsAtOnce`: whether the loop is gone right after the close (a drag
    // ends on its loop's next pass instead).
    CloseWhenUp(QWidget *window, std::function<bool()> isUp, bool endsAtOnce = true)
        : m_window(window)
        , m_isUp(std::move(isUp))
    {
        m_poll.setInterval(5);
        QObject::connect(&m_poll, &QTimer::timeout, [this, endsAtOnce] {
            if (!m_isUp())
                return;
            m_poll.stop();
            m_fired = true;
            if (m_window)
                m_window->close();
            m_stillUp = endsAtOnce && m_isUp();
            // A loop the close left running would never end by itself.
            // (This timer goes with the poll once the loop has returned.)
            QTimer::singleShot(kit::kHangGuardMs, &m_poll, [this] {
                m_hung = true;
                for (QWidget *up = topLoop(); up; up = topLoop())
                    up->close();
                QDrag::cancel();
            });
        });
        m_poll.start();
    }

    bool fired() const { return m_fired; }
    // Whether the menu or dialog was still up right after the close.
    bool stillUp() const { return m_stillUp; }
    // Whether the menu or dialog had to be ended after the hang guard.
    bool hung() const { return m_hung; }

private:
    QPointer<QWidget> m_window;
    std::function<bool()> m_isUp;
    QTimer m_poll;
    bool m_fired = false;
    bool m_stillUp = false;
    bool m_hung = false;
};

bool popupUp()
{
    return QApplication::activePopupWidget() != nullptr;
}
bool modalUp()
{
    return QApplication::activeModalWidget() != nullptr;
}
// A dialog shown first and then run with exec(): modal without Qt knowing it
// as its modal window, since it was not shown again.
bool modalDialogUp()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<QDialog *>(w) && w->isVisible() && w->isModal())
            return true;
    }
    return false;
}

const QString kHeld = QStringLiteral("held until its menu or dialog has returned");
const QString kMadeAgain = QStringLiteral("made again");

// Counts the Close events that reach one widget, ahead of every filter
// installed before it.
class CloseCounter : public QObject
{
public:
    explicit CloseCounter(QWidget *watched)
        : m_watched(watched)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_watched && event->type() == QEvent::Close)
            ++m_count;
        return false;
    }

private:
    QPointer<QWidget> m_watched;
    int m_count = 0;
};

void mouse(QWidget *w, QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void rightPress(QWidget *w, const QPoint &at)
{
    mouse(w, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
}

// A window that goes when it is closed, shown and exposed.
QWidget *closableWindow(QWidget *content = nullptr)
{
    auto *window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(window);
    if (content)
        layout->addWidget(content);
    window->resize(400, 300);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window, kit::kHangGuardMs));
    return window;
}

// Whether a drag of `source` runs: its drag object lives while it does.
std::function<bool()> dragOf(QWidget *source)
{
    QPointer<QWidget> guard(source);
    return [guard] { return guard && guard->findChild<QDrag *>(QString(), Qt::FindDirectChildrenOnly) != nullptr; };
}

// Runs `open` (which returns when its loop has), closing `window` from inside
// the loop; the window must outlive the open call, its close must be made
// again once the loop has returned, and the window go.
void expectClosedAfterLoop(
    QWidget *window, const std::function<bool()> &isUp, const std::function<void()> &open, bool endsAtOnce = true)
{
    QPointer<QWidget> alive(window);
    // Named as the user sees it, by its title; by its object name when it has
    // none.
    if (window->windowTitle().isEmpty() && window->objectName().isEmpty())
        window->setWindowTitle(QStringLiteral("closed window"));
    const QString named = QLatin1Char('<')
        + (window->windowTitle().isEmpty() ? window->objectName() : window->windowTitle()) + QStringLiteral("> ");
    kit::LogCapture log;
    bool closedInside = false;
    QObject::connect(window, &QObject::destroyed, [&closedInside] { closedInside = true; });
    {
        const CloseWhenUp closer(window, isUp, endsAtOnce);
        open();
        ASSERT_TRUE(closer.fired()) << "the loop never came up";
        EXPECT_FALSE(closer.stillUp()) << "the close left its menu, dialog or drag running";
        EXPECT_FALSE(closer.hung()) << "the loop ran on under the closed window";
    }
    EXPECT_FALSE(closedInside) << "deleted under its own loop";
    ASSERT_TRUE(alive);
    // Made again from the event loop that ran the code which opened the loop,
    // once that code has returned.
    EXPECT_TRUE(QTest::qWaitFor([&alive] { return !alive; }, kit::kHangGuardMs)) << "the held close was not made again";
    EXPECT_FALSE(popupUp());
    EXPECT_FALSE(modalUp());
    // Held once and made once, naming the window.
    EXPECT_EQ(log.count(named + kHeld), 1) << "held lines naming the window " << qPrintable(named);
    EXPECT_EQ(log.count(named + kMadeAgain), 1) << "made-again lines naming the window " << qPrintable(named);
}

// ---- the library's own context menus --------------------------------------------------

TEST(ClosedUnderMenu, ScrollImageMenu)
{
    auto *image = new qel::XScrollImage;
    auto *pane = new qel::XScrollPane(image);
    QWidget *window = closableWindow(pane);
    image->setImage(QImage(600, 200, QImage::Format_RGB32));
    image->setZoom(4.0f);
    QPointer<qel::XScrollImage> guard(image);
    expectClosedAfterLoop(window, popupUp, [image] { rightPress(image, QPoint(20, 20)); });
    EXPECT_FALSE(guard);
}

TEST(ClosedUnderMenu, HexPreviewMenu)
{
    auto preview = std::make_unique<qel::PreviewHex>();
    preview->ini();
    QWidget *window = closableWindow(preview->widget_preview());
    qel::hexViewer::LineComponent *rows = window->findChild<qel::hexViewer::LineComponent *>();
    ASSERT_NE(rows, nullptr);
    expectClosedAfterLoop(window, popupUp, [rows] { rightPress(rows, QPoint(30, 30)); });
    // The preview whose widget its window took goes quietly.
    preview.reset();
}

TEST(ClosedUnderMenu, LogWindowMenus)
{
    auto *appender = dynamic_cast<qel::AppenderGui *>(qel::createAppenderGui());
    ASSERT_NE(appender, nullptr);
    qel::Logger::getLogger()->addAppender(appender);
    appender->getModel().clear();
    appender->getModel().setLevelMask(qel::LOG_LEVEL_ALL);
    appender->getModel().setPaused(false);
    for (std::uint32_t seq = 1; seq <= 2; ++seq) {
        auto *msg = new qel::LogMessageString(QStringLiteral("message %1").arg(seq));
        msg->setSequenceNumber(seq);
        msg->setLogLevel(qel::LOG_LEVEL_INFO);
        appender->getModel().append(msg);
    }
    // One selected row, then both: the menus of one message and of several.
    for (const bool both : {false, true}) {
        SCOPED_TRACE(both ? "two messages" : "one message");
        qel::XLogWindow *w = qel::XLogWindow::showLog(true, false);
        ASSERT_NE(w, nullptr);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->resize(760, 400);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w, kit::kHangGuardMs));
        w->getLoggerComponent()->getScrollPane()->updateScrollDimension();
        w->getLoggerComponent()->getScrollPane()->scrollToPosV(0);
        qel::RendererModelLogMessages *list = w->getLoggerComponent()->getScrollLogger();
        list->repaint();
        const qel::RendererLine &line = *list->rendererLine;
        const QPoint first(100, line.marginTop + line.lineHeight / 2);
        const QPoint second(100, line.marginTop + line.lineHeight + line.lineDist + line.lineHeight / 2);
        mouse(list, QEvent::MouseButtonPress, first, Qt::LeftButton, Qt::LeftButton);
        if (both)
            mouse(list, QEvent::MouseMove, second, Qt::NoButton, Qt::LeftButton);
        mouse(list, QEvent::MouseButtonRelease, both ? second : first, Qt::LeftButton, Qt::NoButton);
        ASSERT_EQ(appender->getModel().selectedMessages().size(), both ? 2u : 1u);
        expectClosedAfterLoop(w, popupUp, [list, first] { rightPress(list, first); });
        EXPECT_EQ(qel::XLogWindow::get_LogWindow(), nullptr);
    }
    qel::Logger::getLogger()->removeAppender(appender);
    appender->getModel().clear();
}

// The XML editor's node menu has no parent and runs with no owner: nothing
// but the application's state tells that it runs for the editor's window.
TEST(ClosedUnderMenu, XmlEditorNodeMenu)
{
    const char *const types = "<XTreeConfig><XGenericTypes>"
                              "<Doc><Child type=\"Item\" countMax=\"*\"/></Doc><Item/>"
                              "</XGenericTypes></XTreeConfig>";
    qel::XGenericTypeCreator creator;
    std::unique_ptr<qel::XNode> cfgNode(qel::XNode::parseString(QString::fromLatin1(types), &creator));
    ASSERT_NE(cfgNode, nullptr);
    qel::XMLTreeConfig cfg;
    ASSERT_TRUE(cfg.fromXML(cfgNode.get()));
    // Declared before the editor's window, so that it outlives the editor.
    std::unique_ptr<qel::XNode> doc(qel::XNode::parseString(QStringLiteral("<Doc><Item/></Doc>")));
    ASSERT_NE(doc, nullptr);
    auto *editor = new qel::XmlEditor;
    editor->ini(&cfg);
    editor->setXmlNode(doc.get(), QString());
    QWidget *window = closableWindow(editor);
    qel::XMLTreeComponent *tree = editor->getTreeComponent();
    tree->selectAll(false, false);
    tree->select(editor->rootNode(), true, true);
    // The root row is the first one, below the top border.
    const QPoint row(40, cfg.borderTop + 4);
    expectClosedAfterLoop(window, popupUp, [tree, row] { rightPress(tree, row); });
}

// ---- drags: offscreen has none, a CTest entry of its own runs these under Xvfb

// Control-press on a row of the directory browser drags its file out of the
// program; the drag runs its own loop until the drop.
TEST(ClosedUnderDragXvfb, DirectoryBrowserRow)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server of its own CTest entry";
    const QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("a") == 1);
    file.close();
    auto *view = new qel::XTreeViewFiles;
    QWidget *window = closableWindow(view);
    view->set_root_path(dir.path());
    qel::ProxyView_FS_Model &proxy = view->get_model_Proxy();
    ASSERT_TRUE(QTest::qWaitFor([&] { return proxy.rowCount(view->rootIndex()) == 1; }, kit::kHangGuardMs));
    const QPoint row = view->visualRect(proxy.index(0, 0, view->rootIndex())).center();
    QWidget *viewport = view->viewport();
    expectClosedAfterLoop(
        window, dragOf(view),
        [viewport, row] { QTest::mousePress(viewport, Qt::LeftButton, Qt::ControlModifier, row); }, false);
    EXPECT_FALSE(qel::XNestedLoop::dragRunning());
}

// Selected text dragged out of a text edit: Qt's own drag, which no code of
// the program starts.
TEST(ClosedUnderDragXvfb, TextEditSelection)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server of its own CTest entry";
    auto *edit = new qel::XTextEdit(QStringLiteral("dragged words"));
    QWidget *window = closableWindow(edit);
    edit->selectAll();
    QWidget *viewport = edit->viewport();
    const QPoint from = edit->cursorRect(edit->textCursor()).center() - QPoint(20, 0);
    const QPoint to = from + QPoint(0, 4 * QApplication::startDragDistance());
    expectClosedAfterLoop(
        window, dragOf(viewport),
        [viewport, from, to] {
            mouse(viewport, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
            mouse(viewport, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        },
        false);
}

// ---- every way a loop runs under the guard ----------------------------------------------

struct LoopCase
{
    const char *name;
    bool (*isUp)();
    // Runs the loop for `window`; sets `touched` when code after the loop would
    // act on the window's behalf.
    std::function<void(QWidget *window, QWidget *inside, bool &touched)> run;
};

TEST(ClosedUnderLoop, EveryGuardedLoopOfTheWindow)
{
    const std::vector<LoopCase> cases = {
        {"menu parented to a widget inside", popupUp,
            [](QWidget *, QWidget *inside, bool &touched) {
                qel::XMenu menu(inside);
                menu.createAction(QStringLiteral("entry"));
                touched = menu.exec_at_mouse_Pos() != nullptr;
            }},
        // Nobody names the window: the close is held all the same.
        {"menu with no parent run with no owner", popupUp,
            [](QWidget *, QWidget *, bool &touched) {
                qel::XMenu menu;
                menu.createAction(QStringLiteral("entry"));
                touched = menu.exec_at_mouse_Pos() != nullptr;
            }},
        {"plain QMenu::exec", popupUp,
            [](QWidget *, QWidget *inside, bool &touched) {
                QMenu menu(inside);
                menu.addAction(QStringLiteral("entry"));
                touched = menu.exec(QCursor::pos()) != nullptr;
            }},
        {"plain QDialog::exec", modalUp,
            [](QWidget *, QWidget *inside, bool &touched) {
                QDialog dialog(inside);
                touched = dialog.exec() == QDialog::Accepted;
            }},
        {"unparented menu for an owner", popupUp,
            [](QWidget *, QWidget *inside, bool &touched) {
                qel::XMenu menu;
                menu.createAction(QStringLiteral("entry"));
                touched = qel::XNestedLoop::exec(menu, QCursor::pos(), inside) != nullptr;
            }},
        {"framework dialog", modalUp,
            [](QWidget *window, QWidget *, bool &touched) {
                qel::XDialog dialog(window);
                touched = dialog.exec() == QDialog::Accepted;
            }},
        // exec() makes it modal without showing it again: no Show tells of it.
        {"dialog shown, then run", modalDialogUp,
            [](QWidget *window, QWidget *, bool &touched) {
                QDialog dialog(window);
                dialog.show();
                touched = dialog.exec() == QDialog::Accepted;
            }},
        {"plain dialog", modalUp,
            [](QWidget *window, QWidget *, bool &touched) {
                QDialog dialog(window);
                touched = qel::XNestedLoop::exec(dialog) == QDialog::Accepted;
            }},
        {"question", modalUp,
            [](QWidget *window, QWidget *, bool &touched) {
                touched = qel::XBox::ask_yes_no(window, QStringLiteral("t"), QStringLiteral("q")) == qel::XBox::YES;
            }},
        {"message", modalUp,
            [](QWidget *window, QWidget *, bool &) {
                qel::XBox::info(window, QStringLiteral("t"), QStringLiteral("i"));
            }},
        {"text input", modalUp,
            [](QWidget *window, QWidget *, bool &touched) {
                touched
                    = !qel::XBoxInput::get_text(window, QStringLiteral("t"), QStringLiteral("x"), QStringLiteral("l"))
                           .isEmpty();
            }},
        // The dialog of a menu's entry: both loops end, the close comes after the outer one.
        {"dialog opened by a menu entry", modalUp,
            [](QWidget *window, QWidget *inside, bool &touched) {
                qel::XMenu menu(inside);
                qel::XAction *entry = menu.createAction(QStringLiteral("entry"));
                *entry += [window, &touched] {
                    qel::XDialog dialog(window);
                    touched = dialog.exec() == QDialog::Accepted;
                };
                QTimer::singleShot(0, entry, [entry] { entry->trigger(); });
                qel::XNestedLoop::exec(menu, QCursor::pos());
            }},
        // The one-call file choosers, as the programs call them.
        {"file to open", modalUp,
            [](QWidget *, QWidget *inside, bool &touched) {
                const QTemporaryDir dir;
                touched
                    = !qel::XFileDialog::getOpenFileName(inside, QStringLiteral("t"), dir.path(), QString()).isEmpty();
            }},
        {"file to save", modalUp,
            [](QWidget *, QWidget *inside, bool &touched) {
                const QTemporaryDir dir;
                touched = !qel::XFileDialog::getSaveFileName(inside, QStringLiteral("t"),
                    dir.filePath(QStringLiteral("a.xml")), QStringLiteral("XML (*.xml)"),
                    QFileDialog::DontUseNativeDialog)
                               .isEmpty();
            }},
        {"folder", modalUp,
            [](QWidget *, QWidget *inside, bool &touched) {
                const QTemporaryDir dir;
                touched = !qel::XFileDialog::getExistingDirectory(inside, QStringLiteral("t"), dir.path()).isEmpty();
            }},
    };
    for (const LoopCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto *inside = new QWidget;
        QWidget *window = closableWindow(inside);
        bool touched = false;
        expectClosedAfterLoop(window, c.isUp, [&] { c.run(window, inside, touched); });
        EXPECT_FALSE(touched);
    }
}

// A close of another window waits for the menu as well, since its code may be
// what runs the menu, but leaves a menu of a window it does not hold running;
// the menu's own dismissal and its dialog's close are the loop's own business.
TEST(ClosedUnderLoop, OtherWindowsWaitWithoutEndingTheMenu)
{
    std::unique_ptr<QWidget> window(closableWindow());
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    QPointer<QWidget> other(closableWindow());
    {
        qel::XMenu menu(window.get());
        menu.createAction(QStringLiteral("entry"));
        bool fired = false;
        bool menuUpAfterClose = false;
        bool otherAliveAfterClose = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (!popupUp() || !other)
                return;
            poll.stop();
            fired = true;
            other->close();
            menuUpAfterClose = popupUp();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            otherAliveAfterClose = other;
            menu.close();
        });
        poll.start(5);
        EXPECT_EQ(menu.exec_at_mouse_Pos(), nullptr);
        poll.stop();
        ASSERT_TRUE(fired);
        EXPECT_TRUE(menuUpAfterClose) << "another window's close ended a menu that is not its own";
        EXPECT_TRUE(otherAliveAfterClose) << "another window went under the menu";
        EXPECT_TRUE(window->isVisible());
    }
    EXPECT_TRUE(QTest::qWaitFor([&other] { return !other; }, kit::kHangGuardMs))
        << "the other window's close was not made again";
    QDialog dialog(window.get());
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.close(); });
    EXPECT_EQ(qel::XNestedLoop::exec(dialog), QDialog::Rejected);
    EXPECT_TRUE(window->isVisible());
}

// Lets the event loop of this level go round `rounds` times (a zero-time timer
// re-armed each round, every event that is due handled between), or until
// `until` holds.
void goRound(int rounds, const std::function<bool()> &until)
{
    int left = rounds;
    QTimer round;
    round.setSingleShot(true);
    QObject::connect(&round, &QTimer::timeout, [&] {
        if (--left > 0)
            round.start(0);
    });
    round.start(0);
    while (left > 0 && !until())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// A loop of window A that stays up while its event loop goes round, with the
// close of window B held meanwhile.
struct HeldCase
{
    const char *name;
    bool (*isUp)();
    // Runs the loop (it returns when the loop has).
    std::function<void(QWidget *a, QWidget *inside)> run;
    // Left up in A before the program's event loop runs, as at a first start;
    // null for none.
    std::function<QWidget *(QWidget *a)> before;
};

TEST(ClosedUnderLoop, AnotherWindowsCloseIsMadeOnceAfterTheLoopThatRuns)
{
    const std::vector<HeldCase> cases = {
        {"menu of the window", popupUp,
            [](QWidget *, QWidget *inside) {
                qel::XMenu menu(inside);
                menu.createAction(QStringLiteral("entry"));
                EXPECT_EQ(menu.exec_at_mouse_Pos(), nullptr);
            },
            nullptr},
        {"plain QMenu::exec", popupUp,
            [](QWidget *, QWidget *inside) {
                QMenu menu(inside);
                menu.addAction(QStringLiteral("entry"));
                EXPECT_EQ(menu.exec(QCursor::pos()), nullptr);
            },
            nullptr},
        // Its window is told by its owner alone; the filter sees it show
        // without one.
        {"menu with no parent run with the window as owner", popupUp,
            [](QWidget *, QWidget *inside) {
                qel::XMenu menu;
                menu.createAction(QStringLiteral("entry"));
                EXPECT_EQ(qel::XNestedLoop::exec(menu, QCursor::pos(), inside), nullptr);
            },
            nullptr},
        {"plain QDialog::exec", modalUp,
            [](QWidget *a, QWidget *) {
                QDialog dialog(a);
                EXPECT_EQ(dialog.exec(), QDialog::Rejected);
            },
            nullptr},
        {"framework dialog", modalUp,
            [](QWidget *a, QWidget *) {
                qel::XDialog dialog(a);
                EXPECT_EQ(dialog.exec(), QDialog::Rejected);
            },
            nullptr},
        // The box runs no loop: the close waits for the menu alone.
        {"menu one level above a box shown with open()", popupUp,
            [](QWidget *, QWidget *inside) {
                qel::XMenu menu(inside);
                menu.createAction(QStringLiteral("entry"));
                EXPECT_EQ(menu.exec_at_mouse_Pos(), nullptr);
            },
            [](QWidget *a) -> QWidget * {
                auto *box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Save"),
                    QStringLiteral("Could not write"), QMessageBox::Ok, a);
                box->open();
                EXPECT_TRUE(QTest::qWaitForWindowExposed(box, kit::kHangGuardMs));
                return box;
            }},
    };
    // Rounds of the event loop with the loop up after the close, and after
    // the close has been made.
    constexpr int kRounds = 20;
    for (const HeldCase &c : cases) {
        SCOPED_TRACE(c.name);
        QWidget a;
        auto *inside = new QWidget(&a);
        a.resize(400, 300);
        a.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&a, kit::kHangGuardMs));
        std::unique_ptr<QWidget> below(c.before ? c.before(&a) : nullptr);
        QPointer<QWidget> b(closableWindow());
        // Named by its title, as the user sees it.
        b->setWindowTitle(QStringLiteral("window B"));
        b->setObjectName(QStringLiteral("DefaultMain"));
        const CloseCounter closes(b);
        kit::LogCapture log;
        bool fired = false;
        bool upAfterClose = false;
        bool aliveWhileUp = false;
        int closesWhileUp = 0;
        int roundsWhileUp = 0;
        int closesAtReturn = 0;
        bool gone = false;
        int roundsWhenGone = 0;
        int closesWhenGone = 0;
        int roundsAfter = 0;
        // The program's event loop, one level above the test's.
        QEventLoop program;
        QTimer::singleShot(0, &program, [&] {
            int rounds0 = 0;
            int left = kRounds;
            QTimer round;
            round.setSingleShot(true);
            QObject::connect(&round, &QTimer::timeout, [&] {
                if (--left > 0) {
                    round.start(0);
                    return;
                }
                closesWhileUp = closes.count();
                roundsWhileUp = qel::XNestedLoop::heldCloseRounds() - rounds0;
                aliveWhileUp = b && b->isVisible();
                if (QWidget *up = topLoop())
                    up->close();
            });
            // The first round of the loop, once it is up.
            QTimer::singleShot(0, &program, [&] {
                if (!c.isUp() || !b)
                    return;
                fired = true;
                rounds0 = qel::XNestedLoop::heldCloseRounds();
                b->close();
                upAfterClose = c.isUp();
                round.start(0);
            });
            c.run(&a, inside);
            closesAtReturn = closes.count();
            // Made again from the program's loop, which goes on.
            goRound(kRounds, [&b] { return !b; });
            gone = !b;
            roundsWhenGone = qel::XNestedLoop::heldCloseRounds() - rounds0;
            closesWhenGone = closes.count();
            goRound(kRounds, [] { return false; });
            roundsAfter = qel::XNestedLoop::heldCloseRounds() - rounds0;
            program.quit();
        });
        program.exec();
        ASSERT_TRUE(fired) << "the loop never came up";
        EXPECT_TRUE(upAfterClose) << "another window's close ended a loop that is not its own";
        EXPECT_TRUE(aliveWhileUp) << "the other window went under the loop";
        EXPECT_EQ(closesWhileUp, 1) << "the held close was made again while its loop ran: " << closesWhileUp
                                    << " closes reached the window in " << kRounds << " rounds";
        EXPECT_EQ(roundsWhileUp, 0) << "the guard went round while the close was held: " << roundsWhileUp
                                    << " rounds in " << kRounds << " rounds of the loop";
        EXPECT_EQ(closesAtReturn, 1) << "the held close was made before its loop had returned";
        EXPECT_TRUE(gone) << "the held close was not made again once its loop had returned";
        EXPECT_EQ(closesWhenGone, 2) << "the held close was made " << closesWhenGone - 1 << " times";
        EXPECT_EQ(roundsWhenGone, 1) << "the guard went round " << roundsWhenGone << " times for one held close";
        EXPECT_EQ(roundsAfter, roundsWhenGone) << "the guard went on round after the close was made: "
                                               << roundsAfter - roundsWhenGone << " rounds in " << kRounds;
        EXPECT_EQ(log.count(QStringLiteral("<window B> ") + kHeld), 1) << "held lines naming the window by its title";
        EXPECT_EQ(log.count(QStringLiteral("<window B> ") + kMadeAgain), 1)
            << "made-again lines naming the window by its title";
        EXPECT_TRUE(a.isVisible());
        delete b;
    }
}

// ---- popups and boxes that run no loop of their own ------------------------------------

// Up in window A without a loop of its own, as the program shows them; window
// B is closed meanwhile, from the program's own event loop level.
struct NoLoopCase
{
    const char *name;
    // Brings it up in `a`; returns it.
    std::function<QWidget *(QMainWindow *a)> open;
    // Brought up before the program's event loop runs, with no event handled
    // at its level before the guard is installed, as at a first start.
    bool atFirstStart = false;
};

TEST(ClosedUnderLoop, NoLoopHoldsNoClose)
{
    const auto openBox = [](QMainWindow *a) -> QWidget * {
        auto *box = new QMessageBox(
            QMessageBox::Warning, QStringLiteral("Save"), QStringLiteral("Could not write"), QMessageBox::Ok, a);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->open();
        return box;
    };
    const std::vector<NoLoopCase> cases = {
        {"menu-bar menu",
            [](QMainWindow *a) -> QWidget * {
                QMenu *menu = a->menuBar()->addMenu(QStringLiteral("&Commands"));
                menu->addAction(QStringLiteral("entry"));
                QMenuBar *bar = a->menuBar();
                QTest::mouseClick(
                    bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(menu->menuAction()).center());
                return menu;
            }},
        {"QMenu::popup",
            [](QMainWindow *a) -> QWidget * {
                auto *menu = new QMenu(a);
                menu->addAction(QStringLiteral("entry"));
                menu->popup(a->mapToGlobal(QPoint(20, 20)));
                return menu;
            }},
        {"combo's list",
            [](QMainWindow *a) -> QWidget * {
                auto *combo = new QComboBox;
                combo->addItems({QStringLiteral("one"), QStringLiteral("two")});
                a->setCentralWidget(combo);
                combo->showPopup();
                return combo->view()->window();
            }},
        {"window-modal box shown with open()", openBox},
        {"window-modal box shown with open() before the program's loop", openBox, true},
    };
    for (const NoLoopCase &c : cases) {
        SCOPED_TRACE(c.name);
        QMainWindow a;
        a.resize(400, 300);
        a.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&a, kit::kHangGuardMs));
        QPointer<QWidget> b(closableWindow());
        b->setObjectName(QStringLiteral("window B"));
        const CloseCounter closes(b);
        kit::LogCapture log;
        bool upBefore = false;
        bool goneAtOnce = false;
        bool upAfter = false;
        QPointer<QWidget> early;
        if (c.atFirstStart) {
            // The filter sees the box show, then the kernel installs the guard
            // again as its event loop is about to run.
            qel::XNestedLoop::install();
            early = c.open(&a);
            qel::XNestedLoop::install();
        }
        // The program's event loop, one level above the test's.
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] {
            QPointer<QWidget> up(c.atFirstStart ? early.data() : c.open(&a));
            upBefore = QTest::qWaitFor([&up] { return up && up->isVisible(); }, kit::kHangGuardMs);
            goneAtOnce = b->close() && !b->isVisible();
            // A close held behind it would come again and again.
            static_cast<void>(QTest::qWaitFor([&] { return !b || closes.count() > 2; }, kit::kHangGuardMs));
            upAfter = up && up->isVisible();
            if (up)
                up->close();
            loop.quit();
        });
        loop.exec();
        ASSERT_TRUE(upBefore);
        EXPECT_TRUE(goneAtOnce);
        EXPECT_FALSE(b);
        EXPECT_LE(closes.count(), 2);
        EXPECT_TRUE(upAfter) << "the close of another window ended it";
        const QString heldB = QStringLiteral("<window B> ") + kHeld;
        EXPECT_LE(log.count(heldB), 1);
        delete b;
    }
}

} // namespace
