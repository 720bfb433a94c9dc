/*
 * Drives the details window from outside with GoogleTest and Qt Test: each case writes a file
 * through the fixture, opens a window on it and checks the tabs, the text preview's switch menu,
 * its search rows, the layer marks in the text view and the ways the window closes. The helpers
 * are used in one order: open shows the window and waits for exposure, search fills a row and
 * waits until it stops searching, and layer reads the result back by ID. Waits go through
 * QTest::qWaitFor with kit::kHangGuardMs, so a hang fails a case instead of blocking the run.
 * Calls that leave no widget trace are counted in kit::LogCapture after sync.
 */
#include "MainWindowFixture.h"

#include "win/PanPreviewAsc.h"
#include "win/PanPreviewHex.h"
#include "win/PanPreviewImg.h"
#include "win/PanStats.h"
#include "win/PanelSearch.h"

#include "kit/BigFile.h"
#include "kit/BytesRead.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/HeldInput.h"
#include "kit/gui/PopupDriver.h"
#include "kit/gui/UserInput.h"

#include "qel/Logger.h"
#include "qel/XThreadPool.h"
#include "qel/find/XContentFilter.h"
#include "qel/find/XRamLayer.h"
#include "qel/find/XRamLayerGroup.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/XAction.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XColorLabel.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XMenu.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XSlider.h"
#include "qel/vistra/XTabWidget.h"
#include "qel/vistra/XTextView.h"
#include "qel/vistra/XTypedComboBox.h"
#include "qel/NumberTexts.h"

#include <QLineEdit>
#include <QPointer>
#include <QProcess>

using sorvik::PanPreviewAsc;
using sorvik::PanelSearch;
using sorvik::WinDetails;

namespace {

using qel::find::XRam;
using qel::find::XRamLayer;

// Adds window helpers to the main window fixture, whose writeFile and path supply the files every
// case opens.
class DetailsTest : public wintest::MainWindowFixture
{
protected:
    static qel::XNode *nodeView()
    {
        // The View node under GUI under the application node; every window these helpers open is
        // set up on this same node.
        return qel::KernelGUI::kernelGui()
            ->getCreateNodeApplication()
            ->getCreateNode(QStringLiteral("GUI"))
            ->getCreateNode(QStringLiteral("View"));
    }

    // A details window on the file as the main window opens it, 800 x 500 and shown.
    static WinDetails *open(const QString &file, bool stats = false)
    {
        // Created with new and given no parent; the closing cases watch windows through QPointer
        // to see that a close deletes them.
        auto *win = new WinDetails();
        win->setup(nodeView(), true);
        // Title before file, the same order the tab case repeats for each file; that case expects
        // the title to be the absolute path.
        win->set_window_title(QFileInfo(file));
        win->set_file(QFileInfo(file), stats);
        win->resize(800, 500);
        win->show();
        // A window that never gets exposed only marks the case failed; it is still returned, so
        // later checks report what went wrong.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(win, kit::kHangGuardMs));
        return win;
    }

    // Label of the current tab, such as "Text" or "HEX"; the tab cases compare against these
    // labels.
    static QString currentTab(WinDetails *win) { return win->tabs->tabText(win->tabs->currentIndex()); }

    static XRamLayer *layer(WinDetails *win, std::uint32_t id)
    {
        qel::find::XRamLayerGroup &group = win->panAsc->textView->layerGroupSearch();
        // Null while no layer with this ID exists, so a case can ASSERT_NE before using it; search
        // row N fills layer 1000 + N in the cases below.
        return group.contains_layer(id) ? &group.layer_by_ID(id) : nullptr;
    }

    // Types the pattern into the row and starts its search; waits for the marks.
    static bool search(WinDetails *win, int row, const QString &pattern)
    {
        // Calls on_search directly instead of going through the keyboard, so focus plays no part;
        // the Return-key path is covered by the slider case.
        PanelSearch *pan = win->panAsc->get_panel_search(unsigned(row));
        pan->comboPattern->setCurrentText(pattern);
        win->panAsc->on_search(pan);
        // True once the row no longer reports searching, false if that outlasts the hang guard; it
        // says nothing about how many hits were found.
        return QTest::qWaitFor([&] { return !win->panAsc->is_searching(row); }, kit::kHangGuardMs);
    }

