// The main window as a new user meets it: what the user sees after Ctrl+N, a
// bad query, a path that is not there, typing into the search boxes, Return
// in an open list, Esc, the first start and "Collapse Tree".
#include "MainWindowFixture.h"

#include "config/DiaSorvikConfig.h"
#include "config/WinSorvikConfig.h"
#include "find/FileResult.h"
#include "find/FileResultModel.h"
#include "find/PanelResults.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/DarkStyleScope.h"
#include "kit/gui/UserInput.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XSplitter.h"
#include "qel/vistra/XTableViewClassic.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTreeViewFiles.h"
#include "qel/vistra/XTypedComboBox.h"
#include "win/NavigationBar.h"
#include "win/WinTray.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

using sorvik::WinSorvik;

namespace {

// Adds the folders A, B and A/deep, each holding an f.txt, to the fixture's temporary folder, so
// that tests have folders to select, compare and expand; mkpath makes A before A/deep whatever the
// order.
class MainWindowNewUser : public wintest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        wintest::MainWindowFixture::SetUp();
        for (const char *name : {"A", "B", "A/deep"}) {
            QDir().mkpath(path(QString::fromLatin1(name)));
            writeFile(QString::fromLatin1(name) + QStringLiteral("/f.txt"), "f");
        }
    }

    // Every top-level main window, in whatever order Qt lists them; callers tell windows apart by
    // pointer, not by position.
    static std::vector<WinSorvik *> mainWindows()
    {
        std::vector<WinSorvik *> list;
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *win = dynamic_cast<WinSorvik *>(w))
                list.push_back(win);
        }
        return list;
    }

    // The colour in the middle of the widget as it paints now.
    static QColor middleColour(QWidget *widget)
    {
        // grab() paints the widget afresh, so the pixel shows any style a flash has set at this
        // moment, not a cached look.
        const QImage image = widget->grab().toImage();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }
};

TEST_F(MainWindowNewUser, CtrlNShowsTheNewWindowAtOnceOffsetAndDragsNothing)
{
    WinSorvik *first = window();
    first->move(100, 80);
    ASSERT_TRUE(select(first, path(QStringLiteral("A"))));
    // Were the folder dragged, the drag's own loop would wait for a drop on
    // a display: Esc ends it, so a fault fails instead of hanging. Whether a
    // drag ran is told by the drag's own log line, not by this timer.
    QTimer escape;
    escape.setSingleShot(true);
    // The timer only ends a hanging drag loop; the test's verdict rests on the log line checked
    // below.
    QObject::connect(&escape, &QTimer::timeout, [first]() { QTest::keyClick(first, Qt::Key_Escape); });
    escape.start(kit::kHangGuardMs);

    kit::LogCapture log;
    // Stands in for Ctrl held down when the new window is asked for; the fixture's TearDown puts
    // the modifier back to 0.
    qel::XTools::set_modifier(Qt::ControlModifier);
    first->on_open_new_win();
    std::vector<WinSorvik *> wins = mainWindows();
    ASSERT_EQ(wins.size(), 2u);
    // With exactly two windows, the new one is whichever is not the first.
    WinSorvik *second = wins[0] == first ? wins[1] : wins[0];
    EXPECT_TRUE(second->isVisible()) << "shown at once";
    EXPECT_TRUE(QTest::qWaitForWindowExposed(second, kit::kHangGuardMs));
    // The first window sits at (100, 80), so the new one is expected at (140, 120).
    EXPECT_EQ(second->pos(), first->pos() + QPoint(40, 40));
    ASSERT_TRUE(waitCurrent(second, path(QStringLiteral("A"))));
    // Gives a drag that starts late the time to write its log line before the log is checked.
    QTest::qWait(100);
    EXPECT_FALSE(log.contains(QStringLiteral("drop_file, drop"))) << "a drag ran\n"
                                                                  << log.texts().join("\n").toStdString();
    EXPECT_TRUE(qel::XTools::is_modifier_control()) << "nothing took the Ctrl of the key";
}

