/*
 * Tests the main window's find panel: how filter_from_GUI turns the controls and switch bits into
 * a search filter or names the widget that stops it, which rows the switch bits show, the filter
 * menu, the area boxes, the content box's marking, tree-view cycling, search history kept on a
 * node, the status line, and the Ctrl and Ctrl+Shift previews of the entry under the mouse.
 * Windows come from `window()` on a node made fresh for each test, so windows within one test
 * share stored history. TZ is set to Central European rules so that date bounds become fixed UTC
 * values. ConfigScope restores the global configuration, and TearDown deletes the windows.
 * `switches` sets the bits and runs the event loop so the panel receives them before any check.
 */
#include "win/WinSorvik.h"
#include "win/KeyPressModifiers.h"

#include "config/WinSorvikConfig.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/DarkStyleScope.h"
#include "kit/gui/PopupDriver.h"
#include "kit/gui/UserInput.h"
#include "preview/XContainerPreviews.h"
#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/XThreadPool.h"
#include "qel/vistra/KernelGUI.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/PreviewHex.h"
#include "qel/vistra/XButton.h"
#include "qel/vistra/XComboBox.h"
#include "qel/vistra/XDateEdit.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XPanel.h"
#include "qel/vistra/XPanelStacked.h"
#include "qel/vistra/XStatusBar.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XTreeViewFiles.h"
#include "qel/vistra/XTypedComboBox.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QMenu>
#include <QScrollBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <thread>

#include <time.h>

using sorvik::WinSorvik;