    // Lines "alpha beta N" for N in 1..lines, with "gamma" on every second line.
    QString sampleFile(int lines = 5)
    {
        QByteArray text;
        for (int i = 1; i <= lines; ++i)
            text += "alpha beta " + QByteArray::number(i) + (i % 2 == 0 ? " gamma" : "") + "\n";
        return writeFile(QStringLiteral("sample.cpp"), text);
    }
};

TEST_F(DetailsTest, TabChosenByTheFileAndIconAndButtonRowFollowTheTab)
{
    // Extension picks XML, Text or HEX; the stats flag overrides it, so the same a.cpp gives
    // Stats.
    const struct
    {
        const char *name;
        bool stats;
        const char *tab;
    } cases[] = {{"a.xml", false, "XML"}, {"a.cpp", false, "Text"}, {"data.zzz", false, "HEX"}, {"a.cpp", true, "Stats"}};
    // One window: each set_file chooses the tab afresh.
    WinDetails *win = open(writeFile(QStringLiteral("b.cpp"), "int b;\n"));
    for (const auto &c : cases) {
        // Every file gets the same bytes, so only the name and the stats flag differ between
        // cases.
        const QString file = writeFile(QString::fromLatin1(c.name), "<a>text</a>\n");
        win->set_window_title(QFileInfo(file));
        win->set_file(QFileInfo(file), c.stats);
        EXPECT_EQ(currentTab(win), QString::fromLatin1(c.tab)) << c.name;
        EXPECT_EQ(win->windowTitle(), QFileInfo(file).absoluteFilePath());
        // With statistics the current panel shows no file of its own, so is_file is not required
        // in that case.
        EXPECT_TRUE(win->currentPreview()->is_file(QFileInfo(file)) || c.stats) << c.name;
        // The text tab's own controls are on the button row only while it is current.
        EXPECT_EQ(win->stackButtons->currentWidget() == win->panTextControls, currentTab(win) == "Text") << c.name;
    }
    // Tab order is fixed; index 3 is HEX and 0 is Text in the switches below.
    EXPECT_EQ(win->tabs->count(), 5);
    const QStringList labels{"Text", "XML", "Image", "HEX", "Stats"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(win->tabs->tabText(i), labels[i]);
    win->tabs->setCurrentIndex(3);
    // Equal cache keys show the window icon is the current tab's icon.
    EXPECT_EQ(win->windowIcon().cacheKey(), win->tabs->tabIcon(3).cacheKey());
    EXPECT_NE(win->stackButtons->currentWidget(), win->panTextControls);
    win->tabs->setCurrentIndex(0);
    EXPECT_EQ(win->windowIcon().cacheKey(), win->tabs->tabIcon(0).cacheKey());
    EXPECT_EQ(win->stackButtons->currentWidget(), win->panTextControls);
}

TEST_F(DetailsTest, TabsOpenLazilyOnceAndARefusedTabStaysDisabled)
{
    // Capture starts before the window opens, so the first open_in of the text tab is counted as
    // well.
    kit::LogCapture log;
    WinDetails *win = open(writeFile(QStringLiteral("a.cpp"), "int a;\n"));
    // Visits HEX twice, Text twice more after the first open, and Stats twice.
    win->tabs->setCurrentWidget(win->panHex);
    win->tabs->setCurrentWidget(win->panAsc);
    win->tabs->setCurrentWidget(win->panHex);
    win->tabs->setCurrentWidget(win->panStats);
    win->tabs->setCurrentWidget(win->panAsc);
    win->tabs->setCurrentWidget(win->panStats);
    ASSERT_TRUE(log.sync());
    // Text and HEX are opened once each however often they are revisited.
    EXPECT_EQ(log.countText("WinDetails::open_in, PanPreviewAsc"), 1);
    EXPECT_EQ(log.countText("WinDetails::open_in, PanPreviewHex"), 1);
    // The statistics show no file of their own: each visit opens the head page again.
    EXPECT_EQ(log.countText("WinDetails::open_in, PanPreviewStats"), 2);

    // Bytes that are no picture under a picture's name: the image tab is chosen, refuses, and stays off.
    WinDetails *bad = open(writeFile(QStringLiteral("bad.png"), "this is no picture at all"));
    const int image = bad->tabs->indexOf(bad->panImg);
    // Qt moves the current tab off a tab that gets disabled: the next one shows the bytes.
    EXPECT_EQ(bad->tabs->currentIndex(), bad->tabs->indexOf(bad->panHex));
    EXPECT_FALSE(bad->tabs->isTabEnabled(image));
    ASSERT_TRUE(log.sync());
    // One refusal is logged for the image tab.
    EXPECT_EQ(log.count("WinDetails::on_tab_changed - CANNOT open file with:"), 1);
    bad->tabs->setCurrentWidget(bad->panHex);
    // Setting the same file again leaves the image tab off while HEX stays usable.
    bad->set_file(QFileInfo(path(QStringLiteral("bad.png"))), false);
    EXPECT_FALSE(bad->tabs->isTabEnabled(image));
    EXPECT_TRUE(bad->tabs->isTabEnabled(bad->tabs->indexOf(bad->panHex)));
}

TEST_F(DetailsTest, SwitchesDefaultMenuResetAndSettingsOfTheNextWindow)
{
    WinDetails *win = open(sampleFile());
    PanPreviewAsc *asc = win->panAsc;
    // No "bitsConfig": ruler, navigation and the first search row.
    EXPECT_EQ(asc->bits.flags(), 1034u);
    EXPECT_TRUE(asc->held_preview().is_ruler());
    EXPECT_TRUE(asc->panNavi->isVisibleTo(win));
    EXPECT_TRUE(asc->get_panel_search(0)->isVisibleTo(win));
    EXPECT_FALSE(asc->get_panel_search(1)->isVisibleTo(win));
    EXPECT_FALSE(asc->get_panel_search(2)->isVisibleTo(win));
    // The character line stays hidden while no character-info switch is on.
    EXPECT_FALSE(asc->editCharInfo->isVisibleTo(win));

    struct Entry
    {
        QString text;
        int id;
        bool checked;
    };
    std::vector<Entry> seen;
    // The driver receives the popup the next call opens; it records each entry and triggers Wrap
    // while the menu is up, so the menu's own handler sets the bit.
    kit::PopupDriver driver([&](QMenu &menu) {
        EXPECT_TRUE(menu.toolTipsVisible());
        for (QAction *a : menu.actions()) {
            auto *x = dynamic_cast<qel::XAction *>(a);
            seen.push_back({a->isSeparator() ? QStringLiteral("-") : a->text(), x ? x->ID() : 0, a->isChecked()});
            if (a->text() == QLatin1String("Wrap"))
                a->trigger();
        }
    });
    asc->sub_menu_filter();
    ASSERT_TRUE(driver.seen());
    // Fourteen entries: three view switches, a separator, two search-layer switches, six
    // mouse-over switches, a separator and Reset All.
    const std::vector<Entry> expected{{"Ruler", 2, true}, {"Wrap", 4, false}, {"Navigation", 8, true}, {"-", 0, false},
        {"1.Search Layer", 1024, true}, {"2.Search Layer", 2048, false}, {"Mouse over Character", 16, false},
        {"Mouse over Character-INFO", 32, false}, {"Mouse over Word", 64, false}, {"Mouse over Line", 128, false},
        {"Mouse over Sentence", 256, false}, {"Mouse over Paragraph", 512, false}, {"-", 0, false},
        {"Reset All", 0, false}};
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].text, expected[i].text) << i;
        // Separators and Reset All carry no ID or check state worth comparing, so only their text
        // is checked.
        if (expected[i].text != "-" && expected[i].text != "Reset All") {
            EXPECT_EQ(seen[i].id, expected[i].id) << i;
            EXPECT_EQ(seen[i].checked, expected[i].checked) << i;
        }
    }
    // The bit changes at once; the preview wraps later, hence the wait that follows.
    EXPECT_EQ(asc->bits.flags(), 1034u | 4u) << "checking Wrap sets its bit";
    EXPECT_TRUE(QTest::qWaitFor([&] { return asc->held_preview().is_wrap(); }, kit::kHangGuardMs))
        << "checking Wrap never wrapped the text";

    // Every mouse-over switch adds one inactive mark of its category in the default colour.
    asc->bits.set_flags(1034u | 16 | 32 | 64 | 128 | 256 | 512 | 2048, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return asc->editCharInfo->isVisibleTo(win); }, kit::kHangGuardMs))
        << "the character line never showed";
    XRamLayer &over = asc->textView->layerMouseOver();
    // Five marks for the six mouse-over bits set.
    ASSERT_EQ(over.size(), 5u);
    std::vector<int> categories;
    for (const XRam &m : over) {
        categories.push_back(m.category);
        EXPECT_EQ(m.color, 0xFF73D216u);
        EXPECT_FALSE(m.active);
    }
    // Sorted so the check does not depend on the order marks sit in the layer.
    std::sort(categories.begin(), categories.end());
    EXPECT_EQ(categories, (std::vector<int>{20, 30, 40, 45, 50}));
    EXPECT_TRUE(asc->get_panel_search(1)->isVisibleTo(win));
    // Clearing 64, the word switch, takes away the mark of category 30 and leaves four.
    asc->bits.set_flag(64, false, true, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return over.size() == 4u; }, kit::kHangGuardMs))
        << "switching the word off never took its mark away";
    EXPECT_EQ(over.size(), 4u);
    EXPECT_FALSE(over.contains_mark(30));

    // Settings go with the window's close and come back in the next window.
    asc->bits.set_flag(64, true, true, true);
    // A row colour set before the close, checked in the next window along with the flags.
    asc->get_panel_search(1)->labelColor->setCol(QColor(Qt::red));
    const std::uint32_t saved = asc->bits.flags();
    // The close stores flags and colour; the next window, set up on the same node, reads them
    // back, character line included.
    win->close();
    WinDetails *next = open(sampleFile());
    EXPECT_EQ(next->panAsc->bits.flags(), saved);
    EXPECT_EQ(next->panAsc->get_panel_search(1)->color(), QColor(Qt::red));
    EXPECT_TRUE(next->panAsc->editCharInfo->isVisibleTo(next));

    // "Reset All" hides everything and takes the mouse-over marks away.
    kit::PopupDriver reset([](QMenu &menu) { menu.actions().last()->trigger(); });
    next->panAsc->sub_menu_filter();
    ASSERT_TRUE(reset.seen());
    EXPECT_EQ(next->panAsc->bits.flags(), 0u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return next->panAsc->textView->layerMouseOver().size() == 0u; }, kit::kHangGuardMs))
        << "the reset never took the mouse-over marks away";
    EXPECT_EQ(next->panAsc->textView->layerMouseOver().size(), 0u);
    EXPECT_FALSE(next->panAsc->held_preview().is_ruler());
    EXPECT_FALSE(next->panAsc->panNavi->isVisibleTo(next));
    EXPECT_FALSE(next->panAsc->editCharInfo->isVisibleTo(next));
    for (unsigned i = 0; i < 3; ++i)
        EXPECT_FALSE(next->panAsc->get_panel_search(i)->isVisibleTo(next));
}

