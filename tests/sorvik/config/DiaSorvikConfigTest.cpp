/*
 * Google Test cases for the settings dialog DiaSorvikConfig, run inside ConfigFixture's temporary
 * configuration root and its small translation table. Each test builds a record with known values,
 * opens the dialog through open() (construct plus setup, never shown) or through the modal static
 * run(), works its controls by pressing buttons, setting widgets or sending mouse and key events,
 * and then checks get_cfg(), the language or font scale stored on the root, or the captured log.
 * Because run() blocks, each test that uses it first registers a kit::whenModal callback, and that
 * callback must end the dialog. The static chooseFolder hook is swapped by answerFolder and
 * cleared again in TearDown.
 */
#include "config/DiaSorvikConfig.h"

#include "ConfigFixture.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/DarkStyleScope.h"
#include "kit/gui/UserInput.h"
#include "kit/gui/WhenShown.h"
#include "qel/LogMessage.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XButtonGroupTyped.h"
#include "qel/vistra/XCheckBox.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XPlainTextEdit.h"
#include "qel/vistra/XRadioButton.h"
#include "qel/vistra/XTabWidget.h"
#include "qel/vistra/XTypedComboBox.h"
#include "win/WinSorvik.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTabBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using sorvik::DiaSorvikConfig;
using sorvik::FolderList;
using sorvik::WinSorvik;
using sorvik::WinSorvikConfig;

namespace {

// A record with small, known sets: extensions c, txt, xml and one hidden folder.
WinSorvikConfig record(const QString &folder)
{
    WinSorvikConfig c;
    c.ext = {QStringLiteral("c"), QStringLiteral("txt"), QStringLiteral("xml")};
    // The filter holds just the folder passed in, so cases can compare filter and startFolder
    // against that one path.
    c.filter = FolderList{QFileInfo(folder)};
    // A thread count of 4 makes the untouched case distinguishable from the 2 and 12 that other
    // cases pick.
    c.countThreads = 4;
    c.startFolder = folder;
    return c;
}

// Returns the bit itself when some switch row carries it, otherwise 0; the label test uses this to
// show that a bit has no row.
std::uint32_t switchBit(const DiaSorvikConfig &d, std::uint32_t bit)
{
    for (const DiaSorvikConfig::FilterSwitch &s : d.filterSwitches) {
        if (s.bit == bit)
            return bit;
    }
    return 0;
}

// Null when no row carries the bit, so callers pass only bits that have a switch, since press()
// would dereference the result.
qel::XCheckBox *switchBox(const DiaSorvikConfig &d, std::uint32_t bit)
{
    for (const DiaSorvikConfig::FilterSwitch &s : d.filterSwitches) {
        if (s.bit == bit)
            return s.box;
    }
    return nullptr;
}

// A user's click on a widget of a shown dialog.
void click(QWidget *w)
{
    // Sends a real press and release, which is how a label's click reaches its box; check boxes
    // and buttons go through press() instead.
    QTest::mouseClick(w, Qt::LeftButton);
}

// A click on a button, also in a dialog that is not shown.
void press(QAbstractButton *b)
{
    // click() emits the button's signals and toggles a checkable box, so each press of a check box
    // flips its state.
    b->click();
}

// Adds a replaceable folder chooser that records what the dialog asked for.
class DiaSorvikConfigTest : public configtest::ConfigFixture
{
protected:
    void TearDown() override
    {
        // The chooser lambda captures this, so it is cleared before the fixture goes away and no
        // later test can reach a dead fixture through the static hook.
        DiaSorvikConfig::chooseFolder = nullptr;
        configtest::ConfigFixture::TearDown();
    }
    // The dialog on the record, set up.
    std::unique_ptr<DiaSorvikConfig> open(const WinSorvikConfig &c)
    {
        // The dialog is set up but not shown, so tests on it must use press() rather than mouse
        // clicks.
        auto d = std::make_unique<DiaSorvikConfig>();
        d->setup(c);
        return d;
    }
    // The folder chooser answers `answer` and notes its title and start folder.
    void answerFolder(const QString &answer)
    {
        // Each call replaces the previous chooser; "title|start" lines pile up in asked until a
        // test clears it.
        DiaSorvikConfig::chooseFolder = [this, answer](QWidget *, const QString &title, const QString &start) {
            asked << title + QLatin1Char('|') + start;
            return answer;
        };
    }
    QStringList asked;
};

} // namespace

