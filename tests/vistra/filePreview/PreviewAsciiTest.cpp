/*
 * Drives the PreviewAscii text preview as a user would. A fixture builds the preview, shows its
 * widget at 700×400 with a monospaced font, and offers helpers that click and type into the view,
 * open its context menu and pick entries. The tests cover the file-type list, the line-count
 * button and ruler, background loading and its cancel, and arrow keys and Control-clicks that walk
 * search-hit layers. They also cover the menu entries with their copy and web-search actions, load
 * failures, and the process exit on a null layer. UrlRecorder receives the https addresses
 * QDesktopServices opens, and the moc include at the end builds its meta-object.
 */
#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "kit/gui/MonoFont.h"
#include "kit/gui/UserInput.h"

#include "qel/XMemFile.h"
#include "qel/XThreadPool.h"
#include "qel/find/XRamLayerGroup.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XRuler.h"
#include "qel/vistra/XTextView.h"
#include "qel/vistra/XTextViewModel.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QFile>
#include <QFontMetrics>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <vector>

using qel::PreviewAscii;
using qel::find::XRam;
using qel::find::XRamLayer;
using qel::viewText::XActiveMark;
using qel::viewText::XTextView;

// Records the addresses QDesktopServices would hand to the browser.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    // Each address opened, in the order of the calls.
    std::vector<QUrl> urls;
public slots:
    // Registered by the name "open" through QDesktopServices::setUrlHandler, so it must stay a
    // slot taking a const QUrl reference.
    void open(const QUrl &url) { urls.push_back(url); }
};