TEST_F(DetailsTest, SliderSheetTakesTheHandleColour)
{
    // The sheet is a template: the given colour fills the handle, no "$(" placeholder is left, and
    // the disabled handle keeps lightGray whatever colour is passed.
    const QString sheet = PanPreviewAsc::slider_style(QStringLiteral("#00ff00"));
    EXPECT_TRUE(sheet.startsWith('\n'));
    EXPECT_FALSE(sheet.contains(QStringLiteral("$(")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("QSlider::handle:vertical\n{\n    background: #00ff00;\n")));
    EXPECT_TRUE(sheet.contains(QStringLiteral("QSlider::handle:vertical:disabled\n{\n    background: lightGray;\n")));
}

TEST_F(DetailsTest, LayerSearchWalksItsHitsWithSliderAndButtons)
{
    WinDetails *win = open(sampleFile());
    PanPreviewAsc *asc = win->panAsc;
    PanelSearch *pan = asc->get_panel_search(0);
    // Return in the pattern field runs that row's search: a click into the
    // field, the pattern typed and Return, all to the window.
    kit::keyboardNowhere(win);
    kit::clickAsUser(pan->comboPattern->lineEdit());
    ASSERT_TRUE(QTest::qWaitFor([pan] { return pan->comboPattern->lineEdit()->hasFocus(); }, kit::kHangGuardMs))
        << "the click leaves the keyboard in the field";
    kit::textToWindow(win, "beta");
    kit::keyToWindow(win, Qt::Key_Return);
    // "beta" once on each of the five lines gives a count of 5.
    EXPECT_TRUE(QTest::qWaitFor([pan] { return pan->labelCount->text() == QStringLiteral("5"); }, kit::kHangGuardMs))
        << pan->labelCount->text().toStdString();
    XRamLayer *hits = layer(win, 1000);
    ASSERT_NE(hits, nullptr);
    EXPECT_EQ(hits->size(), 5u);
    // The new layer becomes the active one the slider and buttons walk.
    EXPECT_EQ(asc->active_layer(), hits);
    EXPECT_EQ(asc->slider->minimum(), 0);
    EXPECT_EQ(asc->slider->maximum(), 4);
    // The slider runs backwards: value = maximum - active index, so index 0 shows as 4.
    EXPECT_EQ(asc->slider->value(), 4);
    EXPECT_EQ(hits->active_mark_index(), 0);
    EXPECT_EQ(pan->comboPattern->itemText(0), QStringLiteral("beta")) << "into the history";
    EXPECT_TRUE(asc->panNavi->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return asc->slider->styleSheet().contains(QStringLiteral("background: #00ff00;")); }, kit::kHangGuardMs))
        << "the slider never took the layer's colour";

    // Value 0 maps to index 4 - 0 = 4.
    asc->slider->setValue(0, true);
    EXPECT_EQ(hits->active_mark_index(), 4);
    const struct
    {
        qel::XButton *button;
        int index;
        int slider;
    } steps[] = {{asc->btNext, 4, 0}, {asc->btFirst, 0, 4}, {asc->btPrevious, 0, 4}, {asc->btNext, 1, 3},
        {asc->btLast, 4, 0}};
    for (const auto &s : steps) {
        QTest::mouseClick(s.button, Qt::LeftButton);
        EXPECT_EQ(hits->active_mark_index(), s.index);
        EXPECT_EQ(asc->slider->value(), s.slider);
    }
    // After the walk exactly one mark of the layer is active.
    int active = 0;
    for (const XRam &m : *hits)
        active += m.active ? 1 : 0;
    EXPECT_EQ(active, 1);
}