// Table-driven: each case may change the record, then act on the dialog, then OK is pressed and
// the copy from get_cfg() is checked.
TEST_F(DiaSorvikConfigTest, OkCopiesEveryControlIntoTheRecord)
{
    const QString hidden = path(QStringLiteral("hidden"));
    const QString other = path(QStringLiteral("other"));
    struct Case
    {
        const char *name;
        std::function<void(WinSorvikConfig &)> before;
        std::function<void(DiaSorvikConfig &)> act;
        std::function<void(const WinSorvikConfig &)> check;
    };
    // No change to the record.
    const auto none = [](WinSorvikConfig &) {};
    const Case cases[] = {
        {"untouched keeps the record", none, [](DiaSorvikConfig &) {},
            [&](const WinSorvikConfig &c) {
                EXPECT_EQ(c.countThreads, 4u);
                // These values are not set by record(), so they come from WinSorvikConfig's own
                // initial state after passing through the dialog unchanged.
                EXPECT_EQ(c.fontSize, 14u);
                EXPECT_EQ(c.fontSizeHexView, 14u);
                EXPECT_EQ(c.filterBits, 32u);
                EXPECT_EQ(c.scope, 1u);
                EXPECT_EQ(c.li_pos, 1);
                EXPECT_EQ(c.HotkeyCyclePreviews, 0x6000000u);
                EXPECT_EQ(c.ext_to_string(true), QStringLiteral("c,txt,xml"));
                EXPECT_EQ(c.filter, FolderList{QFileInfo(hidden)});
                EXPECT_EQ(c.startFolder, hidden);
                EXPECT_EQ(c.max_file_size_auto_calc_checksums, 3u);
            }},
        {"font sizes 9 and 65 become 16",
            [](WinSorvikConfig &c) {
                // The expectations show sizes outside the dialog's accepted range falling back to
                // 16, while 33 in the next case is kept.
                c.fontSize = 9;
                c.fontSizeHexView = 65;
            },
            [](DiaSorvikConfig &) {},
            [](const WinSorvikConfig &c) {
                EXPECT_EQ(c.fontSize, 16u);
                EXPECT_EQ(c.fontSizeHexView, 16u);
            }},
        {"font size 33 stays", [](WinSorvikConfig &c) { c.fontSize = 33; }, [](DiaSorvikConfig &) {},
            [](const WinSorvikConfig &c) { EXPECT_EQ(c.fontSize, 33u); }},
        {"CTRL and ALT", none,
            [](DiaSorvikConfig &d) {
                // The record starts at 0x6000000; unticking Shift and ticking Alt must give
                // 0xC000000, so here Shift goes with 0x2000000, Alt with 0x8000000, and 0x4000000
                // stays for CTRL.
                d.cbShift->setChecked(false);
                d.cbAlt->setChecked(true);
            },
            [](const WinSorvikConfig &c) { EXPECT_EQ(c.HotkeyCyclePreviews, 0x4000000u | 0x8000000u); }},
        {"switches: text files off, content on", none,
            [](DiaSorvikConfig &d) {
                // filterBits starts at 32; turning text files off clears 32 and turning content on
                // sets 128, leaving exactly 128.
                press(switchBox(d, WinSorvik::FILTER_TEXT_FILES));
                press(switchBox(d, WinSorvik::FILTER_CONTENT));
            },
            [](const WinSorvikConfig &c) {
                EXPECT_EQ(c.filterBits & 32u, 0u);
                EXPECT_EQ(c.filterBits & 128u, 128u);
                EXPECT_EQ(c.filterBits, 128u);
            }},
        {"line info bottom right", none,
            [](DiaSorvikConfig &d) { press(d.groupLinePos->button(DiaSorvikConfig::LI_BOTTOM_RIGHT)); },
            [](const WinSorvikConfig &c) { EXPECT_EQ(c.li_pos, 2); }},
        {"scope Sentence, regEx off, 12 threads, autoload 50", none,
            [](DiaSorvikConfig &d) {
                // Scope moves from 1 to 2; pressing the regEx box flips it off, so the record
                // starts with it on.
                d.comboScope->setCurrentIndex(d.comboScope->findText(QStringLiteral("Sentence")));
                press(d.cbRegEx);
                d.comboThreads->select(12);
                d.comboAutoLoadMB->select(50);
            },
            [](const WinSorvikConfig &c) {
                EXPECT_EQ(c.scope, 2u);
                EXPECT_FALSE(c.flagRegEx);
                EXPECT_EQ(c.countThreads, 12u);
                EXPECT_EQ(c.max_file_size_auto_calc_checksums, 50u);
            }},
        {"boxes", none,
            [](DiaSorvikConfig &d) {
                // Each box is pressed once, so every expectation below is the opposite of the
                // record's starting value.
                for (qel::XCheckBox *b : {d.cbStatusBar, d.cbConfirmQuit, d.cbReadOnly, d.cbPropAutoLoad, d.cbRuler,
                         d.cbAutoWrap, d.cbUseStartFolder, d.cbUseRootFolder, d.cbDarkTheme})
                    press(b);
            },
            [](const WinSorvikConfig &c) {
                EXPECT_TRUE(c.flagStatusBar);
                EXPECT_TRUE(c.flagConfirmQuit);
                EXPECT_FALSE(c.flag_sk_read_only);
                EXPECT_FALSE(c.flagPropAutoLoad);
                EXPECT_FALSE(c.flagRuler);
                EXPECT_TRUE(c.flagAutoWrap);
                EXPECT_FALSE(c.flagUseStartFolder);
                EXPECT_TRUE(c.flagUseRootFolder);
                EXPECT_TRUE(c.flagDarkTheme);
            }},
        {"txt removed from the extensions", none,
            [](DiaSorvikConfig &d) { d.editExt->setPlainText(QStringLiteral("c,xml")); },
            [](const WinSorvikConfig &c) { EXPECT_EQ(c.ext_to_string(true), QStringLiteral("c,xml")); }},
        {"garbage extensions are taken as written", none,
            [](DiaSorvikConfig &d) { d.editExt->setPlainText(QStringLiteral(" ,,<&>\n;, py ")); },
            [](const WinSorvikConfig &c) { EXPECT_EQ(c.ext_to_string(true), QStringLiteral(";,<&>,py")); }},
        {"folder field with blanks, line breaks and empty parts", none,
            [&](DiaSorvikConfig &d) { d.editFilter->setPlainText(" ;; " + hidden + " ;\n" + other + ";\n"); },
            [&](const WinSorvikConfig &c) {
                // Blanks, line breaks and empty parts between semicolons are dropped, leaving the
                // two folders in typed order.
                EXPECT_EQ(c.filter, (FolderList{QFileInfo(hidden), QFileInfo(other)}));
            }},
        {"folders trimmed", none,
            [&](DiaSorvikConfig &d) {
                // Surrounding blanks are trimmed from both folder fields before they reach the
                // record.
                d.editStartFolder->setText("  " + other + " ");
                d.editRootFolder->setText(" /usr ");
            },
            [&](const WinSorvikConfig &c) {
                EXPECT_EQ(c.startFolder, other);
                EXPECT_EQ(c.root, QStringLiteral("/usr"));
            }},
        {"&clear then OK", none, [](DiaSorvikConfig &d) { press(d.btClearFilter); },
            [](const WinSorvikConfig &c) { EXPECT_TRUE(c.filter.empty()); }},
    };
    // A fresh record and dialog per case keep one case's edits out of the next; SCOPED_TRACE names
    // the case in any failure.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WinSorvikConfig r = record(hidden);
        c.before(r);
        auto d = open(r);
        c.act(*d);
        press(d->btOK);
        EXPECT_EQ(d->result(), QDialog::Accepted);
        c.check(d->get_cfg());
    }
}