namespace {

// Each test gets a fresh temporary directory from TempDirTest (writeFile, path) and a preview that
// is already shown.
class TextPreview : public kit::TempDirTest
{
protected:
    // ini builds the widget; without it widget_preview is null. The widget is shown and events are
    // processed so that geometry, visualRect and the scroll bars are laid out before tests measure
    // them. The monospaced font lets at() use a single character width.
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        preview = std::make_unique<PreviewAscii>();
        preview->ini();
        view = &preview->get_XTextView();
        view->setFont(kit::monoFont());
        preview->widget_preview()->resize(700, 400);
        preview->widget_preview()->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The preview goes first, then pending DeferredDelete events are delivered, so widgets
        // freed with deleteLater are gone before the next test.
        preview.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // findChild returns the first XButton below the panel, which these tests take as the line-info
    // button.
    qel::XButton *button() const { return preview->widget_preview()->findChild<qel::XButton *>(); }
    qel::XRuler *ruler() const { return preview->widget_preview()->findChild<qel::XRuler *>(); }
    // The viewport point in the middle of character `index` of row `row`.
    QPoint at(int row, int index) const
    {
        // Example: a character width w of 8 and index 3 give x = 3*8 + 4 = 28, less the horizontal
        // scroll; y is the middle of the row's cell.
        const QFontMetrics fm(view->font());
        const int w = fm.horizontalAdvance(QLatin1Char('a'));
        return QPoint(index * w + w / 2 - view->horizontalScrollBar()->value(),
                      view->visualRect(view->model()->index(row, 0)).center().y());
    }
    // A click on the view as a user's, the keyboard taken from where the
    // window's activation put it: the keys that follow go to the window.
    void clickView(const QPoint &at)
    {
        // The keyboard is taken off the view first, so the assert proves the click put it there. A
        // failed ASSERT returns only from this helper, and the test goes on.
        kit::keyboardNowhere(view);
        kit::clickAsUser(view->viewport(), at);
        ASSERT_EQ(QApplication::focusWidget(), view) << "the click leaves the keyboard on the view";
    }
    void key(Qt::Key k) { kit::keyToWindow(view, k); }
    // The menu as the user opens it on the view (by the Menu key on the
    // window with byKey, after a click on the view); `inspect` sees it open.
    void withMenu(const std::function<void(QMenu &)> &inspect, bool byKey = false)
    {
        // The zero-delay timer fires on the next pass of an event loop. When the menu runs its own
        // loop, that pass comes while the menu is the active popup, so inspect sees it open, and
        // close ends that loop so the caller continues. If no popup is active then, seen stays
        // false and the EXPECT below fails.
        bool seen = false;
        QTimer::singleShot(0, [&] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            seen = true;
            inspect(*menu);
            menu->close();
        });
        if (byKey) {
            kit::menuKeyToWindow(view);
        } else {
            // A Mouse-reason event at viewport point (5,5), with its global position mapped from
            // that point, reaches the viewport the way a right click's menu request does.
            const QPoint p(5, 5);
            QContextMenuEvent event(QContextMenuEvent::Mouse, p, view->viewport()->mapToGlobal(p));
            QCoreApplication::sendEvent(view->viewport(), &event);
        }
        EXPECT_TRUE(seen);
    }
    // Returns the first action whose text matches exactly, or null; callers dereference it only
    // for entries they expect to exist.
    static QAction *entry(QMenu &menu, const QString &text)
    {
        for (QAction *a : menu.actions()) {
            if (a->text() == text)
                return a;
        }
        return nullptr;
    }
    // Separators are listed as "-", so a whole menu layout compares as one list.
    static QStringList entries(QMenu &menu)
    {
        QStringList texts;
        for (QAction *a : menu.actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return texts;
    }
    // Runs the entry of the submenu once the menu is open.
    void choose(const QString &sub, const QString &text)
    {
        // A failed ASSERT here returns only from the lambda; withMenu still closes the menu.
        withMenu([&](QMenu &menu) {
            QAction *s = entry(menu, sub);
            ASSERT_TRUE(s && s->menu()) << sub.toStdString();
            QAction *a = entry(*s->menu(), text);
            ASSERT_TRUE(a) << text.toStdString();
            a->trigger();
        });
    }
    // Fires the view's selection listener with a byte range, as a drag would. The end is
    // exclusive: after 120 x's and a newline, 121..124 selects "sec".
    void select(std::int64_t start, std::int64_t end) { view->listenerSelection.fire(XRam(start, end)); }

    std::unique_ptr<PreviewAscii> preview;
    XTextView *view = nullptr;
};

// These checks need no ini; before it, widget_preview is null.
TEST(PreviewAscii, ExtensionsAndIdentity)
{
    PreviewAscii preview;
    EXPECT_EQ(PreviewAscii::get_text_file_extensions().size(), 72u);
    EXPECT_TRUE(preview.can_handle_file(QFileInfo("README.MD")));
    EXPECT_TRUE(preview.can_handle_file(QFileInfo("/src/main.CPP")));
    EXPECT_FALSE(preview.can_handle_file(QFileInfo("archive.zip")));
    EXPECT_EQ(preview.get_category(), 6u);
    EXPECT_TRUE(preview.is_hex());
    EXPECT_TRUE(preview.is_text());
    EXPECT_EQ(PreviewAscii::SEARCH_LAYER_DEFAULT, 1000u);

    // toString is the head, then each extension followed by a comma, then "' ". Splitting the
    // middle on commas leaves an empty last part, and the 72 parts before it must all differ.
    const QString text = preview.toString();
    const QString head = QStringLiteral("Text: can handle '");
    ASSERT_TRUE(text.startsWith(head) && text.endsWith(QStringLiteral(",' "))) << text.toStdString();
    const QStringList listed = text.mid(head.size(), text.size() - head.size() - 2).split(QLatin1Char(','));
    EXPECT_EQ(listed.last(), QString());
    const std::set<QString> distinct(listed.begin(), listed.end() - 1);
    EXPECT_EQ(listed.size() - 1, 72);
    EXPECT_EQ(distinct.size(), 72u);
    EXPECT_EQ(preview.widget_preview(), nullptr);
    EXPECT_FALSE(preview.is_ruler());
    EXPECT_EQ(preview.get_line_info_pos(), PreviewAscii::OFF);
    EXPECT_EQ(preview.get_font().pixelSize(), 14);
}

TEST_F(TextPreview, LineInfoButtonPlaces)
{
    kit::LogCapture log;
    qel::XButton *b = button();
    ASSERT_NE(b, nullptr);
    QWidget *area = b->parentWidget();
    // A fresh button shows 000, and its style sheet holds a colour in place of the $(BG)
    // placeholder.
    EXPECT_EQ(b->text(), "000");
    EXPECT_TRUE(b->styleSheet().contains(QStringLiteral("background-color: #"))) << b->styleSheet().toStdString();
    EXPECT_FALSE(b->styleSheet().contains(QStringLiteral("$(BG)")));
    EXPECT_EQ(preview->get_line_info_pos(), PreviewAscii::OFF);
    EXPECT_TRUE(b->isVisible());
    // The first placement, 25 pixels in from the right edge and 5 down from the top of the area's
    // contents, matches the TopRight choice checked below, although the mode reads OFF.
    EXPECT_EQ(b->geometry().right(), area->contentsRect().right() - 25);
    EXPECT_EQ(b->geometry().top(), area->contentsRect().top() + 5);

    // Each LineInfo choice sets the mode and moves or hides the button: BottomRight keeps 25
    // pixels from the right and bottom edges, and TopRight keeps 5 from the top.
    choose("LineInfo", "OFF");
    EXPECT_FALSE(b->isVisible());
    EXPECT_EQ(preview->get_line_info_pos(), PreviewAscii::OFF);
    choose("LineInfo", "BottomRight");
    EXPECT_TRUE(b->isVisible());
    EXPECT_EQ(preview->get_line_info_pos(), PreviewAscii::BOTTOM_RIGHT);
    EXPECT_EQ(b->geometry().right(), area->contentsRect().right() - 25);
    EXPECT_EQ(b->geometry().bottom(), area->contentsRect().bottom() - 25);
    choose("LineInfo", "TopRight");
    EXPECT_EQ(preview->get_line_info_pos(), PreviewAscii::TOP_RIGHT);
    EXPECT_EQ(b->geometry().top(), area->contentsRect().top() + 5);

    QWidget *panel = preview->widget_preview();
    // A second ini keeps the same panel and only logs an error; log.sync is needed before the
    // captured lines are read.
    preview->ini();
    EXPECT_EQ(preview->widget_preview(), panel);
    EXPECT_EQ(panel->objectName(), "PreviewAsc");
    log.sync();
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "PreviewAscii::Impl::ini - already initialized"));
}