TEST_F(DetailsTest, LayerSearchFailuresAndThreeLayersOfTheirOwn)
{
    WinDetails *win = open(sampleFile());
    PanPreviewAsc *asc = win->panAsc;
    kit::LogCapture log;
    // No hit: the count is 0, navigation is disabled and the pattern stays in the field.
    ASSERT_TRUE(search(win, 0, QStringLiteral("nothing-like-this")));
    EXPECT_FALSE(asc->panNavi->isEnabled());
    EXPECT_EQ(asc->get_panel_search(0)->labelCount->text(), QStringLiteral("0"));
    EXPECT_EQ(asc->get_panel_search(0)->comboPattern->currentText(), QStringLiteral("nothing-like-this"));
    // A blank pattern and an unbalanced expression are both run; the log shows how each was turned
    // away.
    ASSERT_TRUE(search(win, 0, QStringLiteral("   ")));
    ASSERT_TRUE(search(win, 0, QStringLiteral("(a")));
    ASSERT_TRUE(log.sync());
    EXPECT_TRUE(log.hasText("PanelResults::on_jump_to_result, NIX"));
    EXPECT_TRUE(log.hasText("PanPreviewAsc::on_search, search for text but text ist empty"));
    // Log texts are matched as written, spelling included; the bad expression is logged at warning
    // level.
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, "PanPreviewAsc::on_search, problems with expression '(a'"));
    // The flash turns the field red at once and back after 600 ms.
    QLineEdit *edit = asc->get_panel_search(0)->comboPattern->lineEdit();
    // Right after the failed searches the field is not white yet.
    EXPECT_NE(qel::XTools::backgroundColor(edit), QColor(Qt::white));
    EXPECT_TRUE(QTest::qWaitFor([&] { return qel::XTools::backgroundColor(edit) == QColor(Qt::white); }, kit::kHangGuardMs))
        << "the field stayed " << qPrintable(qel::XTools::backgroundColor(edit).name());

    // Adds 2048 and 4096 to the defaults before the three rows search.
    asc->bits.set_flags(1034u | 2048 | 4096, true);
    const struct
    {
        int row;
        const char *term;
        const char *count;
        QRgb colour;
    } rows[] = {{0, "alpha", "5", 0xFF00FF00u}, {1, "beta", "5", 0xFFFFFF00u}, {2, "gamma", "2", 0xFF00FFFFu}};
    for (const auto &r : rows)
        ASSERT_TRUE(search(win, r.row, QString::fromLatin1(r.term)));
    for (const auto &r : rows) {
        XRamLayer *hits = layer(win, 1000u + std::uint32_t(r.row));
        ASSERT_NE(hits, nullptr) << r.term;
        EXPECT_EQ(asc->get_panel_search(unsigned(r.row))->labelCount->text(), QString::fromLatin1(r.count));
        EXPECT_EQ(hits->color_background(), r.colour) << r.term;
        for (const XRam &m : *hits)
            EXPECT_EQ(m.color, r.colour) << r.term;
    }
    // Row 2's layer, the last searched, is active; its two "gamma" hits give a slider maximum of
    // 1.
    EXPECT_EQ(asc->active_layer()->idLayer, 1002u) << "the last search";
    EXPECT_EQ(asc->slider->maximum(), 1);

    // A colour chosen with Ctrl+click recolours the layer and makes it active.
    PanelSearch *second = asc->get_panel_search(1);
    // After the recolour the slider switches to row 1's five "beta" hits, maximum 4, and takes
    // #ff0000.
    second->labelColor->listenerColor.fire(QColor(Qt::red));
    EXPECT_EQ(asc->active_layer()->idLayer, 1001u);
    EXPECT_EQ(layer(win, 1001)->color_background(), 0xFFFF0000u);
    EXPECT_EQ(layer(win, 1001)->arMarkRam[0].color, 0xFFFF0000u);
    EXPECT_EQ(asc->slider->maximum(), 4);
    EXPECT_TRUE(asc->slider->styleSheet().contains(QStringLiteral("background: #ff0000;")));
    // A plain click makes the row's layer active with its colour.
    QTest::mouseClick(asc->get_panel_search(0)->labelColor, Qt::LeftButton);
    // Back to row 0's layer and its colour; row 2's count is left alone.
    EXPECT_EQ(asc->active_layer()->idLayer, 1000u);
    EXPECT_TRUE(asc->slider->styleSheet().contains(QStringLiteral("background: #00ff00;")));
    EXPECT_EQ(asc->get_panel_search(2)->labelCount->text(), QStringLiteral("2"));
}

