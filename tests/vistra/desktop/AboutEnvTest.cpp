/*
 * Tests the environment dialog and the about box, both of which block in their own modal loops.
 * onModal polls on a timer for the active modal widget and runs the test's body inside that loop;
 * the body must close the dialog so the call under test returns. The tests check that no dialog
 * appears without a program node and that the environment list is sorted and masks a token value.
 * They also check that the about box shows its picture and an env button that opens the
 * environment dialog, with a log line when the image cannot be loaded.
 */
#include "../kernelGui/KernelAccess.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/vistra/XButton.h"
#include "qel/vistra/XDialog.h"
#include "qel/vistra/XListBox.h"
#include "qel/vistra/XTools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

using qel::XTools;

namespace {

// Runs `body` on the modal window once it is up (the call under test blocks in its own loop).
void onModal(std::function<void(QWidget *)> body)
{
    // Allocated on the heap because it must outlive onModal; it deletes itself once it has fired
    // on a modal.
    auto *timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, body] {
        QWidget *modal = QApplication::activeModalWidget();
        // Keeps polling every 20 ms until a modal window exists.
        if (!modal)
            return;
        // Stopping before the body runs means the body runs once, and a nested onModal inside it
        // gets its own timer.
        timer->stop();
        timer->deleteLater();
        body(modal);
    });
    timer->start();
}

TEST(AboutEnv, EnvironmentWithoutProgramNodeShowsNothing)
{
    bool shown = false;
    QTimer watch;
    // Samples every 5 ms whether any modal appeared during the call and the 50 ms wait after it.
    QObject::connect(&watch, &QTimer::timeout, [&] { shown = shown || QApplication::activeModalWidget(); });
    watch.start(5);
    XTools::showEnv(nullptr, QStringLiteral("none"));
    QTest::qWait(50);
    EXPECT_FALSE(shown);
}

TEST(AboutEnv, EnvironmentIsListedSortedInItsDialog)
{
    ProgramNodeScope scope;
    qputenv("TEMP", "/tmp");
    qputenv("windir", "C:/no");
    // A variable whose name ends in TOKEN must be listed with its value replaced by ***.
    qputenv("SORVIK_TEST_API_TOKEN", "hunter2");
    QStringList items;
    QString title;
    onModal([&](QWidget *modal) {
        auto *dialog = dynamic_cast<qel::XDialog *>(modal);
        ASSERT_NE(dialog, nullptr);
        title = dialog->windowTitle();
        auto *list = dialog->findChild<qel::XListBox *>();
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
        auto *close = dialog->findChild<qel::XButton *>();
        ASSERT_NE(close, nullptr);
        // Clicking close ends the dialog's loop so showEnv returns.
        close->click();
    });
    XTools::showEnv(nullptr, QStringLiteral("Qelvane Environment"));
    qunsetenv("TEMP");
    qunsetenv("windir");
    qunsetenv("SORVIK_TEST_API_TOKEN");

    EXPECT_TRUE(items.contains(QStringLiteral("SORVIK_TEST_API_TOKEN=***")));
    EXPECT_FALSE(items.join(QLatin1Char('\n')).contains(QStringLiteral("hunter2")));
    EXPECT_EQ(title, "Qelvane Environment");
    QStringList sorted = items;
    std::sort(sorted.begin(), sorted.end());
    // The list must already be in plain string order, where upper case sorts before lower case, so
    // PATH and TEMP come before windir.
    EXPECT_EQ(items, sorted);
    auto at = [&items](const char *prefix) {
        for (int i = 0; i < items.size(); ++i)
            if (items[i].startsWith(QString::fromLatin1(prefix)))
                return i;
        return -1;
    };
    ASSERT_GE(at("PATH="), 0);
    EXPECT_LT(at("PATH="), at("TEMP=/tmp"));
    EXPECT_LT(at("TEMP=/tmp"), at("windir=C:/no"));
    // Exactly one child of type WinShowEnvironment exists on the application.
    EXPECT_EQ(scope.app->getCountTypedChildren(QStringLiteral("WinShowEnvironment")), 1);
}

TEST(AboutEnv, AboutBoxShowsItsPictureAndOpensTheEnvironment)
{
    QWidget parent;
    // Without the env button the box is not modal: it is found as a visible child of the parent
    // right after the call returns.
    XTools::showAboutQel(&parent, QStringLiteral("About"), QStringLiteral("text"),
        QStringLiteral(":/res/icons/qv_64x64.png"), false);
    auto *box = parent.findChild<QMessageBox *>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_FALSE(box->iconPixmap().isNull());
    EXPECT_EQ(box->text(), "text");
    box->close();

    kit::LogCapture log;
    ProgramNodeScope scope;
    bool envShown = false;
    onModal([&](QWidget *modal) {
        auto *about = qobject_cast<QMessageBox *>(modal);
        ASSERT_NE(about, nullptr);
        qel::XButton *env = nullptr;
        for (QAbstractButton *b : about->buttons())
            env = env ? env : dynamic_cast<qel::XButton *>(b);
        ASSERT_NE(env, nullptr);
        EXPECT_EQ(env->text(), "Show env");
        // Registered before the click, since the click blocks in the environment dialog's own
        // loop.
        onModal([&](QWidget *next) {
            envShown = dynamic_cast<qel::XDialog *>(next) != nullptr;
            next->close();
        });
        env->click();
    });
    // An unreadable image path still shows the box and logs that the image is missing.
    XTools::showAboutQel(&parent, QStringLiteral("About"), QStringLiteral("text"), QStringLiteral("/no/such.png"), true);
    EXPECT_TRUE(envShown);
    EXPECT_TRUE(log.hasText(QStringLiteral("::aboutQel, img == nullptr")));
}

} // namespace