TEST_F(TextPreview, LineCountOnTheButtonAndTheRuler)
{
    const QString file = writeFile("lines.txt", QByteArray("line\n").repeated(1234));
    ASSERT_TRUE(preview->open_file(QFileInfo(file)));
    // 1234 lines show as 1.234, with a dot grouping the thousands.
    EXPECT_EQ(button()->text(), "1.234");
    EXPECT_EQ(ruler()->rowCount(), 1234);
    EXPECT_EQ(preview->file_info(), QFileInfo(file));

    // Through the view's background load: counted when the view tells the end.
    XTextView::setBackgroundLoadThreshold(0);
    preview->set_mem_file(qel::XMemFile(QStringLiteral("one\ntwo\n")));
    EXPECT_EQ(button()->text(), "2");
    const QString other = writeFile("other.txt", QByteArray("x\n").repeated(1234));
    ASSERT_TRUE(preview->open_file(QFileInfo(other)));
    EXPECT_TRUE(view->isLoading());
    EXPECT_EQ(button()->text(), "000");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isLoading(); }, kit::kHangGuardMs));
    XTextView::setBackgroundLoadThreshold(std::uint64_t(32) << 20);
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(button()->text(), "1.234");
    EXPECT_EQ(ruler()->rowCount(), 1234);

    // Any thread may write the button's text.
    std::thread([this] { preview->lineInfo().setString(QStringLiteral("busy")); }).join();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(button()->text(), "busy");
}

TEST_F(TextPreview, CancelLoadingStopsTheBackgroundLoad)
{
    // Threshold 0 makes the 400000-byte file load in the background, so cancel_loading meets a
    // running load; afterwards the view is idle and holds no lines.
    XTextView::setBackgroundLoadThreshold(0);
    const QString file = writeFile("big.txt", QByteArray("row\n").repeated(100000));
    ASSERT_TRUE(preview->open_file(QFileInfo(file)));
    EXPECT_TRUE(view->isLoading());
    preview->cancel_loading();
    XTextView::setBackgroundLoadThreshold(std::uint64_t(32) << 20);
    EXPECT_FALSE(view->isLoading());
    EXPECT_EQ(view->count_lines(), 0);
    // Waits for the pool's threads so none of them outlives the preview and temporary directory
    // torn down after the test.
    qel::XThreadPool::wait_for_all(kit::kHangGuardMs);
}