TEST_F(MainWindowNewUser, AQueryThatDoesNotCompileTurnsTheContentBoxRed)
{
    WinSorvik *win = window();
    ASSERT_TRUE(select(win, path(QStringLiteral("A"))));
    // The content box only takes part once its filter is on; processEvents lets the window show it
    // before its colour is sampled.
    win->filterBits.set_flags(WinSorvik::FILTER_CONTENT, true);
    QCoreApplication::processEvents();
    qel::XLineEdit *edit = win->comboContent->getXLineEdit();
    ASSERT_NE(edit, nullptr);
    // The colour with no flash, which each query must return to afterwards.
    const QColor before = middleColour(edit);
    // An unclosed bracket, alone and after an operator; each must be refused without a search
    // starting.
    for (const char *query : {"(foo", "a & (b"}) {
        SCOPED_TRACE(query);
        win->comboContent->setEditText(QString::fromLatin1(query));
        // The text would paint over the middle; the colour is what counts.
        edit->setStyleSheet(QString());
        win->on_find();
        EXPECT_EQ(win->findState, WinSorvik::FIND_IDLE);
        edit->setText(QString());
        // The red holds only for a while: first it must be red, then within the hang guard it must
        // be back to the colour seen before.
        EXPECT_EQ(middleColour(edit), QColor(Qt::red)) << "during the flash";
        EXPECT_TRUE(QTest::qWaitFor([&]() { return middleColour(edit) == before; }, kit::kHangGuardMs))
            << "and after it";
    }
}

TEST_F(MainWindowNewUser, APathThatIsNotThereIsShownAndNoSearchRunsElsewhere)
{
    WinSorvik *win = window();
    ASSERT_TRUE(select(win, path(QStringLiteral("A"))));
    qel::XLineEdit *edit = win->navigationBar->editPath;
    // This folder is never created, so the path row names something that does not exist.
    const QString missing = path(QStringLiteral("missing"));
    edit->setText(missing);
    win->on_key_return();
    EXPECT_EQ(win->labelStatus->text(), QStringLiteral("Folder does not exist: ") + missing);
    // Emptied so the middle pixel shows the row's background, not the glyphs of the path.
    edit->setText(QString());
    EXPECT_EQ(middleColour(edit), QColor(Qt::red)) << "the path row flashes";
    // Put back so that the row and the tree's selection (A) disagree for the search below.
    edit->setText(missing);

    // The search would run in A while the row shows the missing folder.
    kit::LogCapture log;
    // Cleared so that equal text afterwards proves on_find wrote the message again itself.
    win->labelStatus->clear();
    win->on_find();
    EXPECT_EQ(win->findState, WinSorvik::FIND_IDLE);
    EXPECT_FALSE(win->is_search_running());
    EXPECT_EQ(win->labelStatus->text(), QStringLiteral("Folder does not exist: ") + missing);
    // The log line that on_find writes when a search really begins must be absent.
    EXPECT_FALSE(log.contains(QStringLiteral("WinSorvik::on_find, <<<")));

    // Once the row and the selection agree again, the search runs.
    edit->setText(path(QStringLiteral("B")));
    win->on_key_return();
    // Return on a path that exists moves the selection there, which the search needs before it
    // starts.
    ASSERT_TRUE(waitCurrent(win, path(QStringLiteral("B"))));
    win->on_find();
    EXPECT_NE(win->findState, WinSorvik::FIND_IDLE);
    EXPECT_TRUE(QTest::qWaitFor([&]() { return !win->is_search_running(); }, kit::kHangGuardMs));
    // Ends the finished search's state so the next test starts quiet.
    win->on_escape_key();
}

TEST_F(MainWindowNewUser, NoFolderAtAllIsShownToo)
{
    // An empty configured root, with the selection cleared below, leaves the window with no folder
    // at all.
    sorvik::gConfig.root.clear();
    WinSorvik *win = window();
    win->treeView->clearSelection();
    win->treeView->setCurrentIndex(QModelIndex());
    ASSERT_TRUE(win->treeView->selectedFile().filePath().isEmpty()) << "the cleared tree still names a folder";
    win->on_find();
    EXPECT_EQ(win->findState, WinSorvik::FIND_IDLE);
    EXPECT_EQ(win->labelStatus->text(), QStringLiteral("No folder selected"));
    qel::XLineEdit *edit = win->navigationBar->editPath;
    EXPECT_EQ(middleColour(edit), QColor(Qt::red)) << "the path row flashes";
}