TEST_F(DetailsTest, LayerCountEqualsGrep)
{
    QByteArray text;
    for (int i = 0; i < 300; ++i)
        text += "row " + QByteArray::number(i) + (i % 7 == 0 ? " needle and needle\n" : i % 3 == 0 ? " needle\n" : "\n");
    const QString file = writeFile(QStringLiteral("grep.txt"), text);
    WinDetails *win = open(file);
    // The first scope entry is selected before the search.
    win->panAsc->get_panel_search(0)->comboScope->select(0);
    ASSERT_TRUE(search(win, 0, QStringLiteral("needle")));
    QProcess grep;
    // The path goes to sh as $1, so the file name is not part of the command text; grep -o prints
    // one line per occurrence, so a row with two needles counts twice.
    grep.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("grep -oF needle \"$1\" | wc -l"), QStringLiteral("sh"), file});
    ASSERT_TRUE(grep.waitForFinished(kit::kHangGuardMs));
    const int expected = QString::fromLatin1(grep.readAllStandardOutput()).trimmed().toInt();
    EXPECT_GT(expected, 100);
    EXPECT_EQ(layer(win, 1000)->size(), std::uint64_t(expected));
    // The label is format1000 of the count; 171 has no group separator.
    EXPECT_EQ(win->panAsc->get_panel_search(0)->labelCount->text(), qel::format1000(expected));
}