TEST_F(TextPreview, RulerNumbersPhysicalLines)
{
    std::vector<bool> told;
    // listenerRuler fires only on a change: two set_ruler(true) calls yield one true, and
    // set_ruler(false) at the end adds false.
    preview->listenerRuler += [&](bool on) { told.push_back(on); };
    preview->set_ruler(true);
    preview->set_ruler(true);
    EXPECT_TRUE(preview->is_ruler());
    EXPECT_EQ(told, std::vector<bool>({true}));

    const QString longLine = QString(300, QLatin1Char('w'));
    // Two 300-character lines around a short one wrap in the 700-pixel view, so the view counts
    // more than 4 rows for 3 lines.
    preview->set_mem_file(qel::XMemFile(longLine + "\nshort\n" + longLine + "\n"));
    preview->set_wrap(true);
    ASSERT_TRUE(preview->is_wrap());
    ASSERT_GT(view->count_lines(), 4);
    QAbstractItemModel *rows = ruler()->model();
    ASSERT_EQ(ruler()->rowCount(), view->count_lines());
    // The ruler numbers physical lines: the first row of each line carries its number, and wrapped
    // rows are blank. If the first line fills rows 0..k-1, row k is "2", and because the short
    // line takes one row, row k+1 is "3".
    QStringList texts;
    for (int i = 0; i < rows->rowCount() && i < view->count_lines(); ++i)
        texts << rows->data(rows->index(i, 0)).toString();
    const int firstRows = texts.indexOf("2");
    ASSERT_GT(firstRows, 1) << texts.join('|').toStdString();
    EXPECT_EQ(texts.first(), "1");
    for (int i = 1; i < firstRows; ++i)
        EXPECT_EQ(texts[i], "") << i;
    EXPECT_EQ(texts[firstRows + 1], "3");

    // The ruler fits the widest number; a bigger font widens it.
    const int narrow = ruler()->maximumWidth();
    QFont big = view->font();
    // A 28-pixel font widens the ruler, since its width follows the font.
    big.setPixelSize(28);
    preview->set_font(big);
    EXPECT_EQ(preview->get_font().pixelSize(), 28);
    EXPECT_GT(ruler()->maximumWidth(), narrow);

    preview->set_ruler(false);
    EXPECT_FALSE(preview->is_ruler());
    EXPECT_EQ(told, std::vector<bool>({true, false}));
}

// A text of 40 rows with a hit at the start of rows 3, 20 and 38 (layer 1000)
// and one in row 10 (layer 1001).
class TextPreviewHits : public TextPreview
{
protected:
    void SetUp() override
    {
        TextPreview::SetUp();
        // Each row is "row NN text here\n", 17 bytes, so row r starts at byte r*17. The layer-1000
        // marks (r*17, r*17+3) cover "row", and the layer-1001 mark covers bytes 4 and 5 of row
        // 10, its two digits.
        QString text;
        for (int row = 0; row < 40; ++row)
            text += QStringLiteral("row %1 text here\n").arg(row, 2, 10, QLatin1Char('0'));
        preview->set_mem_file(qel::XMemFile(text));
        qel::find::XRamLayerGroup &group = view->layerGroupSearch();
        XRamLayer &first = group.add_layer(1000, false);
        for (int row : {3, 20, 38})
            first.add_mark(XRam(row * 17, row * 17 + 3));
        // Layer 1000 becomes the preview's layer, the one the arrow keys walk.
        preview->set_XRamLayer(&first);
        // A second layer moves the first in the group's storage.
        group.add_layer(1001, false).add_mark(XRam(10 * 17 + 4, 10 * 17 + 6));
        // marks records each active-mark report as (layer, mark index); consumed records, after
        // each key press, whether the view took the key.
        view->listenerActiveMark += [this](const XActiveMark &m) { marks.push_back({m.idLayer, m.indexMark}); };
        view->listenerKeyPress += [this](const qel::XQelKeyEvent &e) { consumed.push_back(e.isConsumed()); };
    }
    // Layers are looked up by ID on each use rather than through the reference add_layer returned.
    XRamLayer &layer(std::uint32_t id) { return view->layerGroupSearch().layer_by_ID(id); }
    std::vector<std::pair<int, int>> marks;
    std::vector<bool> consumed;
};