namespace {

// Central European rules in POSIX form (no time-zone database needed).
const char *const kBerlin = "CET-1CEST,M3.5.0,M10.5.0/3";

// Runs the event loop until `done` holds, at most `ms`.
bool waitFor(const std::function<bool()> &done, int ms = kit::kHangGuardMs)
{
    // Polls with qWait so that events, timers and queued calls keep running while waiting. It
    // returns false only once more than `ms` has passed without `done` holding.
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

// The parts of the configuration these tests change, restored afterwards.
struct ConfigScope
{
    // A full copy taken at construction. The destructor puts it all back, so a test may change any
    // field of the configuration.
    sorvik::WinSorvikConfig saved = sorvik::gConfig;
    ~ConfigScope() { sorvik::gConfig = saved; }
};

// Main windows on a node of their own; every window deleted after each test.
class FindPanel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Closing or deleting a test window must not end the application.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        // A fresh node per test keeps history and filterFlags from leaking between tests.
        m_node = std::make_unique<qel::XNode>();
        m_node->setType(QStringLiteral("Window"));
        // The caller's TZ is remembered, along with whether it was set at all, so TearDown can
        // restore or unset it.
        const char *tz = std::getenv("TZ");
        m_hadTz = tz != nullptr;
        if (tz)
            m_tz = tz;
        setenv("TZ", kBerlin, 1);
        // tzset makes the C library read the new TZ, which local-time conversions then use.
        tzset();
    }
    void TearDown() override
    {
        // A QPointer reads as null for a window that is already gone, and deleting null does
        // nothing.
        for (const QPointer<WinSorvik> &w : m_windows)
            delete w.data();
        // Lets deferred deletions and pending events of the deleted windows run before TZ changes
        // back.
        QCoreApplication::processEvents();
        if (m_hadTz)
            setenv("TZ", m_tz.constData(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    WinSorvik *window(bool shown = false)
    {
        auto *win = new WinSorvik();
        m_windows << win;
        win->setup(*qel::KernelGUI::kernelGui(), m_node.get());
        win->setUp(QString());
        win->resize(1100, 500);
        if (shown) {
            // Read before showing: the first show applies the node's stored switches, or the
            // configured default when the node has none.
            const std::uint32_t firstBits = m_node->getUInt(QStringLiteral("filterFlags"), sorvik::gConfig.filterBits);
            win->show();
            win->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(win, kit::kHangGuardMs));
            // The first appearance sets the switches; tests change them afterwards.
            EXPECT_TRUE(waitFor([win, firstBits]() { return win->filterBits.flags() == firstBits; }));
            QTest::qWait(20);
        }
        QCoreApplication::processEvents();
        return win;
    }

    // The switches as the find panel gets them: set, then the GUI delivery.
    static void switches(WinSorvik *win, std::uint32_t bits)
    {
        // The event loop run afterwards delivers the change to the panel's rows and controls.
        win->filterBits.set_flags(bits, true);
        QCoreApplication::processEvents();
    }

    ConfigScope m_config;
    QTemporaryDir m_dir;
    std::unique_ptr<qel::XNode> m_node;
    QList<QPointer<WinSorvik>> m_windows;
    bool m_hadTz = false;
    QByteArray m_tz;
};

std::uint64_t utcMs(const char *iso)
{
    // Parsed as local time. setTimeSpec then takes the same date and clock fields as UTC, so
    // "2020-12-31T23:00:00.000" becomes that UTC instant.
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs);
    t.setTimeSpec(Qt::UTC);
    return static_cast<std::uint64_t>(t.toMSecsSinceEpoch());
}

// As the image buttons show an icon file: the image as loaded, at 16 x 16.
QImage fileIconImage(const QString &path)
{
    // Made the same way as a button's icon from its file, then scaled to 16 x 16 and brought to
    // ARGB32, so it compares equal to iconImage of that button.
    return QIcon(QPixmap::fromImage(QImage(path))).pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// ---- the request ------------------------------------------------------------

TEST_F(FindPanel, RequestFromTheControls)
{
    // One window serves every row; each row's controls are reset at the end of the loop.
    WinSorvik *win = window();
    // The widget filter_from_GUI is expected to report as the cause of the problem, if any.
    enum Offender { NONE, SIZE1, SIZE2, CONTENT };
    struct Row
    {
        const char *name;
        std::uint32_t bits;
        std::function<void(WinSorvik *)> fill;
        Offender offender;
        std::function<void(const qel::find::XFilter &)> check;
        const char *warn;
    };
    // 300 opening brackets, "x", and 300 closing brackets: 601 characters.
    const QString deep = QString(300, QLatin1Char('(')) + QStringLiteral("x") + QString(300, QLatin1Char(')'));
    const Row rows[] = {
        {"patterns", 2 | 4,
            [](WinSorvik *w) {
                // Comma and semicolon both separate patterns and spaces are trimmed, so this gives
                // *.txt, *.md and a*.
                w->comboPattern->setEditText(QStringLiteral("*.txt, *.md; a*"));
                w->comboNPattern->setEditText(QStringLiteral("*.o"));
            },
            NONE,
            [](const qel::find::XFilter &f) {
                EXPECT_EQ(f.fileFilter.arPattern,
                    (std::vector<QString>{QStringLiteral("*.txt"), QStringLiteral("*.md"), QStringLiteral("a*")}));
                EXPECT_EQ(f.fileFilter.arNotPattern, std::vector<QString>{QStringLiteral("*.o")});
            },
            nullptr},
        {"pattern texts without their bits", 8 | 16 | 64,
            [](WinSorvik *w) {
                // Bits 8, 16 and 64 lack 2, 4 and 128, so the pattern texts and "(a" are ignored.
                // Without bit 32 no text suffixes are set.
                w->comboPattern->setEditText(QStringLiteral("*.txt"));
                w->comboNPattern->setEditText(QStringLiteral("*.o"));
                w->comboContent->setEditText(QStringLiteral("(a"));
            },
            NONE,
            [](const qel::find::XFilter &f) {
                EXPECT_FALSE(f.fileFilter.has_Pattern());
                EXPECT_FALSE(f.fileFilter.has_not_Pattern());
                EXPECT_FALSE(f.has_content_filter());
                EXPECT_TRUE(f.fileFilter.textSuffixes.empty()) << "hidden files never reach the request";
            },
            nullptr},
        {"year", 8,
            [](WinSorvik *w) {
                // Area 5 takes the whole year of the date. In CET (+1), 2021-01-01 00:00 is
                // 2020-12-31 23:00 UTC, and the year ends at 2021-12-31 22:59:59.999 UTC.
                w->comboTimeArea->select(5);
                w->dateEdit1->setDate(QDate(2021, 6, 15));
            },
            NONE,
            [](const qel::find::XFilter &f) {
                EXPECT_EQ(f.fileFilter.areaTime, qel::XFileFilter::BETWEEN);
                EXPECT_EQ(f.fileFilter.time1, utcMs("2020-12-31T23:00:00.000"));
                EXPECT_EQ(f.fileFilter.time2, utcMs("2021-12-31T22:59:59.999"));
            },
            nullptr},
        {"equal is that whole day", 8,
            [](WinSorvik *w) {
                // Area 2 becomes a BETWEEN over that day. June 15 is in summer time (+2), so it
                // runs from 2021-06-14 22:00 to 2021-06-15 21:59:59.999 UTC.
                w->comboTimeArea->select(2);
                w->dateEdit1->setDate(QDate(2021, 6, 15));
            },
            NONE,
            [](const qel::find::XFilter &f) {
                EXPECT_EQ(f.fileFilter.areaTime, qel::XFileFilter::BETWEEN);
                EXPECT_EQ(f.fileFilter.time1, utcMs("2021-06-14T22:00:00.000"));
                EXPECT_EQ(f.fileFilter.time2, utcMs("2021-06-15T21:59:59.999"));
            },
            nullptr},
        {"between two dates", 8,
            [](WinSorvik *w) {
                // The upper bound is the start of the second date (2021-07-01 00:00 +2 =
                // 2021-06-30 22:00 UTC), not its end.
                w->comboTimeArea->select(3);
                w->dateEdit1->setDate(QDate(2021, 6, 15));
                w->dateEdit2->setDate(QDate(2021, 7, 1));
            },
            NONE,
            [](const qel::find::XFilter &f) {
                EXPECT_EQ(f.fileFilter.areaTime, qel::XFileFilter::BETWEEN);
                EXPECT_EQ(f.fileFilter.time1, utcMs("2021-06-14T22:00:00.000"));
                EXPECT_EQ(f.fileFilter.time2, utcMs("2021-06-30T22:00:00.000"));
            },
            nullptr},
        {"after", 8,
            [](WinSorvik *w) {
                w->comboTimeArea->select(4);
                // 2100-01-01 00:00 CET is 2099-12-31 23:00 UTC.
                w->dateEdit1->setDate(QDate(2100, 1, 1));
            },
            NONE,
            [](const qel::find::XFilter &f) {
                EXPECT_EQ(f.fileFilter.areaTime, qel::XFileFilter::AFTER);
                EXPECT_EQ(f.fileFilter.time1, utcMs("2099-12-31T23:00:00.000"));
            },
            nullptr},
        {"size between", 16,
            [](WinSorvik *w) {
                w->comboSizeArea->select(3);
                // Units count in thousands and ignore case and spaces: 1.5MB is 1 500 000 and 5 gb
                // is 5 000 000 000 bytes.
                w->editSize1->setText(QStringLiteral("1.5MB"));
                w->editSize2->setText(QStringLiteral("5 gb"));
            },
            NONE,
            [](const qel::find::XFilter &f) {
                EXPECT_EQ(f.fileFilter.areaSize, qel::XFileFilter::BETWEEN);
                EXPECT_EQ(f.fileFilter.size1, 1500000u);
                EXPECT_EQ(f.fileFilter.size2, 5000000000ULL);
            },
            nullptr},
        {"between without its second size", 16,
            [](WinSorvik *w) {
                w->comboSizeArea->select(3);
                // With the second size missing, the size filter is dropped and a warning is
                // logged, but no widget is reported.
                w->editSize1->setText(QStringLiteral("1,5 mb"));
            },
            NONE, [](const qel::find::XFilter &f) { EXPECT_FALSE(f.fileFilter.has_size_filter()); },
            "WinSorvik::filter_from_GUI, size 2 - empty"},
        {"zero bytes", 16,
            [](WinSorvik *w) {
                w->comboSizeArea->select(2);
                // A size of zero is valid and kept as EQUAL 0.
                w->editSize1->setText(QStringLiteral("0"));
            },
            NONE,
            [](const qel::find::XFilter &f) {
                EXPECT_EQ(f.fileFilter.areaSize, qel::XFileFilter::EQUAL);
                EXPECT_EQ(f.fileFilter.size1, 0u);
            },
            nullptr},
        {"first size not a count", 16,
            [](WinSorvik *w) {
                w->comboSizeArea->select(1);
                // Text that is not a count makes the first size field the problem.
                w->editSize1->setText(QStringLiteral("abc"));
            },
            SIZE1, [](const qel::find::XFilter &) {}, nullptr},
        {"second size beyond 64 bits", 16,
            [](WinSorvik *w) {
                w->comboSizeArea->select(3);
                w->editSize1->setText(QStringLiteral("12"));
                // A value beyond 64 bits makes the second size field the problem, even though the
                // first size is valid.
                w->editSize2->setText(QStringLiteral("99999999999999999999pb"));
            },
            SIZE2, [](const qel::find::XFilter &) {}, nullptr},
        {"empty content", 128, [](WinSorvik *w) { w->comboContent->setEditText(QString()); }, NONE,
            [](const qel::find::XFilter &f) { EXPECT_FALSE(f.has_content_filter()); },
            "WinSorvik::filter_from_GUI, search for text but text ist empty"},
        {"content with scope", 128,
            [](WinSorvik *w) {
                // Scope entry 2 becomes Sentence. The expression is not regular because the button
                // was unchecked before this row was filled.
                w->comboContent->setEditText(QStringLiteral("alpha & beta"));
                w->comboScope->select(2);
            },
            NONE,
            [](const qel::find::XFilter &f) {
                ASSERT_TRUE(f.has_content_filter());
                EXPECT_EQ(f.contentFilter.scope, qel::find::XContentFilter::Sentence);
                EXPECT_FALSE(f.contentFilter.isRegEx);
            },
            nullptr},
        {"unbalanced bracket", 128, [](WinSorvik *w) { w->comboContent->setEditText(QStringLiteral("(a")); }, CONTENT,
            [](const qel::find::XFilter &) {}, "WinSorvik::filter_from_GUI, problems with expression '(a'"},
        {"bad regular expression", 128,
            [](WinSorvik *w) {
                // "(a" fails as a simple expression and "a(" as a regular one; both make the
                // content box the problem.
                w->comboContent->setEditText(QStringLiteral("a("));
                w->btRegEx->setChecked(true);
            },
            CONTENT, [](const qel::find::XFilter &) {}, "WinSorvik::filter_from_GUI, problems with expression 'a('"},
        {"nested 300 deep", 128, [&deep](WinSorvik *w) { w->comboContent->setEditText(deep); }, CONTENT,
            [](const qel::find::XFilter &) {}, nullptr},
        {"text files only", 32, [](WinSorvik *) {}, NONE,
            [](const qel::find::XFilter &f) { EXPECT_EQ(f.fileFilter.textSuffixes, sorvik::gConfig.ext); }, nullptr},
    };
    // Each row gets its own trace name, so a failure names the row.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Only the row that checks the button itself runs with regular expressions.
        win->btRegEx->setChecked(false);
        row.fill(win);
        // The bits are set after the texts, and the event loop then runs before the request is
        // read.
        switches(win, row.bits);
        // Created just before the call, so only warnings from this row's request are searched.
        kit::LogCapture log;
        const WinSorvik::FilterFromGUI result = win->filter_from_GUI();
        QWidget *expected = nullptr;
        switch (row.offender) {
        case SIZE1:
            expected = win->editSize1;
            break;
        case SIZE2:
            expected = win->editSize2;
            break;
        case CONTENT:
            expected = win->comboContent;
            break;
        case NONE:
            break;
        }
        EXPECT_EQ(result.widgetProblem, expected);
        row.check(result.filter);
        if (row.warn) {
            EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING, QString::fromLatin1(row.warn)));
        }
        // Leave the controls as a new window has them.
        win->comboPattern->setEditText(QString());
        win->comboNPattern->setEditText(QString());
        win->comboContent->setEditText(QString());
        win->editSize1->clear();
        win->editSize2->clear();
    }
}