// A field of only whitespace keeps the previous extensions and logs exactly one error;
// set_cfg_from_gui is called directly, without OK.
TEST_F(DiaSorvikConfigTest, AnEmptyExtensionFieldKeepsTheSetAndSaysSo)
{
    kit::LogCapture log;
    auto d = open(record(path()));
    d->editExt->setPlainText(QStringLiteral("  \n "));
    d->set_cfg_from_gui();
    EXPECT_EQ(d->get_cfg().ext_to_string(true), QStringLiteral("c,txt,xml"));
    EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR).filter(QStringLiteral("WinSorvikConfig::ext_from_string, EMPTY")).size(),
        1);
}

// A font scale of 105, 40 threads, a checksum limit of 7 and scope 5 are not in the combo lists;
// each is still shown, survives OK, and draws one "not found" warning from select.
TEST_F(DiaSorvikConfigTest, StoredValuesOutsideTheListsAreShownAndKept)
{
    root().set_font_scale(105);
    WinSorvikConfig r = record(path());
    r.countThreads = 40;
    r.max_file_size_auto_calc_checksums = 7;
    r.scope = 5;
    kit::LogCapture log;
    auto d = open(r);
    EXPECT_EQ(d->comboThreads->currentText(), QStringLiteral("40"));
    // The added 40 is placed right after 32, so out-of-list values are inserted in sorted order
    // rather than appended.
    EXPECT_EQ(d->comboThreads->itemText(d->comboThreads->currentIndex() - 1), QStringLiteral("32"))
        << "in its place in the order";
    EXPECT_EQ(d->comboScale->currentText(), QStringLiteral("105"));
    EXPECT_EQ(d->comboAutoLoadMB->currentText(), QStringLiteral("7"));
    EXPECT_EQ(d->comboScope->currentText(), QStringLiteral("5"));
    press(d->btOK);
    EXPECT_EQ(d->get_cfg().countThreads, 40u);
    EXPECT_EQ(d->get_cfg().max_file_size_auto_calc_checksums, 7u);
    EXPECT_EQ(d->get_cfg().scope, 5u);
    EXPECT_EQ(d->font_scale(), 105);
    const QStringList warnings = log.texts(qel::LOG_LEVEL_WARNING);
    for (const char *value : {"'40'", "'105'", "'7'", "'5'"})
        EXPECT_EQ(warnings.filter(QStringLiteral("::select, value ") + value + " not found").size(), 1) << value;
}

