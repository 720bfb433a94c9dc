// The program's registry of named contexts and the closing of a run after N ms.
#include "kit/PrintQString.h"

#include "qel/TestContext.h"
#include "qel/TestContextAdder.h"
#include "qel/vistra/XCloseAfter.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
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

TEST(CloseAfter, EachRoundClosesThePopupThenTheModalBoxThenEveryWindow)
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("window"));
    window.show();
    QWidget second;
    second.show();
    QDialog box(&window);
    box.setModal(true);
    box.show();
    QMenu menu;
    menu.addAction(QStringLiteral("item"));
    menu.popup(QPoint(10, 10));
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activePopupWidget() == &menu, 60000);

    qel::XCloseAfter::closeStep();
    EXPECT_FALSE(menu.isVisible());
    EXPECT_TRUE(box.isVisible());
    EXPECT_TRUE(window.isVisible());

    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == &box, 60000);
    qel::XCloseAfter::closeStep();
    EXPECT_FALSE(box.isVisible());
    EXPECT_TRUE(window.isVisible()) << "a round closes the box alone";

    qel::XCloseAfter::closeStep();
    EXPECT_FALSE(window.isVisible());
    EXPECT_FALSE(second.isVisible());
}

} // namespace