TEST_F(FindPanel, RegularExpressionsOnlyWhereConfigured)
{
    // Set before the window is built; the hidden button then has no effect.
    sorvik::gConfig.flagRegEx = false;
    WinSorvik *win = window();
    EXPECT_TRUE(win->btRegEx->isHidden());
    // A checked state left over cannot make the expression a regular one.
    win->btRegEx->setChecked(true);
    win->comboContent->setEditText(QStringLiteral("a.c"));
    switches(win, 128);
    const WinSorvik::FilterFromGUI result = win->filter_from_GUI();
    EXPECT_EQ(result.widgetProblem, nullptr);
    ASSERT_TRUE(result.filter.has_content_filter());
    EXPECT_FALSE(result.filter.contentFilter.isRegEx);
}

// ---- switches, menu, area boxes, tree views ------------------------------------------

TEST_F(FindPanel, SwitchesShowTheirRows)
{
    // Bits 2, 4, 8, 16 and 128 each show their own row. One bit at a time must show exactly that
    // row, and bits 0 must hide every listed row.
    WinSorvik *win = window(true);
    struct
    {
        std::uint32_t bit;
        QWidget *row;
    } rows[] = {{2, win->comboPattern}, {4, win->comboNPattern}, {8, win->panelTime}, {16, win->panelSize},
        {128, win->panelContent}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.bit);
        switches(win, r.bit);
        for (const auto &other : rows)
            EXPECT_EQ(other.row->isVisible(), other.bit == r.bit);
    }
    switches(win, 0);
    for (const auto &r : rows)
        EXPECT_FALSE(r.row->isVisible());

    // Rows switched on together: the content box gets the focus.
    switches(win, 2 | 4 | 8 | 16 | 128);
    EXPECT_TRUE(win->comboContent->hasFocus());
    switches(win, 2 | 8 | 16);
    EXPECT_TRUE(win->comboPattern->hasFocus());
}