// Line position 7 has no button: nothing is checked, OK stores 0, and both the select and the
// read-back log one warning each.
TEST_F(DiaSorvikConfigTest, ALinePositionWithoutAButtonBecomesOffWithWarnings)
{
    WinSorvikConfig r = record(path());
    r.li_pos = 7;
    kit::LogCapture log;
    auto d = open(r);
    EXPECT_EQ(d->groupLinePos->checkedButton(), nullptr);
    press(d->btOK);
    EXPECT_EQ(d->get_cfg().li_pos, 0);
    const QStringList warnings = log.texts(qel::LOG_LEVEL_WARNING);
    EXPECT_EQ(warnings.filter(QStringLiteral("XButtonGroupTyped<TYPE>::select, bt with ID:7 does not exist")).size(), 1);
    EXPECT_EQ(warnings.filter(QStringLiteral("::currentEnum, no current enum, return 0")).size(), 1);
}

// OK and Return hand back the edited copy; Cancel and Escape hand back a record with constructor
// values (0 threads, no extensions), not the input.
TEST_F(DiaSorvikConfigTest, RunHandsBackTheEditedCopyOrACancelledRecord)
{
    // A key goes where the user's typing goes: to the dialog's window, which
    // gives it to the widget with the focus.
    const auto key = [](DiaSorvikConfig &d, Qt::Key k) { kit::keyToWindow(&d, k); };
    struct Row
    {
        const char *how;
        std::function<void(DiaSorvikConfig &)> end;
        bool kept;
    };
    const Row rows[] = {
        {"Cancel", [](DiaSorvikConfig &d) { press(d.btCancel); }, false},
        {"Escape", [&key](DiaSorvikConfig &d) { key(d, Qt::Key_Escape); }, false},
        {"OK", [](DiaSorvikConfig &d) { press(d.btOK); }, true},
        // OK is the default button.
        {"Return", [&key](DiaSorvikConfig &d) { key(d, Qt::Key_Return); }, true},
    };
    WinSorvikConfig r = record(path());
    for (const Row &row : rows) {
        SCOPED_TRACE(row.how);
        bool ended = false;
        // Registered before run() because run() blocks until the dialog ends; the callback does
        // the user's part.
        kit::whenModal([&row, &ended](QWidget *w) {
            auto *d = dynamic_cast<DiaSorvikConfig *>(w);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Sorvik -  Configuraton"));
            // At least the size asked for; the content may need more.
            EXPECT_GE(d->width(), 600);
            EXPECT_GE(d->height(), 400);
            d->comboThreads->select(2);
            row.end(*d);
            // The dialog counts as ended only if the chosen way hid it.
            ended = !d->isVisible();
            // Not to hang the test when the way fails.
            if (!ended)
                d->reject();
        });
        const WinSorvikConfig out = DiaSorvikConfig::run(nullptr, r);
        EXPECT_TRUE(ended) << "the dialog stayed up";
        if (row.kept) {
            EXPECT_EQ(out.countThreads, 2u);
            EXPECT_EQ(out.ext, r.ext);
        } else {
            EXPECT_EQ(out.countThreads, 0u);
            EXPECT_TRUE(out.ext.empty()) << "the constructor's values";
        }
    }
}