TEST_F(DetailsTest, CopyEntriesAndCharacterLine)
{
    QByteArray text(1200, 'a');
    // 1200 bytes of 'a', then "ä" at 1200..1201, "b" at 1202, a four-byte character at 1203..1206
    // and "c" at 1207.
    text += "\xC3\xA4" "b\xF0\x9F\x98\x80" "c\n";
    WinDetails *win = open(writeFile(QStringLiteral("chars.txt"), text));
    PanPreviewAsc *asc = win->panAsc;
    // 88 characters is accepted by both copy entries, 89 disables both.
    for (int length : {88, 89}) {
        qel::XMenu menu;
        asc->fill_copy_entries(menu, QString(length, 'x'));
        const QList<QAction *> actions = menu.actions();
        ASSERT_EQ(actions.size(), 3);
        EXPECT_TRUE(actions[0]->isSeparator());
        EXPECT_EQ(actions[1]->text(), QStringLiteral("copy to search &1"));
        EXPECT_EQ(actions[2]->text(), QStringLiteral("copy to search &2"));
        EXPECT_EQ(actions[1]->isEnabled(), length <= 88) << length;
        EXPECT_EQ(actions[2]->isEnabled(), length <= 88) << length;
    }
    // Copying puts the text in quotes into the row's pattern field and starts no search.
    for (int row : {0, 1}) {
        qel::XMenu menu;
        asc->fill_copy_entries(menu, QStringLiteral("two words"));
        // Index 1 + row because entry 0 is the separator.
        menu.actions()[1 + row]->trigger();
        EXPECT_EQ(asc->get_panel_search(unsigned(row))->comboPattern->currentText(), QStringLiteral("\"two words\""));
        EXPECT_FALSE(asc->is_searching(row)) << "copying starts no search";
    }

    asc->bits.set_flags(1034u | 16 | 32, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return asc->editCharInfo->isVisibleTo(win); }, kit::kHangGuardMs))
        << "the character line never showed";
    // "b" after the two bytes of "ä", "c" after the four of a character outside the BMP.
    const struct
    {
        std::int64_t pos;
        const char *ch;
        const char *html;
        const char *bytePos;
    } cases[] = {{1202, "b", "&#98;", "1.202"}, {1207, "c", "&#99;", "1.207"}};
    for (const auto &c : cases) {
        // A record carrying only a character mark, fed to on_mouse_over directly.
        qel::viewText::MouseOverMark record;
        record.markChar = XRam(c.pos, c.pos + 1, XRam::CATEGORY_CHAR);
        asc->on_mouse_over(record);
        const QString line = asc->editCharInfo->text();
        // The line starts with the character and two spaces, holds its decimal HTML entity and
        // ends with the byte position grouped with a dot, 1202 as 1.202.
        EXPECT_TRUE(line.startsWith(QString::fromLatin1(c.ch) + "  ")) << line.toStdString();
        EXPECT_TRUE(line.contains(QString::fromLatin1(c.html))) << line.toStdString();
        EXPECT_TRUE(line.endsWith(QStringLiteral(" byte-pos:") + QString::fromLatin1(c.bytePos))) << line.toStdString();
        // The character mark follows the mouse.
        const XRam *mark = asc->textView->layerMouseOver().mark_by_category(XRam::CATEGORY_CHAR);
        ASSERT_NE(mark, nullptr);
        EXPECT_EQ(mark->start, c.pos);
    }
}