TEST_F(FindPanel, FilterIconIsGreenExactlyForTextFiles)
{
    WinSorvik *win = window();
    const QImage green = fileIconImage(QStringLiteral(":/sk/icons/filter_plus_green.svg"));
    const QImage plain = fileIconImage(QStringLiteral(":/sk/icons/filter_plus.svg"));
    ASSERT_NE(green, plain);
    // Bit 32 turns the icon green whatever other bits are set with it, and the icon is plain
    // whenever 32 is absent.
    for (std::uint32_t bits : {32u, 32u | 2u | 128u, 0u, 2u | 4u | 8u | 16u | 64u | 128u}) {
        SCOPED_TRACE(bits);
        switches(win, bits);
        EXPECT_EQ(iconImage(win->btFilter->icon()), (bits & 32) ? green : plain);
    }
}

TEST_F(FindPanel, FilterMenuTogglesBitsAndOffersTheFavourite)
{
    // The favourite is set before the window is built; the switches then start with pattern alone.
    sorvik::gConfig.filterBits = 32 | 128;
    WinSorvik *win = window(true);
    switches(win, 2);
    // Room below the button, so the menu is not moved to fit the screen.
    win->setGeometry(0, 0, 780, 260);
    QTest::qWait(50); // the rows' layout settles
    // The menu is expected at the button's lower left corner, 10 pixels further down.
    const QPoint expectedAt = win->btFilter->mapToGlobal(QPoint(0, win->btFilter->height() + 10));
    QPoint menuAt;
    int checkable = 0;
    int checked = 0;
    bool separatorSetsNothing = true;
    // The driver inspects the menu while it is open. There are 10 actions, with separators at 5
    // and 8 and the favourite last; 7 are checkable and only the pattern bit is checked.
    kit::PopupDriver driver([&](QMenu &menu) {
        menuAt = menu.pos();
        const QList<QAction *> actions = menu.actions();
        ASSERT_EQ(actions.size(), 10);
        EXPECT_TRUE(actions[5]->isSeparator());
        EXPECT_TRUE(actions[8]->isSeparator());
        // A separator carries no bits in its data, so it sets nothing.
        separatorSetsNothing = actions[5]->data().toUInt() == 0;
        EXPECT_EQ(actions[9]->text(), QStringLiteral("Set to favorite filter"));
        for (QAction *a : actions) {
            checkable += a->isCheckable();
            checked += a->isChecked();
        }
        EXPECT_EQ(actions[3]->text(), QStringLiteral("File Size"));
        EXPECT_EQ(actions[3]->toolTip(), QStringLiteral("File size in bytes,kb,mb or gb [ Alt+s ]"));
        // Triggering File Size adds bit 16 to 2, which shows the size row.
        actions[3]->trigger(); // File Size on
    });
    win->on_filter_menu();
    QCoreApplication::processEvents();
    ASSERT_TRUE(driver.seen());
    EXPECT_EQ(checkable, 7);
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(separatorSetsNothing);
    EXPECT_EQ(menuAt, expectedAt);
    EXPECT_EQ(win->filterBits.flags(), 2u | 16u);
    EXPECT_TRUE(win->panelSize->isVisible());

    // The favourite replaces the bits with the configured 32 | 128, so the size row hides and the
    // content row shows.
    kit::PopupDriver favourite([](QMenu &menu) { menu.actions().last()->trigger(); });
    win->on_filter_menu();
    QCoreApplication::processEvents();
    ASSERT_TRUE(favourite.seen());
    EXPECT_EQ(win->filterBits.flags(), 32u | 128u);
    EXPECT_TRUE(win->panelContent->isVisible());
    EXPECT_FALSE(win->panelSize->isVisible());
}