// The list holds the table's languages in sorted order and opens on the current one; OK stores the
// pick on the root, while the running interface language stays as it was.
TEST_F(DiaSorvikConfigTest, LanguageListOffersTheTableAndOkStoresTheChoiceForTheNextStart)
{
    qel::XTools::lang = QStringLiteral("ru");
    auto d = open(record(path()));
    EXPECT_EQ(d->comboLang->items(), (std::vector<QString>{"de", "en", "ru"}));
    EXPECT_EQ(d->comboLang->currentText(), QStringLiteral("ru"));
    d->comboLang->item_select(QStringLiteral("de"), true);
    press(d->btOK);
    EXPECT_EQ(root().get_lang(), QStringLiteral("de"));
    EXPECT_EQ(qel::XTools::lang, QStringLiteral("ru")) << "the interface changes at the next start";
}

// A run in another language than the stored one ("--lang de") opens the list
// on the run's language; OK without touching the list keeps the stored one,
// and so does a choice taken back before OK.
TEST_F(DiaSorvikConfigTest, OkStoresTheLanguageOnlyWhenTheUserChangedIt)
{
    // Picking "en" and then the run's own "de" again counts as no change, so the stored "ru"
    // stays.
    const struct
    {
        const char *name;
        std::vector<QString> picks;
        QString stored;
    } rows[] = {
        {"untouched", {}, "ru"},
        {"changed", {"en"}, "en"},
        {"changed back", {"en", "de"}, "ru"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        root().set_lang(QStringLiteral("ru"));
        qel::XTools::lang = QStringLiteral("de");
        auto d = open(record(path()));
        ASSERT_EQ(d->comboLang->currentText(), QStringLiteral("de"));
        for (const QString &pick : row.picks)
            d->comboLang->item_select(pick, true);
        press(d->btOK);
        EXPECT_EQ(root().get_lang(), row.stored);
        EXPECT_EQ(qel::XTools::lang, QStringLiteral("de"));
    }
}

// Clicking a row's label flips its box; some boxes write into the record at once, before OK.
TEST_F(DiaSorvikConfigTest, LabelClicksToggleTheirBoxesAndSomeBoxesStoreAtOnce)
{
    WinSorvikConfig r = record(path());
    r.flagStatusBar = false;
    r.flagTreeDateSize = false;
    r.flagUseFilter = true;
    auto d = open(r);
    // The dialog must be shown and exposed because labels are reached only through real mouse
    // events.
    d->resize(600, 400);
    d->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get(), kit::kHangGuardMs));

    // The label is the row's first widget.
    auto labelOf = [](QWidget *box) {
        auto *row = dynamic_cast<qel::XPanel *>(box->parentWidget());
        return row ? row->widgetAt(0) : nullptr;
    };
    for (qel::XCheckBox *box : {d->cbStatusBar, d->cbDarkTheme, d->cbReadOnly, d->cbConfirmQuit, d->cbRuler,
             d->cbAutoWrap, d->cbRegEx, switchBox(*d, WinSorvik::FILTER_SIZE)}) {
        const bool before = box->isChecked();
        QWidget *label = labelOf(box);
        ASSERT_NE(label, nullptr);
        // The tab holding the label is made current so the label is visible and can take the
        // click.
        d->tabs->setCurrentWidget(d->tabs->widget(d->tabs->indexOf(label->parentWidget()->parentWidget())));
        click(label);
        EXPECT_NE(box->isChecked(), before) << qPrintable(dynamic_cast<qel::XLabel *>(label)->text());
    }
    // The status bar box started off, and its label click already reached the record.
    EXPECT_TRUE(d->get_cfg().flagStatusBar) << "stored before OK";

    d->tabs->setCurrentIndex(0);
    ASSERT_TRUE(d->comboAutoLoadMB->isEnabled());
    // Unticking automatic loading disables the megabyte combo, and ticking it again enables it.
    click(labelOf(d->cbPropAutoLoad));
    EXPECT_FALSE(d->cbPropAutoLoad->isChecked());
    EXPECT_FALSE(d->comboAutoLoadMB->isEnabled());
    press(d->cbPropAutoLoad);
    EXPECT_TRUE(d->comboAutoLoadMB->isEnabled());

    // setChecked without any click also updates the record at once for these two boxes.
    d->cbTreeDateSize->setChecked(true);
    d->cbUseFilter->setChecked(false);
    EXPECT_TRUE(d->get_cfg().flagTreeDateSize);
    EXPECT_FALSE(d->get_cfg().flagUseFilter);
    EXPECT_EQ(switchBit(*d, 0x40000000u), 0u) << "the separator has no row";
    // Seven switch rows; the separator bit is not one of them.
    EXPECT_EQ(d->filterSwitches.size(), 7u);
}