TEST_F(MainWindowNewUser, TheSearchBoxesKeepWhatWasTyped)
{
    WinSorvik *win = window();
    // All three filter rows on, so each of the three boxes is visible and can take a click.
    win->filterBits.set_flags(WinSorvik::FILTER_CONTENT | WinSorvik::FILTER_PATTERN | WinSorvik::FILTER_NPATTERN, true);
    QCoreApplication::processEvents();
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win, kit::kHangGuardMs));
    for (qel::XComboBox *combo : {win->comboContent, win->comboPattern, win->comboNPattern}) {
        // A history entry that starts with the typed text; the box must keep exactly "mal" rather
        // than complete it to "malloc".
        combo->add_to_history(QStringLiteral("malloc"), Qt::MatchExactly);
        combo->setEditText(QString());
        kit::clickAsUser(combo->lineEdit());
        ASSERT_TRUE(combo->lineEdit()->hasFocus()) << "the click leaves the keyboard in the box";
        // Typed to the window, the keys reach whichever box the click gave the focus.
        kit::textToWindow(win, "mal");
        EXPECT_EQ(combo->currentText(), QStringLiteral("mal")) << combo->toolTip().toStdString();
    }
}

TEST_F(MainWindowNewUser, ReturnInAnOpenListOnlyChooses)
{
    WinSorvik *win = window();
    ASSERT_TRUE(select(win, path(QStringLiteral("A"))));
    win->filterBits.set_flags(WinSorvik::FILTER_TIME, true);
    QCoreApplication::processEvents();
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win, kit::kHangGuardMs));
    kit::LogCapture log;
    // The time filter switched on above is what shows this box.
    qel::XTypedComboBox<unsigned int> *combo = win->comboTimeArea;
    // A click opens the list; End and Return sent to the window reach it.
    kit::clickAsUser(combo);
    QAbstractItemView *list = combo->view();
    ASSERT_TRUE(QTest::qWaitFor([&]() { return list->isVisible(); }, kit::kHangGuardMs));
    // End moves the open list to its last row; the next check proves the key reached the list.
    kit::keyToWindow(win, Qt::Key_End);
    ASSERT_EQ(list->currentIndex().row(), combo->count() - 1);
    kit::keyToWindow(win, Qt::Key_Return);
    EXPECT_TRUE(QTest::qWaitFor([&]() { return !list->isVisible(); }, kit::kHangGuardMs));
    // The last row of the time box reads "year", so Return chose that row.
    EXPECT_EQ(combo->currentText(), QStringLiteral("year"));
    // Gives a queued search the time to start before the check that none did.
    QTest::qWait(50);
    EXPECT_EQ(win->findState, WinSorvik::FIND_IDLE) << "no search";
    EXPECT_FALSE(log.contains(QStringLiteral("*** WinSorvik::on_find")));
}

TEST_F(MainWindowNewUser, EscAndBackRecordTheCurrentFolderOnce)
{
    WinSorvik *win = window();
    ASSERT_TRUE(select(win, path(QStringLiteral("A"))));
    // Three Esc presses on the same folder must leave a single history entry.
    for (int i = 0; i < 3; ++i)
        win->on_escape_key();
    EXPECT_EQ(win->history.count(), 1);
    // B makes a second entry; Back returns to A at index 0, and Esc there must neither add a third
    // entry nor drop B.
    ASSERT_TRUE(select(win, path(QStringLiteral("B"))));
    win->on_navi_back();
    ASSERT_TRUE(waitCurrent(win, path(QStringLiteral("A"))));
    win->on_escape_key();
    EXPECT_EQ(win->history.count(), 2);
    EXPECT_EQ(win->history.current_index(), 0u);
    EXPECT_TRUE(win->navigationBar->btForward->isEnabled()) << "Esc keeps the way forward";
}

TEST_F(MainWindowNewUser, TheRootIsExpandedAtTheFirstStartAndAfterCollapse)
{
    WinSorvik *win = window();
    QAbstractItemModel *model = win->treeView->model();
    // The first row under the tree's root index, valid and expanded.
    const auto topExpanded = [&]() {
        const QModelIndex top = model->index(0, 0, win->treeView->rootIndex());
        return top.isValid() && win->treeView->isExpanded(top);
    };
    // An invalid root index means the tree's top rows are the file system's roots themselves.
    ASSERT_FALSE(win->treeView->rootIndex().isValid()) << "the tree starts below the file system's root";
    EXPECT_TRUE(QTest::qWaitFor(topExpanded, kit::kHangGuardMs)) << "the first start shows the root expanded";

    const QString deep = path(QStringLiteral("A/deep"));
    // Selecting a file inside A/deep opens every folder above it, which makes the collapse below
    // visible.
    ASSERT_TRUE(select(win, deep + QStringLiteral("/f.txt")));
    const QModelIndex deepIndex = win->treeView->indexFromDir(deep);
    ASSERT_TRUE(deepIndex.isValid());
    EXPECT_TRUE(win->treeView->isExpanded(deepIndex));
    win->treeView->collapse_all_except_root();
    // The index is looked up again after the collapse instead of reusing deepIndex.
    EXPECT_FALSE(win->treeView->isExpanded(win->treeView->indexFromDir(deep)));
    EXPECT_TRUE(topExpanded()) << "collapsed down to the root's own rows";
}

} // namespace