TEST_F(DetailsTest, PatternModeMarksTheSelectionInLayer1002)
{
    WinDetails *win = open(sampleFile());
    PanPreviewAsc *asc = win->panAsc;
    int changes = 0;
    // Counts every change of the mode, from whichever side it comes.
    asc->patternSelectionMode.listener += [&changes](const bool &) { ++changes; };
    qel::PreviewAscii &preview = asc->held_preview();
    // A double click in the preview toggles the mode; the button follows it.
    preview.listener_double_click.fire(&preview);
    EXPECT_TRUE(asc->patternSelectionMode.get());
    EXPECT_TRUE(win->btPattern->isChecked());
    preview.listener_double_click.fire(&preview);
    EXPECT_FALSE(asc->patternSelectionMode.get());
    EXPECT_FALSE(win->btPattern->isChecked());
    QTest::mouseClick(win->btPattern, Qt::LeftButton);
    EXPECT_TRUE(asc->patternSelectionMode.get());
    EXPECT_TRUE(win->btPattern->isChecked());
    // Three toggles give three changes, so setting the button from the mode does not feed back
    // into the mode.
    EXPECT_EQ(changes, 3) << "the button follows the mode without a loop";

    // "beta" is bytes 6..10 of the first line; drag reports come in bursts.
    asc->textView->listenerSelection.fire(XRam(6, 8));
    // Only the settled selection 6..10 ends as marks; the 6..8 report in the same burst leaves
    // none, since every mark must read "beta".
    asc->textView->listenerSelection.fire(XRam(6, 10));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return layer(win, 1002) != nullptr && layer(win, 1002)->size() == 5u; }, kit::kHangGuardMs))
        << "the selection never marked its five matches";
    EXPECT_FALSE(asc->is_searching(3));
    for (const XRam &m : *layer(win, 1002))
        EXPECT_EQ(asc->textView->textFromMarkRam(m), QStringLiteral("beta"));
    // The marked selection's layer becomes the active one.
    EXPECT_EQ(asc->active_layer()->idLayer, 1002u);

    QTest::mouseClick(win->btPattern, Qt::LeftButton);
    EXPECT_FALSE(asc->patternSelectionMode.get());
    // Switching the mode off empties layer 1002.
    EXPECT_EQ(layer(win, 1002)->size(), 0u);
    // Off: selections mark nothing.
    asc->textView->listenerSelection.fire(XRam(0, 5));
    // A short fixed wait, since nothing signals that no marking happened.
    QTest::qWait(50);
    EXPECT_FALSE(asc->is_searching(3));
    EXPECT_EQ(layer(win, 1002)->size(), 0u);
}