TEST_F(TextPreviewHits, ArrowKeysWalkTheActiveLayer)
{
    clickView(at(0, 10)); // beside every hit
    // No active hit: the keys are taken, nothing moves.
    key(Qt::Key_Right);
    EXPECT_EQ(layer(1000).active_mark_index(), -1);
    EXPECT_TRUE(marks.empty());

    // From mark 1, Right gives 2, the last mark. The next Right keeps 2 but reports it again and
    // scrolls row 38 back into view after the scroll to the top.
    layer(1000).set_active_mark_index(1);
    key(Qt::Key_Right);
    EXPECT_EQ(layer(1000).active_mark_index(), 2);
    view->verticalScrollBar()->setValue(0);
    key(Qt::Key_Right); // the last stays and is scrolled to again
    EXPECT_EQ(layer(1000).active_mark_index(), 2);
    const QRect hitRow = view->visualRect(view->model()->index(38, 0));
    EXPECT_TRUE(view->viewport()->rect().contains(hitRow)) << hitRow.y();
    EXPECT_EQ(marks, (std::vector<std::pair<int, int>>{{1000, 2}, {1000, 2}}));

    // Three Lefts from 2 go to 1, then 0, then stay at 0; layer 1001 is untouched.
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Left);
    EXPECT_EQ(layer(1000).active_mark_index(), 0);
    EXPECT_EQ(marks.back(), std::make_pair(1000, 0));
    EXPECT_EQ(layer(1001).active_mark_index(), -1);

    key(Qt::Key_Down);
    // The six arrows were all taken; Down is left to the view, so its flag is false.
    EXPECT_EQ(consumed, std::vector<bool>({true, true, true, true, true, true, false}));
}

TEST_F(TextPreview, ArrowKeysWithoutALayerAreTakenAndDoNothing)
{
    // Without a layer, Left and Right are still consumed but report no mark, while Up is not
    // consumed.
    preview->set_mem_file(qel::XMemFile(QStringLiteral("a\nb\n")));
    clickView(at(0, 0));
    std::vector<bool> consumed;
    int told = 0;
    view->listenerKeyPress += [&](const qel::XQelKeyEvent &e) { consumed.push_back(e.isConsumed()); };
    view->listenerActiveMark += [&](const XActiveMark &) { ++told; };
    key(Qt::Key_Left);
    key(Qt::Key_Right);
    key(Qt::Key_Up);
    EXPECT_EQ(consumed, std::vector<bool>({true, true, false}));
    EXPECT_EQ(told, 0);
}

TEST_F(TextPreviewHits, ControlClickPicksTheLayerOfTheHit)
{
    std::vector<int> told;
    preview->listenerLayerActive += [&](int id) { told.push_back(id); };
    layer(1000).set_active_mark_index(2);
    QWidget *port = view->viewport();
    kit::keyboardNowhere(view);

    // Row 10's hit covers characters 4 and 5. Character 1 lies beside it, and the click on
    // character 5 lacks Control, so neither changes a layer.
    QTest::mouseClick(port, Qt::LeftButton, Qt::ControlModifier, at(10, 1)); // beside the hit
    QTest::mouseClick(port, Qt::LeftButton, Qt::NoModifier, at(10, 5)); // no Control
    EXPECT_EQ(layer(1000).active_mark_index(), 2);
    EXPECT_EQ(layer(1001).active_mark_index(), -1);
    EXPECT_TRUE(told.empty());

    // A Control-click on the hit of layer 1001 clears the active mark of layer 1000, makes 1001's
    // only mark active and reports 1001 through listenerLayerActive.
    QTest::mouseClick(port, Qt::LeftButton, Qt::ControlModifier, at(10, 5));
    EXPECT_EQ(layer(1000).active_mark_index(), -1);
    EXPECT_EQ(layer(1001).active_mark_index(), 0);
    EXPECT_EQ(told, std::vector<int>({1001}));

    // The arrows sent to the window after the clicks now walk layer 1001
    // (one hit: it stays).
    ASSERT_EQ(QApplication::focusWidget(), view) << "the clicks leave the keyboard on the view";
    // With one mark in layer 1001, Left keeps index 0 and reports it.
    key(Qt::Key_Left);
    EXPECT_EQ(marks.back(), std::make_pair(1001, 0));
}