namespace {

// Each language's help page must name the query syntax; the ampersand appears HTML-escaped as
// "&amp;".
TEST(MainWindowHelpPages, EachLanguageExplainsTheQuery)
{
    for (const char *lang : {"en", "de", "ru"}) {
        SCOPED_TRACE(lang);
        QFile page(QStringLiteral(":/sk/html/index.%1.html").arg(QLatin1String(lang)));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(page.readAll());
        for (const char *part : {"&amp;", " | ", "~", "(a | b)", "{i}", "{w}", "{3}", "\"", "*stdio.h"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    }
}

} // namespace

namespace {

// The mean brightness of the icon's opaque pixels (0..255).
int brightness(const QIcon &icon)
{
    // Converted to ARGB32 so that pixelColor reports each pixel's alpha.
    const QImage image = icon.pixmap(22, 22).toImage().convertToFormat(QImage::Format_ARGB32);
    long sum = 0;
    long count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Pixels more than half transparent are skipped, so only the drawn shape counts.
            if (c.alpha() < 128)
                continue;
            sum += qGray(c.rgb());
            ++count;
        }
    }
    // -1 for an icon with no opaque pixel, which fails the test's lower limit of 90.
    return count ? int(sum / count) : -1;
}

TEST_F(MainWindowNewUser, EveryTrayMenuIconReadsOnTheDarkStyle)
{
    // The tray is deleted and made again inside the dark style, so its icons are chosen under that
    // style.
    kit::DarkStyleScope dark;
    sorvik::WinTray::delete_instance();
    sorvik::WinTray *tray = sorvik::WinTray::instance();
    int icons = 0;
    for (QAction *action : tray->menu()->actions()) {
        if (action->isSeparator() || action->icon().isNull())
            continue;
        ++icons;
        EXPECT_GT(brightness(action->icon()), 90) << action->text().toStdString();
    }
    // Guards against a menu whose icons all went missing, which the loop alone would pass.
    EXPECT_GE(icons, 3);
    sorvik::WinTray::delete_instance();
}

} // namespace

namespace {
// The first-start page and F3 open help windows; Alt+A there is the
// program's about, not the framework's test programs'.
TEST_F(MainWindowNewUser, AltAInAHelpWindowShowsTheProgramsAbout)
{
    WinSorvik *win = window();
    win->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(win, kit::kHangGuardMs));
    // The first visible top-level widget that was not in the given snapshot, or null.
    const auto newWindow = [](const QWidgetList &before) -> QWidget * {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!before.contains(w) && w->isVisible())
                return w;
        }
        return nullptr;
    };
    // Snapshot taken before F3, so that only the help window counts as new.
    const QWidgetList first = QApplication::topLevelWidgets();
    kit::keyToWindow(win, Qt::Key_F3);
    QWidget *help = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&]() { return (help = newWindow(first)) != nullptr; }, kit::kHangGuardMs));
    help->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(help, kit::kHangGuardMs));
    const QWidgetList second = QApplication::topLevelWidgets();
    // Alt+A goes to the help window, so the about window found next must be the program's.
    kit::keyToWindow(help, Qt::Key_A, Qt::AltModifier);
    QWidget *about = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&]() { return (about = newWindow(second)) != nullptr; }, kit::kHangGuardMs));
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Sorvik"));
    // The fixture's TearDown deletes only main and details windows, so these two are deleted here.
    delete about;
    delete help;
}

} // namespace