TEST_F(FindPanel, AreaBoxesShowTheirSecondInput)
{
    WinSorvik *win = window(true);
    switches(win, 8 | 16);
    kit::LogCapture log;
    win->comboTimeArea->select(5);
    // Area 5 shows the year alone and no second date; area 3 shows the full date format and the
    // second date.
    EXPECT_EQ(win->dateEdit1->displayFormat(), QStringLiteral("yyyy"));
    EXPECT_FALSE(win->dateEdit2->isVisible());
    win->comboTimeArea->select(3);
    EXPECT_EQ(win->dateEdit1->displayFormat(), QStringLiteral("MMMM dd yyyy"));
    EXPECT_TRUE(win->dateEdit2->isVisible());
    win->comboTimeArea->select(1);
    EXPECT_EQ(win->dateEdit1->displayFormat(), QStringLiteral("MMMM dd yyyy"));
    EXPECT_FALSE(win->dateEdit2->isVisible());
    // The area change is logged with the area's name.
    EXPECT_TRUE(log.hasText(QStringLiteral("WinSorvik::setup_panel_find, time, area:MARK")));

    // Size area 3 shows the second size field and area 4 hides it.
    win->comboSizeArea->select(3);
    EXPECT_TRUE(win->editSize2->isVisible());
    win->comboSizeArea->select(4);
    EXPECT_FALSE(win->editSize2->isVisible());
    EXPECT_TRUE(log.hasText(QStringLiteral("WinSorvik::setup_panel_find, size, area:BETWEEN")));
}

TEST_F(FindPanel, ExpressionButtonMarksTheContentBox)
{
    // The same checks run in the light and the dark style; the dark scope is made before its
    // window.
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        std::unique_ptr<kit::DarkStyleScope> style;
        if (dark)
            style = std::make_unique<kit::DarkStyleScope>();
        WinSorvik *win = window();
        ASSERT_FALSE(win->btRegEx->isHidden());
        EXPECT_EQ(win->comboContent->toolTip(), QStringLiteral("Type simple expression"));
        win->btRegEx->click();
        EXPECT_TRUE(win->btRegEx->isChecked());
        // Checking the button colours the content box and changes its tip. A second click returns
        // the base colour of the style and the simple-expression tip.
        EXPECT_TRUE(win->comboContent->styleSheet().contains(dark ? QStringLiteral("#1a057b") : QStringLiteral("#fcfbed")));
        EXPECT_EQ(win->comboContent->toolTip(), QStringLiteral("Type your regular expression"));
        win->btRegEx->click();
        const QColor off = dark ? qel::XTools::colBaseDark : qel::XTools::colBaseLight;
        EXPECT_TRUE(win->comboContent->styleSheet().contains(off.name()));
        EXPECT_EQ(win->comboContent->toolTip(), QStringLiteral("Type simple expression"));
        // The excluded-pattern box keeps a fixed colour for each style.
        EXPECT_TRUE(win->comboNPattern->styleSheet().contains(dark ? QStringLiteral("#57461A") : QStringLiteral("#F3E2C6")));
    }
}