TEST_F(TextPreview, ContextMenuEntries)
{
    const QString text = QString(120, QLatin1Char('x')) + QStringLiteral("\nsecond\n");
    preview->set_mem_file(qel::XMemFile(text));
    QString extraSelection;
    int extraCalls = 0;
    // The callback runs each time the menu opens, with the current selection text, and the entries
    // it adds come after Web Search.
    preview->add_extra_context_menu([&](qel::XMenu &menu, const QString &selection) {
        ++extraCalls;
        extraSelection = selection;
        menu.createAction(QStringLiteral("Program entry"));
    });
    // With no selection, the menu offers Copy all and a disabled Web Search whose submenu lists
    // the five engines; Copy all copies the whole text.
    withMenu([&](QMenu &menu) {
        EXPECT_EQ(entries(menu), QStringList({"Copy all", "-", "Wrap Lines", "LineInfo", "-", "Web Search",
                                              "Program entry"}));
        EXPECT_FALSE(entry(menu, "Web Search")->isEnabled());
        EXPECT_FALSE(entry(menu, "Wrap Lines")->isChecked());
        EXPECT_EQ(entries(*entry(menu, "LineInfo")->menu()), QStringList({"TopRight", "BottomRight", "OFF"}));
        EXPECT_EQ(entries(*entry(menu, "Web Search")->menu()).size(), 5);
        entry(menu, "Copy all")->trigger();
    });
    EXPECT_EQ(QApplication::clipboard()->text(), text);
    EXPECT_EQ(extraCalls, 1);
    EXPECT_EQ(extraSelection, "");

    const struct
    {
        int chars;
        bool webSearch;
    } rows[] = {{1, true}, {88, true}, {89, false}};
    for (const auto &row : rows) {
        select(0, row.chars);
        withMenu([&](QMenu &menu) {
            ASSERT_EQ(menu.actions().first()->text(), "Copy Selection");
            EXPECT_EQ(entry(menu, "Web Search")->isEnabled(), row.webSearch) << row.chars;
            if (row.chars == 88)
                menu.actions().first()->trigger();
        });
        EXPECT_EQ(extraSelection.size(), row.chars);
    }
    // Only the 88-character selection triggered Copy Selection.
    EXPECT_EQ(QApplication::clipboard()->text(), QString(88, QLatin1Char('x')));

    // The Menu key after a click on row 1: the same menu for the selection,
    // under the current row.
    clickView(at(1, 0));
    ASSERT_EQ(view->currentIndex().row(), 1);
    // The mouse cursor is parked at the view's far corner, so a menu placed at the cursor would
    // miss row 1.
    QCursor::setPos(view->mapToGlobal(QPoint(view->width() - 5, view->height() - 5)));
    select(121, 124); // "sec"
    QRect menuAt;
    withMenu([&](QMenu &menu) {
        menuAt = menu.geometry();
        ASSERT_EQ(menu.actions().first()->text(), "Copy Selection");
        menu.actions().first()->trigger();
    }, true);
    EXPECT_EQ(QApplication::clipboard()->text(), "sec");
    const QRect cell = view->visualRect(view->model()->index(1, 0));
    // The row rectangle is one pixel taller, so a menu that starts on the row's bottom edge still
    // counts.
    const QRect row1(view->viewport()->mapToGlobal(cell.topLeft()), cell.size() + QSize(0, 1));
    EXPECT_TRUE(row1.contains(menuAt.topLeft())) << "the menu at " << menuAt.x() << "," << menuAt.y()
                                                  << ", away from the row at " << row1.x() << "," << row1.y();

    // Wrap Lines is a checkable toggle: one trigger turns wrapping on and shows it checked, and a
    // second trigger turns it off.
    withMenu([&](QMenu &menu) { entry(menu, "Wrap Lines")->trigger(); });
    EXPECT_TRUE(preview->is_wrap());
    withMenu([&](QMenu &menu) {
        EXPECT_TRUE(entry(menu, "Wrap Lines")->isChecked());
        entry(menu, "Wrap Lines")->trigger();
    });
    EXPECT_FALSE(preview->is_wrap());
}

