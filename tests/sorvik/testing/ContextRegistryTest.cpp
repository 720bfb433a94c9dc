// The program's registry of named contexts and the closing of a run after N ms.
#include "ProgramRun.h"

#include "kit/HangGuard.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"

#include "qel/TestContext.h"
#include "qel/TestContextAdder.h"
#include "qel/vistra/XCloseAfter.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct ContextRow
{
    const char *name;
    bool registered; // false: the window it shows is not in the program yet
};

// Every named context of the program: those whose windows exist are registered.
const ContextRow kContexts[] = {
    {"app", true},
    {"apps.run", true},
    {"xtree.writeReadTree2", true},
    {"apps.edit", true},
    {"prog", true},
    {"dia.config", true},
    {"dia.showFirstMessage", true},
    {"dia.editHist", true},
    {"dirInfo", true},
    {"result_full_Window", true},
    {"filterProxy", true},
    {"qtreeViewDirs", true},
    {"result_scan_Window", true},
    {"testThumbs", true},
    {"winLang", true},
    {"winProperties", true},
    {"winView", true},
    {"stat", true},
    {"dialogs.selectFile.pluginTest", true},
    {"dia.selFile", true},
    {"misc.dir_preview_simple", true},
    {"misc.showShelp", true},
    {"preview.ascii", true},
    {"preview.dir", true},
    {"preview.hex", true},
    {"preview.stats", true},
};

TEST(SorvikContextRegistry, EveryBuiltContextIsRegisteredUnderItsExactNameWithoutDescription)
{
    EXPECT_EQ(std::size(kContexts), 26u);
    for (const ContextRow &row : kContexts) {
        const QString name = QString::fromLatin1(row.name);
        ASSERT_EQ(qel::TestContextAdder::hasTest(name), row.registered) << row.name;
        if (!row.registered)
            continue;
        const qel::TestContext &context = qel::TestContextAdder::getTestContext(name);
        EXPECT_TRUE(context.description().isEmpty()) << row.name;
        // The one core-library context is registered as no basic test.
        const bool core = QLatin1String(row.name) == QLatin1String("xtree.writeReadTree2");
        EXPECT_EQ(context.isBasicTest(), !core) << row.name;
    }
    EXPECT_FALSE(qel::TestContextAdder::hasTest(QStringLiteral("Stat"))) << "names are case-sensitive";
    EXPECT_FALSE(qel::TestContextAdder::hasTest(QStringLiteral("STAT")));
}

using SorvikContextListing = kit::TempDirTest;

// The started program lists every context, a described one with its
// description, one that takes keys with an example of them, and ends with 0.
TEST_F(SorvikContextListing, ListsEveryContextWithItsKeysAndEndsWithZero)
{
    const sorvikTest::ProgramRun run = sorvikTest::runProgram({QStringLiteral("base.contexts")}, path("data"));
    ASSERT_FALSE(run.crashed) << run.out.toStdString();
    EXPECT_EQ(run.exitCode, 0) << run.out.toStdString();
    const auto listed = [&run](const QString &name, const QString &about) {
        const QString tail = about.isEmpty() ? QStringLiteral("( \\.+ .*)?")
                                             : QStringLiteral(" \\.+ ") + QRegularExpression::escape(about);
        return run.out.contains(QRegularExpression(
            QStringLiteral("^(?:<[^>]*> )*    ") + QRegularExpression::escape(name) + tail + QStringLiteral("$"),
            QRegularExpression::MultilineOption));
    };
    for (const ContextRow &row : kContexts)
        EXPECT_TRUE(listed(QString::fromLatin1(row.name), QString())) << row.name << "\n" << run.out.toStdString();
    EXPECT_TRUE(listed(QStringLiteral("base.contexts"), QStringLiteral("lists every registered context")))
        << run.out.toStdString();
    EXPECT_TRUE(listed(QStringLiteral("dirInfo"), QStringLiteral("keys: --open /data/myData")))
        << run.out.toStdString();
    EXPECT_TRUE(listed(QStringLiteral("preview.hex"), QStringLiteral("keys: --file /tmp/bla.txt --flagMemory TRUE")))
        << run.out.toStdString();
    EXPECT_TRUE(listed(QStringLiteral("sorvik.bookmarks"), QStringLiteral("The bookmark editor on sample bookmarks")))
        << run.out.toStdString();
    EXPECT_TRUE(listed(QStringLiteral("apps.run"), QString())) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(QStringLiteral("Tests total"))) << run.out.toStdString();
}

TEST(CloseAfter, EachRoundClosesTheModalBoxThenEveryWindowThenALonePopup)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("window"));
    window.show();
    QWidget second;
    second.show();
    QDialog box(&window);
    box.setModal(true);
    box.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == &box; }, kit::kHangGuardMs))
        << "the box never became the modal widget";
    QMenu menu;
    menu.addAction(QStringLiteral("item"));
    menu.popup(QPoint(10, 10));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == &menu; }, kit::kHangGuardMs))
        << "the menu never became the popup";

    EXPECT_FALSE(qel::XCloseAfter::closeStep()) << "a round closes the box alone";
    EXPECT_FALSE(box.isVisible());
    EXPECT_TRUE(window.isVisible()) << "a round closes the box alone";

    // The windows are closed with the menu still open, as a window manager
    // closes them. The menu runs no loop of its own: the closes are made at
    // once.
    EXPECT_TRUE(qel::XCloseAfter::closeStep());
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(second.isVisible());

    // A popup with no window left goes in a round of its own.
    EXPECT_TRUE(menu.isVisible());
    EXPECT_FALSE(qel::XCloseAfter::closeStep());
    EXPECT_FALSE(menu.isVisible());
}

} // namespace
