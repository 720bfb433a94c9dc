// A stored list that was damaged at the start is reset; the first main window
// says so once: which file, and where its bytes went.
#include "MainWindowFixture.h"

#include "data/Bookmarks.h"
#include "data/XAppManager.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "qel/XTree.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace Bookmarks = sorvik::Bookmarks;
namespace XAppManager = sorvik::XAppManager;
using sorvik::WinSorvik;

namespace {

// Notes, when the store notice is shown, whether its window had been handed
// to the system already: a box mapped before its owner ends up below it.
class NoticeShowWatch : public QObject
{
public:
    // Set when the notice is shown: true only if the box has a parent widget whose native window
    // already exists and is visible at that moment.
    bool ownerMappedFirst = false;
    // Counts Show events of objects named "storeNotice"; the test expects exactly one, so a second
    // show of the same box or a second box both fail it.
    int shown = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter is installed on the whole application, so it sees every object's events; only
        // the Show of the notice is of interest.
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("storeNotice")) {
            const QWidget *owner = static_cast<QWidget *>(watched)->parentWidget();
            ownerMappedFirst = owner && owner->windowHandle() && owner->windowHandle()->isVisible();
            ++shown;
        }
        // Returning false passes the event on unchanged; the filter only watches.
        return false;
    }
};

class StoreNotice : public wintest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        wintest::MainWindowFixture::SetUp();
        // The program list's path before the test is kept so TearDown can give it back; bookmarks
        // have no such copy and go back to an empty path.
        m_apps = XAppManager::file_path();
        Bookmarks::set_file_path(path(QStringLiteral("sorvik-bookmarks.bin")));
        XAppManager::set_file_path(QFileInfo(path(QStringLiteral("sorvik-apps.bin"))));
    }
    void TearDown() override
    {
        // Loads of missing files leave no notice behind for later tests.
        QFile::remove(path(QStringLiteral("sorvik-bookmarks.bin")));
        QFile::remove(path(QStringLiteral("sorvik-apps.bin")));
        Bookmarks::load();
        XAppManager::load();
        // The two lists end differently: bookmarks get an empty path and an empty tree, the
        // program list its saved path and the defaults.
        Bookmarks::set_file_path(QString());
        Bookmarks::tree().clear();
        XAppManager::set_file_path(m_apps);
        XAppManager::set_defaults();
        wintest::MainWindowFixture::TearDown();
    }

    // The one file beside `name` that its load moved aside.
    QString aside(const QString &name) const
    {
        // For "sorvik-bookmarks.bin" the pattern is "sorvik-bookmarks.bin.broken-*". No match or
        // two matches give "<0 files>" or "<2 files>", which the expected text never equals, so
        // the failure shows the count.
        const QStringList found = QDir(path()).entryList({name + QStringLiteral(".broken-*")}, QDir::Files);
        return found.size() == 1 ? path(found.first()) : QStringLiteral("<%1 files>").arg(found.size());
    }

    // Only visible top-level message boxes named "storeNotice" are returned, so a closed box no
    // longer counts; the last checks of the first test depend on this.
    static QList<QMessageBox *> notices()
    {
        QList<QMessageBox *> boxes;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(w); box && box->objectName() == "storeNotice" && box->isVisible())
                boxes << box;
        return boxes;
    }

    QFileInfo m_apps;
};

TEST_F(StoreNotice, TheFirstWindowSaysOnceWhichListWasResetAndWhereItsBytesAre)
{
    // Bytes that are no valid store, so both loads below must fail and the files are moved aside.
    writeFile(QStringLiteral("sorvik-bookmarks.bin"), "no bookmarks here");
    writeFile(QStringLiteral("sorvik-apps.bin"), "no programs here");
    ASSERT_FALSE(Bookmarks::load());
    ASSERT_FALSE(XAppManager::load());
    // After the failed load the program list is given its defaults, which the notice's last
    // sentence reports.
    XAppManager::set_defaults();

    NoticeShowWatch watch;
    // The filter goes in before the window is made, so the box's first Show cannot be missed.
    qApp->installEventFilter(&watch);
    WinSorvik *first = window();
    // The notice may come after window() returns, so the test waits for it, at most the hang-guard
    // time.
    ASSERT_TRUE(QTest::qWaitFor([] { return !notices().isEmpty(); }, kit::kHangGuardMs));
    qApp->removeEventFilter(&watch);
    QMessageBox *box = notices().first();
    EXPECT_EQ(first, box->parentWidget());
    EXPECT_FALSE(box->isModal()) << "the start goes on";
    // Seen: above the window that was shown first, with the focus.
    EXPECT_EQ(1, watch.shown);
    EXPECT_TRUE(watch.ownerMappedFirst) << "the box was mapped before its window";
    EXPECT_TRUE(QTest::qWaitFor([box] { return QApplication::activeWindow() == box; }, kit::kHangGuardMs))
        << "active: " << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none");
    EXPECT_EQ("Stored lists", box->windowTitle());
    EXPECT_EQ("The bookmark file was damaged:\n" + path("sorvik-bookmarks.bin") + "\nIts bytes are kept in:\n"
            + aside("sorvik-bookmarks.bin") + "\nThe bookmarks start empty.\n\n"
            + "The program list was damaged:\n" + path("sorvik-apps.bin") + "\nIts bytes are kept in:\n"
            + aside("sorvik-apps.bin") + "\nThe list starts with the default program.",
        box->text());
    // Closed here so that notices() is empty before the second window, and the later check sees
    // only that window's doing.
    box->close();

    // A further window has nothing new to say.
    kit::LogCapture log;
    window();
    // Once this log line is seen, the second window has appeared; a notice it meant to show would
    // be open by then, so an empty list means it had nothing to say.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return log.count(QStringLiteral("WinSorvik::setup_window_appear_first_time")) > 0; }, kit::kHangGuardMs));
    EXPECT_TRUE(notices().isEmpty());
}

TEST_F(StoreNotice, GoodListsSayNothing)
{
    Bookmarks::add_bookmark(QStringLiteral("t"), path());
    // A bookmark is saved and read back, so both loads below succeed and leave nothing to report.
    ASSERT_TRUE(Bookmarks::save());
    ASSERT_TRUE(Bookmarks::load());
    XAppManager::set_defaults();
    ASSERT_TRUE(XAppManager::save());
    ASSERT_TRUE(XAppManager::load());
    kit::LogCapture log;
    window();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return log.count(QStringLiteral("WinSorvik::setup_window_appear_first_time")) > 0; }, kit::kHangGuardMs));
    EXPECT_TRUE(notices().isEmpty());
    // Besides no box, the window class holds no notice text once both lists loaded well.
    EXPECT_TRUE(WinSorvik::store_notice().isEmpty());
}

} // namespace