TEST_F(FindPanel, TreeViewsCycle)
{
    WinSorvik *win = window(true);
    kit::LogCapture log;
    const struct
    {
        const char *name;
        bool visible;
        bool details;
    } steps[] = {{"DETAILS", true, true}, {"NO_TREE", false, true}, {"NORMAL", true, false}};
    // Three calls from the start go DETAILS, NO_TREE, then NORMAL, back to the mode the window
    // starts in, and each call logs one TREE VIEW line.
    for (const auto &s : steps) {
        SCOPED_TRACE(s.name);
        win->on_tree_views();
        EXPECT_EQ(win->treeView->isVisible(), s.visible);
        // The header detail setting is only checked while the tree is visible.
        if (s.visible) {
            EXPECT_EQ(win->treeView->isShowHeaderDetails(), s.details);
        }
        EXPECT_TRUE(log.hasText(QStringLiteral("WinSorvik_setup_panel_find::setup_panel_find, ") + QLatin1String(s.name)));
    }
    EXPECT_EQ(win->treeViewMode, WinSorvik::NORMAL);
    EXPECT_EQ(log.countText(QStringLiteral("WinSorvik_setup_panel_find::setup_panel_find, TREE VIEW")), 3);
}

// ---- search history -------------------------------------------------------------------

TEST_F(FindPanel, HistoryComesBackInANewWindow)
{
    // The first window starts with empty boxes and the configured scope 0.
    sorvik::gConfig.scope = 0;
    WinSorvik *first = window();
    EXPECT_EQ(first->comboPattern->count(), 0) << "a first start has empty boxes";
    EXPECT_EQ(first->comboContent->count(), 0);
    EXPECT_EQ(first->comboScope->selected(), 0u) << "and the configured scope";

    // saveSearchHistory writes these lists, current indexes and scope to the node, and the second
    // window restores them from the same node.
    first->comboPattern->set_data(std::vector<QString>{QStringLiteral("*.txt"), QStringLiteral("*.md")}, false);
    first->comboPattern->setCurrentIndex(1, false);
    first->comboNPattern->set_data(std::vector<QString>{QStringLiteral("*.o"), QStringLiteral("*.a")}, false);
    first->comboNPattern->setCurrentIndex(0, false);
    first->comboContent->set_data(
        std::vector<QString>{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")}, false);
    first->comboContent->setCurrentIndex(2, false);
    first->comboScope->select(2);
    first->saveSearchHistory();

    WinSorvik *second = window();
    EXPECT_EQ(second->comboPattern->get_string_items(), first->comboPattern->get_string_items());
    EXPECT_EQ(second->comboNPattern->get_string_items(), first->comboNPattern->get_string_items());
    EXPECT_EQ(second->comboContent->get_string_items(), first->comboContent->get_string_items());
    EXPECT_EQ(second->comboPattern->currentIndex(), 1);
    EXPECT_EQ(second->comboNPattern->currentIndex(), 0);
    EXPECT_EQ(second->comboContent->currentIndex(), 2);
    EXPECT_EQ(second->comboScope->selected(), 2u);

    // A stored index past the list leaves the box as refilling left it.
    m_node->query(QStringLiteral("SearchHistory/Content"))->setInt(QStringLiteral("currIndex"), 5);
    WinSorvik *third = window();
    EXPECT_EQ(third->comboContent->count(), 3);
    EXPECT_EQ(third->comboContent->currentIndex(), 0);
    EXPECT_EQ(third->comboContent->currentText(), QStringLiteral("alpha"));
}

TEST_F(FindPanel, TenThousandStoredItemsRestoreInOneInsertion)
{
    WinSorvik *first = window();
    std::vector<QString> items;
    for (int i = 0; i < 10000; ++i)
        items.push_back(QStringLiteral("*.ext%1").arg(i));
    // One window saves 10 000 patterns. The second window, on the same node, restores them once
    // more while its model's insertions are counted.
    first->comboPattern->set_data(items, false);
    first->saveSearchHistory();
    WinSorvik *second = window();
    // Each insertion into the box's model relays out the list: one per item
    // makes restoring a long history slow, one for all does not.
    int insertions = 0;
    QObject::connect(second->comboPattern->model(), &QAbstractItemModel::rowsInserted,
        [&insertions](const QModelIndex &, int, int) { ++insertions; });
    second->restoreSearchHistory();
    // All items arrive in a single rowsInserted, and the count of 10 000 shows the refill replaced
    // the restore done when the window was built.
    EXPECT_EQ(insertions, 1);
    EXPECT_EQ(second->comboPattern->count(), 10000);
}

// ---- status line --------------------------------------------------------------------------

TEST_F(FindPanel, StatusLineNamesTheFileFromAnyThread)
{
    // The status bar is off in the configuration, yet the label text is still set below.
    sorvik::gConfig.flagStatusBar = false;
    WinSorvik *win = window(true);
    EXPECT_FALSE(win->statusBar->isVisible());
    QFile file(m_dir.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1500, 'x'));
    file.close();
    const QFileInfo info(file.fileName());
    // The size is given in thousands with two decimals: 1500 bytes reads "1.50 KB". A folder is
    // shown in brackets with no size.
    EXPECT_EQ(WinSorvik::file_status_text(info), info.absoluteFilePath() + QStringLiteral("  ( 1.50 KB )"));
    EXPECT_EQ(WinSorvik::file_status_text(QFileInfo(m_dir.path())),
        QStringLiteral("[") + QFileInfo(m_dir.path()).absoluteFilePath() + QStringLiteral("]"));

    QWidget *inside = win->treeView;
    // The call comes from a thread other than the GUI's. The label changes later through the event
    // loop, so the check waits for it.
    std::thread pool([inside, info]() { WinSorvik::show_file_in_status_bar(inside, info); });
    pool.join();
    EXPECT_TRUE(waitFor([&]() { return win->labelStatus->text() == WinSorvik::file_status_text(info); }));

    // Any widget inside the window leads to that window's label.
    WinSorvik::show_file_in_status_bar(win->comboContent, QFileInfo(m_dir.path()));
    EXPECT_TRUE(waitFor([&]() { return win->labelStatus->text() == WinSorvik::file_status_text(QFileInfo(m_dir.path())); }));
    QWidget orphan;
    // A widget outside any main window is passed, and the call must return without effect.
    WinSorvik::show_file_in_status_bar(&orphan, info); // no window above: nothing, no crash
    QCoreApplication::processEvents();
}

TEST_F(FindPanel, StatusBarsFollowTheConfiguration)
{
    WinSorvik *a = window(true);
    WinSorvik *b = window(true);
    // A hidden window's bar is switched too: isHidden is false even though nothing is visible.
    b->hide();
    sorvik::gConfig.flagStatusBar = true;
    WinSorvik::update_status_bars();
    EXPECT_TRUE(a->statusBar->isVisible());
    EXPECT_FALSE(b->statusBar->isHidden());
    sorvik::gConfig.flagStatusBar = false;
    WinSorvik::update_status_bars();
    EXPECT_TRUE(a->statusBar->isHidden());
    EXPECT_TRUE(b->statusBar->isHidden());

    kit::LogCapture log;
    // A second setup of the status bar logs that it is already set.
    a->setup_status_bar();
    EXPECT_TRUE(log.hasText(QStringLiteral("WinSorvik_status_bar::setup_status_bar, already set !")));
}

// ---- shift control ------------------------------------------------------------------------

namespace {

// The window's preview container; a standard one when the window has none yet.
sorvik::XContainerPreviews *previewsOf(WinSorvik *win)
{
    // A window without previews gets a standard container, added to its stack and kept in the
    // window, so later calls return the same one.
    if (!win->container_preview) {
        auto *container = new sorvik::XContainerPreviews();
        container->addStandardPreviews();
        win->stacked->add(container, true);
        win->container_preview = container;
    }
    return win->container_preview;
}

template <typename P>
P *firstPreview(sorvik::XContainerPreviews *container)
{
    // The first preview of type P in the container, or null when there is none.
    for (qel::Preview *p : container->previews()) {
        if (auto *typed = dynamic_cast<P *>(p))
            return typed;
    }
    return nullptr;
}

} // namespace

class ShiftControl : public FindPanel
{
protected:
    void SetUp() override
    {
        FindPanel::SetUp();
        // A text file and a subfolder, so the test has both a file and a folder to hover.
        QFile file(m_dir.filePath(QStringLiteral("notes.txt")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("alpha\nbeta\n");
        file.close();
        ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("sub")));
        m_file = QFileInfo(file.fileName());
    }

    // The mouse over the tree's row of the entry; true when the tree reports
    // it. The rows move while the model lists the folder: tried until they hold.
    bool hover(WinSorvik *win, const QFileInfo &entry)
    {
        qel::XTreeViewFiles *tree = win->treeView;
        tree->openDir(entry.absolutePath());
        // The tree scrolls to the opened folder 50 ms later, and again each
        // time a folder on its way is listed; a scroll puts another row under
        // a resting mouse, and the view takes that row as hovered. A scroll by
        // hand, as a user's, ends the repeats; the mouse is placed once the
        // scrolls already asked for have run.
        tree->verticalScrollBar()->triggerAction(QAbstractSlider::SliderMove);
        // The flag is shared, so a call that runs after a timed-out wait still writes to live
        // memory.
        auto settled = std::make_shared<bool>(false);
        qel::XTools::run_in_gui_thread([settled]() { *settled = true; }, 100);
        if (!waitFor([settled]() { return *settled; }))
            return false;
        // Retried until it holds: the row is found, scrolled into view, and the real cursor and a
        // synthetic move are both placed at its centre. The test then checks that the tree reports
        // that entry as hovered.
        return waitFor([tree, &entry]() {
            const QModelIndex index = tree->indexFromDir(entry.absoluteFilePath());
            if (!index.isValid())
                return false;
            tree->scrollTo(index);
            const QRect rect = tree->visualRect(index);
            if (!rect.isValid())
                return false;
            const QPoint at = rect.center();
            QCursor::setPos(tree->viewport()->mapToGlobal(at));
            QTest::mouseMove(tree->viewport(), at);
            QCoreApplication::processEvents();
            return tree->current_hoover() == entry;
        });
    }

    QFileInfo m_file;
};

TEST_F(ShiftControl, CtrlShowsHexCtrlShiftShowsTextAFolderIsSelected)
{
    sorvik::gConfig.fontSizeHexView = 21;
    sorvik::gConfig.fontSize = 17;
    sorvik::gConfig.flagRuler = false;
    sorvik::gConfig.li_pos = 2;
    WinSorvik *win = window(true);
    // Recorded before previewsOf can add a container, because only a window with its own previews
    // hides the result panel.
    const bool windowHasPreviews = win->container_preview != nullptr;
    sorvik::XContainerPreviews *container = previewsOf(win);
    auto *hex = firstPreview<qel::PreviewHex>(container);
    auto *text = firstPreview<qel::PreviewAscii>(container);
    ASSERT_NE(hex, nullptr);
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(hover(win, m_file));

    // The keys go to the window, which gives them to its focus widget, as a
    // user's do, wherever the keyboard is. A key released without Ctrl: nothing.
    QWindow *keys = kit::activeTop(win)->windowHandle();
    // A plain key, with no Ctrl, must not load the hovered file into the hex preview.
    QTest::keyClick(keys, Qt::Key_A);
    QTest::qWait(60);
    EXPECT_FALSE(hex->file_info() == m_file);

    win->show_results_panel();
    ASSERT_TRUE(hover(win, m_file));
    // A Ctrl press and release loads the hovered file into the hex preview, shown at the
    // configured hex font size of 21.
    QTest::keyPress(keys, Qt::Key_Control);
    QTest::keyRelease(keys, Qt::Key_Control, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&]() { return hex->file_info() == m_file; }))
        << "hover " << win->treeView->current_hoover().absoluteFilePath().toStdString() << " hex "
        << hex->file_info().absoluteFilePath().toStdString() << " mods " << sorvik::KeyPressModifiers::last();
    EXPECT_EQ(container->currentWidget(), hex->widget_preview());
    EXPECT_EQ(hex->font_size(), 21);
    if (windowHasPreviews) {
        EXPECT_FALSE(win->is_results_panel_shown()) << "the result panel gives way to the previews";
    }

    ASSERT_TRUE(hover(win, m_file));
    // Ctrl held, then Shift pressed and released, then Ctrl released, shows the text preview
    // instead. It uses the configured ruler off and line-info position 2, which is BOTTOM_RIGHT.
    QTest::keyPress(keys, Qt::Key_Control);
    QTest::keyPress(keys, Qt::Key_Shift, Qt::ControlModifier);
    QTest::keyRelease(keys, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyRelease(keys, Qt::Key_Control, Qt::ControlModifier);
    ASSERT_TRUE(waitFor([&]() { return text->file_info() == m_file; }));
    EXPECT_EQ(container->currentWidget(), text->widget_preview());
    EXPECT_FALSE(text->is_ruler());
    EXPECT_EQ(text->get_line_info_pos(), qel::PreviewAscii::BOTTOM_RIGHT);

    const QFileInfo folder(m_dir.filePath(QStringLiteral("sub")));
    ASSERT_TRUE(hover(win, folder));
    kit::LogCapture log;
    // Ctrl over a folder selects it in the tree, as the log shows, and forces no preview, so the
    // text preview keeps the file.
    QTest::keyPress(keys, Qt::Key_Control);
    QTest::keyRelease(keys, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_TRUE(waitFor([&]() { return log.contains(QStringLiteral("TREE-LEFT")); }));
    EXPECT_TRUE(log.contains(QStringLiteral("/sub"))) << "the folder under the mouse is taken";
    EXPECT_FALSE(log.contains(QStringLiteral("on_treeView_selectFile_tree_forceView"))) << "no preview is forced";
    EXPECT_TRUE(text->file_info() == m_file);
}