TEST_F(TextPreview, CopyAllOfALongTextCopiesTheFirstTenMegabytes)
{
    // Two-byte characters across the limit: the cut falls on a whole one.
    const QString file = path("long.txt");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.write(QByteArray("a") + QString(5000001, QChar(0xE4)).toUtf8()) > 0);
    }
    ASSERT_TRUE(preview->open_file(QFileInfo(file)));
    withMenu([&](QMenu &menu) {
        // A text over the limit has Copy first 10 MB in place of Copy all.
        EXPECT_EQ(entry(menu, "Copy all"), nullptr);
        ASSERT_NE(entry(menu, "Copy first 10 MB"), nullptr);
        entry(menu, "Copy first 10 MB")->trigger();
    });
    const QString copied = QApplication::clipboard()->text();
    // The file is 'a' plus 5000001 characters of two UTF-8 bytes each, 10000003 bytes. The first
    // 10000000 bytes end halfway through the character at bytes 9999999 and 10000000, so it is
    // dropped: 'a' plus 4999999 characters, 9999999 bytes.
    EXPECT_EQ(copied.size(), 1 + 4999999);
    EXPECT_EQ(copied.back(), QChar(0xE4));
}

TEST_F(TextPreview, WebSearchAddresses)
{
    UrlRecorder recorder;
    // Only https addresses reach the recorder. The engines are swapped for test ones, then put
    // back with the handler removed before any check can end the test.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "open");
    const std::vector<PreviewAscii::WebSearchEngine> saved = PreviewAscii::webSearchEngines();
    ASSERT_EQ(saved.size(), 5u);
    PreviewAscii::setWebSearchEngines({
        {"Plain", "search.example.org/find"},
        {"Pattern", "https://example.org/s?lang=en&text=$"},
        {"Clear", "http://example.org/s?q=$"},
        {"Two", "https://example.org/$/$"},
        {"Scheme", "ftp://example.org/s"},
        {"Query", "example.org/s?x=1"},
    });
    // The selection mixes characters reserved in URLs (&, #, space, +) with multi-byte UTF-8 ones,
    // and each must arrive percent-encoded by its UTF-8 bytes.
    const QString selection = QString::fromUtf8("a&b#c \xc3\xbc+ \xd7\xa9\xd7\x9c");
    const QString encoded = QStringLiteral("a%26b%23c%20%C3%BC%2B%20%D7%A9%D7%9C");
    preview->set_mem_file(qel::XMemFile(selection + "\n"));
    // select takes byte offsets, hence the UTF-8 length.
    select(0, selection.toUtf8().size());
    kit::LogCapture log;
    for (const char *title : {"Plain", "Pattern", "Clear", "Two", "Scheme", "Query"})
        choose("Web Search", title);
    PreviewAscii::setWebSearchEngines(saved);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    ASSERT_EQ(recorder.urls.size(), 2u);
    EXPECT_EQ(recorder.urls[0].toString(QUrl::FullyEncoded), "https://search.example.org/find?q=" + encoded);
    EXPECT_EQ(recorder.urls[1].toString(QUrl::FullyEncoded), "https://example.org/s?lang=en&text=" + encoded);
    log.sync();
    const QStringList errors = log.texts(qel::LOG_LEVEL_ERROR);
    EXPECT_EQ(errors.size(), 4) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors.contains("URL 'http://example.org/s?q=" + encoded + "' NOT VALID"));
    EXPECT_TRUE(errors.contains("URL 'https://example.org/$/$' NOT VALID"));
}