TEST_F(DetailsTest, FromTheMainWindowAndTheWaysToClose)
{
    const QString file = sampleFile();
    kit::LogCapture log;
    sorvik::WinSorvik::open_stand_alone_preview(QFileInfo(file));
    ASSERT_TRUE(log.sync());
    // Without a hit layer nothing is handed to set_file_result.
    EXPECT_FALSE(log.contains("WinView::set_file_result")) << "no hits, no call";
    std::vector<WinDetails *> wins;
    // The details window is found among top-level widgets; exactly one must exist.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = dynamic_cast<WinDetails *>(w))
            wins.push_back(d);
    ASSERT_EQ(wins.size(), 1u);
    QPointer<WinDetails> first(wins[0]);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(first.data(), kit::kHangGuardMs));
    // A right press on the full-screen button closes and deletes the window;
    // the button is let go over no window.
    QTest::mousePress(first->btFullScreen, Qt::RightButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, kit::kHangGuardMs))
        << "a right press on the full-screen button left the window";
    kit::HeldInput::release();

    // The two "beta" places on the first two sample lines, 6..10 and 19..23.
    XRamLayer found;
    found.add_mark(XRam(6, 10));
    found.add_mark(XRam(19, 23));
    qel::find::XContentFilter filter;
    ASSERT_TRUE(filter.createSymbols(QStringLiteral("beta"), false));
    sorvik::WinSorvik::open_stand_alone_preview(QFileInfo(file), found, filter);
    wins.clear();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = dynamic_cast<WinDetails *>(w))
            wins.push_back(d);
    ASSERT_EQ(wins.size(), 1u);
    QPointer<WinDetails> second(wins[0]);
    // The given hits land in layer 1000 with row 0's colour, and row 0 counts 2.
    XRamLayer *hits = layer(second, 1000);
    ASSERT_NE(hits, nullptr);
    EXPECT_EQ(hits->size(), 2u);
    EXPECT_EQ(hits->color_background(), second->panAsc->get_panel_search(0)->color().rgba());
    EXPECT_EQ(second->panAsc->get_panel_search(0)->labelCount->text(), QStringLiteral("2"));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(second.data(), kit::kHangGuardMs));
    // Escape closes and deletes the window, seen through the QPointer.
    kit::keyToWindow(second.data(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.isNull(); }, kit::kHangGuardMs)) << "Escape left the window";
}

// Its own entry: a gigabyte file, searched and abandoned.
TEST_F(DetailsTest, ClosingDuringALayerSearchOfAGigabyteFile)
{
    const QString file = path(QStringLiteral("big.txt"));
    // 2^30 = 1,073,741,824 bytes, sparse except "start" at the head and "end" at the tail, so the
    // pattern sits at the far end.
    const std::int64_t size = std::int64_t(1) << 30;
    if (!kit::makeSparseFile(file, size, {{0, "start\n"}, {size - 5, "\nend\n"}}))
        GTEST_SKIP() << "no sparse files here";
    kit::LogCapture log;
    QPointer<WinDetails> win(open(file));
    PanelSearch *pan = win->panAsc->get_panel_search(0);
    pan->comboPattern->setCurrentText(QStringLiteral("end"));
    win->panAsc->on_search(pan);
    // Still searching right after on_search: the search runs in the background.
    ASSERT_TRUE(win->panAsc->is_searching(0));
    // Cached bytes of the file taken just after the search began.
    const std::int64_t readBefore = kit::cachedFileBytes(file);
    ASSERT_GE(readBefore, 0);
    win->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return win.isNull(); }, kit::kHangGuardMs))
        << "the window closed during its search was never deleted";
    // All pool tasks end before the cache is measured again.
    EXPECT_TRUE(qel::XThreadPool::wait_for_all(kit::kHangGuardMs));
    // The search maps the file, so what it read stays in the page cache. One
    // that went on to the file's end, on its own or with a window waiting
    // for it, leaves all of it there; a stopped one what it read until the
    // stop reached it. Half of what was left is room for a slow event loop
    // between the close and the window's end.
    const std::int64_t readAfter = kit::cachedFileBytes(file);
    // With readBefore = 0 the cached bytes must stay under 536,870,912, half the file.
    EXPECT_LT(readAfter, readBefore + (size - readBefore) / 2) << "the search stops within the file";
    // A short pause gives a late result time to arrive; none may be delivered after the window is
    // gone.
    QTest::qWait(20);
    ASSERT_TRUE(log.sync());
    EXPECT_FALSE(log.contains("PanPreviewAsc::update_search_results")) << "no late delivery";
}

} // namespace