// Add, start and root buttons ask the chooser; an empty answer, "/" or a folder already listed
// leave the filter field as typed.
TEST_F(DiaSorvikConfigTest, TreeButtonsAskForFolders)
{
    const QString hidden = path(QStringLiteral("hidden"));
    QDir().mkpath(hidden);
    auto d = open(record(hidden));
    d->editFilter->setPlainText(QStringLiteral("typed"));

    struct Case
    {
        QString answer;
        QString field;
    };
    // "/" and an empty answer are none; a folder already there changes nothing.
    for (const Case &c : {Case{QString(), "typed"}, Case{"/", "typed"}, Case{hidden, "typed"}}) {
        answerFolder(c.answer);
        press(d->btAddFilter);
        EXPECT_EQ(d->editFilter->toPlainText(), c.field) << qPrintable(c.answer);
    }
    // The add-folder chooser starts at the process's current folder, while the start and root
    // choosers start at the record's start folder.
    EXPECT_EQ(asked.first(), QStringLiteral("Select a Directory|") + QDir::currentPath());

    const QString other = path(QStringLiteral("other"));
    answerFolder(other);
    press(d->btAddFilter);
    // A new folder is appended after a semicolon as an absolute path.
    EXPECT_EQ(d->editFilter->toPlainText().split(QLatin1Char(';')).size(), 2);
    EXPECT_TRUE(d->editFilter->toPlainText().contains(QFileInfo(other).absoluteFilePath()));

    asked.clear();
    answerFolder(QStringLiteral("/srv/start"));
    press(d->btStartFolder);
    answerFolder(QStringLiteral("/srv/root"));
    press(d->btRootFolder);
    EXPECT_EQ(asked, (QStringList{"Start Folder for Sorvik|" + hidden, "Root Folder for Sorvik|" + hidden}));
    EXPECT_EQ(d->editStartFolder->text(), QStringLiteral("/srv/start"));
    EXPECT_EQ(d->editRootFolder->text(), QStringLiteral("/srv/root"));
    answerFolder(QString());
    press(d->btStartFolder);
    EXPECT_EQ(d->editStartFolder->text(), QStringLiteral("/srv/start")) << "no answer keeps the field";
}