namespace {

// At the start size the previews get a third of the width; the result table
// needs more for its Hits and Path columns.
TEST_F(MainWindowNewUser, ResultsWidenTheirSideAndGiveItBack)
{
    WinSorvik *win = window();
    win->resize(1200, 600);
    // The tree gets 800 of the 1200 pixels, leaving too little for the result table's columns.
    win->splitter->setSizes({800, 400});
    QCoreApplication::processEvents();
    const QList<int> before = win->splitter->sizes();
    const QString file = writeFile(QStringLiteral("A/r.txt"), "a hit\n");
    qel::find::XRamLayer layer;
    // One mark makes a single result for r.txt, enough to fill the table's columns.
    layer.add_mark(qel::find::XRam(2, 5));
    std::vector<sorvik::FileResult> results;
    results.emplace_back(layer, QFileInfo(file));
    win->findResults->setFileResults(std::move(results));
    win->show_results_panel();
    QCoreApplication::processEvents();
    QTableView *table = win->findResults->table();
    const QHeaderView *header = table->horizontalHeader();
    for (int column : {int(sorvik::FileResultModel::COL_HITS), int(sorvik::FileResultModel::COL_PATH)}) {
        SCOPED_TRACE(column);
        EXPECT_FALSE(table->isColumnHidden(column));
        // The column must begin at least 20 pixels inside the viewport, not merely exist beyond
        // its edge.
        EXPECT_LT(header->sectionViewportPosition(column) + 20, table->viewport()->width())
            << "in sight; splitter " << win->splitter->sizes()[0] << "," << win->splitter->sizes()[1] << " table "
            << table->width();
    }
    EXPECT_LT(win->splitter->sizes()[0], before[0]) << "the tree narrowed";

    win->show_preview_container();
    // Going back to the previews restores the splitter to exactly the sizes it had before.
    EXPECT_EQ(win->splitter->sizes(), before);
    win->show_results_panel();
    EXPECT_LT(win->splitter->sizes()[0], before[0]) << "again the next time";
    win->show_preview_container();
}

} // namespace

namespace {

// The English texts of the compiled-in table with both of their translations.
QSet<QString> translatedKeys()
{
    // Each Message start clears the three texts; at its end the English text is kept only when
    // both the German and the Russian ones are non-empty. A table that cannot be opened gives an
    // empty set.
    QSet<QString> keys;
    QFile file(QStringLiteral(":/sk/lang/lang.xml"));
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    QXmlStreamReader xml(&file);
    QString en;
    QString de;
    QString ru;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Message")) {
            en.clear();
            de.clear();
            ru.clear();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("en")) {
            en = xml.readElementText();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("de")) {
            de = xml.readElementText();
        } else if (xml.isStartElement() && xml.name() == QLatin1String("ru")) {
            ru = xml.readElementText();
        } else if (xml.isEndElement() && xml.name() == QLatin1String("Message") && !de.isEmpty() && !ru.isEmpty()) {
            keys.insert(en);
        }
    }
    return keys;
}

// Every text the main window, its find panel, its result table, the tray
// menu, the settings dialog and the details window look up stands in the
// table in German and Russian.
TEST_F(MainWindowNewUser, EveryTextLookedUpHasItsGermanAndRussianEntry)
{
    QSet<QString> asked;
    // Records every key looked up from here until the hook is removed below.
    qel::set_xt_lookup_hook([&](const QString &key) { asked.insert(key); });
    sorvik::WinTray::delete_instance();
    WinSorvik *win = window();
    // Every filter bit is set, so every filter row builds its texts.
    win->filterBits.set_flags(0xFFFFFFFFu, true);
    QCoreApplication::processEvents();
    std::vector<sorvik::FileResult> results;
    // An empty result list still sets up the result table and its texts.
    win->findResults->setFileResults(std::move(results));
    win->show_results_panel();
    win->on_key_return();
    win->aboutProgram();
    {
        sorvik::DiaSorvikConfig settings;
        settings.setup(sorvik::gConfig);
    }
    WinSorvik::open_stand_alone_preview(QFileInfo(path(QStringLiteral("A/f.txt"))));
    QCoreApplication::processEvents();
    // Removed before the check so that later lookups do not change the recorded set.
    qel::set_xt_lookup_hook(nullptr);

    const QSet<QString> table = translatedKeys();
    ASSERT_FALSE(table.isEmpty());
    QStringList missing;
    for (const QString &key : asked) {
        if (!table.contains(key))
            missing << key;
    }
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral("\n")).toStdString();
    // More than 20 keys proves that the hook was really called during the window's setup.
    EXPECT_GT(asked.size(), 20);
}

} // namespace