TEST_F(TextPreview, OpenCloseRefreshAndDoubleClick)
{
    kit::LogCapture log;
    std::vector<const qel::Preview *> clicked;
    // A double click on the text reports the preview itself.
    preview->listener_double_click += [&](const qel::Preview *p) { clicked.push_back(p); };
    const QString file = writeFile("a.txt", "first\nsecond\n");
    ASSERT_TRUE(preview->open_file(QFileInfo(file)));
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at(0, 1));
    EXPECT_EQ(clicked, std::vector<const qel::Preview *>({preview.get()}));

    writeFile("a.txt", "changed\n");
    // refresh reads the file from disk again and updates the line count.
    preview->refresh();
    EXPECT_EQ(view->get_string(), "changed\n");
    EXPECT_EQ(button()->text(), "1");

    // A file that cannot be loaded leaves the text shown.
    const QString missing = path("missing.txt");
    // The failed open logs an error and keeps the old text shown, yet file_info already names the
    // missing file.
    EXPECT_FALSE(preview->open_file(QFileInfo(missing)));
    EXPECT_EQ(view->get_string(), "changed\n");

    // close empties the view and the ruler.
    preview->close();
    EXPECT_EQ(view->count_lines(), 0);
    EXPECT_EQ(ruler()->rowCount(), 0);
    EXPECT_EQ(preview->file_info(), QFileInfo(missing));

    EXPECT_TRUE(preview->set_mem_file(qel::XMemFile(QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e\n"))));
    EXPECT_EQ(view->get_string(), QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e\n"));
    log.sync();
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "PreviewAscii::Impl::open_file, problems loading <<<" + missing + ">>>"));
}

// A file the system refuses: the preview shows no rows of the file before,
// the view says why, and the log has one line with the reason.
TEST_F(TextPreview, AnUnreadableFileSaysWhyInsteadOfTheFileBefore)
{
    ASSERT_TRUE(preview->open_file(QFileInfo(writeFile("shown.txt", "one\ntwo\n"))));
    ASSERT_EQ(ruler()->rowCount(), 2);
    const QString locked = writeFile("locked.txt", "secret\n");
    // The file gets no permission bits, while the folder is set to owner rwx and read/execute for
    // the rest, so only the file refuses access.
    ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::Permissions()));
    // The folder stays open to the user without rights.
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
    kit::LogCapture log;
    // runWithoutRoot hands back the lambda's 0 or 1, so 0 means open_file returned false.
    EXPECT_EQ(kit::runWithoutRoot([&] { return preview->open_file(QFileInfo(locked)) ? 1 : 0; }), 0);
    // The failed open empties the view and ruler instead of keeping the two earlier lines, and
    // loadFailure gives the file name and the system's reason.
    EXPECT_EQ(view->count_lines(), 0);
    EXPECT_EQ(ruler()->rowCount(), 0);
    EXPECT_EQ(view->loadFailure(), "locked.txt cannot be read:\nPermission denied");
    log.sync();
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR),
        QStringList({"XLineReaderDA::openFile, <" + locked + "> cannot be read: Permission denied"}));
}

TEST_F(TextPreview, BinaryFilesAreCounted)
{
    QByteArray bytes;
    // Thirty rows of four non-text bytes, each ended by a newline, so the count is 30 lines.
    for (int i = 0; i < 30; ++i)
        bytes += QByteArray("\x00\x01\xff\xfe", 4) + "\n";
    ASSERT_TRUE(preview->open_file(QFileInfo(writeFile("blob.bin", bytes))));
    EXPECT_EQ(button()->text(), "30");
    preview->set_ruler(true);
    EXPECT_EQ(ruler()->rowCount(), view->count_lines());
}

TEST(PreviewAsciiDeathTest, NullLayerEndsTheProcess)
{
    // The threadsafe style runs the statement in a fresh run of the test binary. dup2 points
    // stdout at stderr, where EXPECT_EXIT looks for the message pattern, and the process must exit
    // with code 1.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            ::dup2(2, 1);
            PreviewAscii preview;
            preview.set_XRamLayer(nullptr);
        },
        ::testing::ExitedWithCode(1), "pLayer == NULL");
}

} // namespace

#include "PreviewAsciiTest.moc"