// The hide panel's border colour follows the application style, and flagDarkTheme reflects the
// style in force, not the record.
TEST_F(DiaSorvikConfigTest, TheHideFrameFollowsTheStyle)
{
    {
        auto d = open(record(path()));
        EXPECT_TRUE(d->panelHide->styleSheet().contains(QStringLiteral("border-color:gray;")));
        EXPECT_EQ(d->panelHide->objectName(), QStringLiteral("filter"));
        EXPECT_FALSE(d->get_cfg().flagDarkTheme);
    }
    kit::DarkStyleScope dark;
    auto d = open(record(path()));
    EXPECT_TRUE(d->panelHide->styleSheet().contains(QStringLiteral("border-color:#777a7d;")));
    EXPECT_TRUE(d->get_cfg().flagDarkTheme) << "the style in force";
    EXPECT_TRUE(d->cbDarkTheme->isChecked());
}

// The Hide list reads the same at every start: in the order typed, also
// after a start that kept a list stored in another order as it was.
TEST_F(DiaSorvikConfigTest, TheHideListKeepsItsOrderFromSaveToSave)
{
    const QString builtIn = sorvik::filter_to_string(WinSorvikConfig::default_filter_folders());
    // Guards the premise of the second row: the built-in list starts with /proc;/sys;/dev, so the
    // stored reversed list really differs in order.
    ASSERT_TRUE(builtIn.startsWith(QStringLiteral("/proc;/sys;/dev"))) << qPrintable(builtIn);
    const struct
    {
        const char *name;
        QString stored; // null: nothing stored yet
        QString shown;
    } rows[] = {
        {"the built-in list", QString(), builtIn},
        {"a list stored reversed", QStringLiteral("/run;/dev;/sys;/proc"), QStringLiteral("/run;/dev;/sys;/proc")},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The filter is kept base64-encoded under "filter"; the first row stores nothing so
        // loading falls back to the built-in list.
        auto node = std::make_unique<qel::XNode>();
        node->setType(QStringLiteral("Config"));
        if (!row.stored.isNull())
            node->setBase64String(QStringLiteral("filter"), row.stored);
        QStringList shown;
        QStringList stored;
        // Three starts: the first adds /opt at the end, each OK saves.
        for (int start = 0; start < 3; ++start) {
            WinSorvikConfig loaded;
            loaded.fromNode(node.get());
            kit::whenModal([&shown, start](QWidget *w) {
                auto *d = dynamic_cast<DiaSorvikConfig *>(w);
                ASSERT_NE(d, nullptr);
                // A click on the tab of the page that holds the list.
                QTabBar *bar = d->tabs->tabBar();
                for (int i = 0; i < bar->count(); ++i)
                    if (d->tabs->widget(i)->isAncestorOf(d->editFilter))
                        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
                EXPECT_TRUE(d->editFilter->isVisible());
                shown << d->editFilter->toPlainText();
                if (start == 0) {
                    QTest::mouseClick(d->editFilter->viewport(), Qt::LeftButton);
                    // Ctrl+End puts the cursor after the last folder so ";/opt" is typed at the
                    // end.
                    QTest::keyClick(d->windowHandle(), Qt::Key_End, Qt::ControlModifier);
                    for (const char key : QByteArray(";/opt"))
                        QTest::keyClick(d->windowHandle(), key);
                }
                press(d->btOK);
            });
            // Each start loads from the node, runs the dialog and saves back, like a full program
            // start and OK.
            const WinSorvikConfig saved = DiaSorvikConfig::run(nullptr, loaded);
            saved.toNode(node.get());
            stored << node->getBase64String(QStringLiteral("filter"), QString());
        }
        const QString typed = row.shown + QStringLiteral(";/opt");
        // The second and third starts must show exactly what the first start saved, with /opt
        // still last.
        EXPECT_EQ(shown, (QStringList{row.shown, typed, typed}));
        EXPECT_EQ(stored, (QStringList{typed, typed, typed}));
    }
}
