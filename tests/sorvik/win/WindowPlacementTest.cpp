// Where the program's dialogs open, and how far its windows shrink: a dialog
// opens centred over the window that opened it, and every window is usable
// on a 640 x 480 screen.
#include "MainWindowFixture.h"

#include "config/DiaSorvikConfig.h"
#include "config/WinLang.h"
#include "data/Bookmarks.h"
#include "data/XAppManager.h"
#include "kit/HangGuard.h"
#include "kit/PrintQString.h"
#include "kit/gui/WhenShown.h"
#include "qel/XTree.h"
#include "win/DiaEditBookmarks.h"
#include "win/DiaHistory.h"
#include "win/WinDetails.h"
#include "win/WinEditorApps.h"
#include "win/WinProperties.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace Bookmarks = sorvik::Bookmarks;
using sorvik::WinSorvik;

namespace {

// "x,y wxh" of a widget's place on the screen.
QString placeOf(const QWidget *w)
{
    const QRect r = w->frameGeometry();
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// True when `child` is centred over `parent` as far as the screen lets it:
// on each axis the centres agree, or the child is pushed against the edge
// of the screen that the parent's centre is near.
bool centredOver(const QWidget *child, const QWidget *parent)
{
    const QRect free = parent->screen()->availableGeometry();
    const QRect c = child->frameGeometry();
    const QPoint want = parent->frameGeometry().center();
    if (!free.contains(c))
        return false;
    const auto axis = [](int centre, int wanted, int low, int high, int lowEdge, int highEdge) {
        return std::abs(centre - wanted) <= 1 || (wanted < centre && low == lowEdge)
            || (wanted > centre && high == highEdge);
    };
    return axis(c.center().x(), want.x(), c.left(), c.right(), free.left(), free.right())
        && axis(c.center().y(), want.y(), c.top(), c.bottom(), free.top(), free.bottom());
}

class WindowPlacement : public wintest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        wintest::MainWindowFixture::SetUp();
        Bookmarks::set_file_path(path(QStringLiteral("sorvik-bookmarks.bin")));
        Bookmarks::tree().clear();
        m_apps = sorvik::XAppManager::file_path();
        sorvik::XAppManager::set_file_path(QFileInfo(path(QStringLiteral("sorvik-apps.bin"))));
        sorvik::XAppManager::set_defaults();
        win = window(QString(), false);
        // Off the screen's centre, so that a dialog centred on the screen
        // is told from one centred over the window.
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        win->resize(free.width() / 2, free.height() / 2);
        win->move(free.topLeft() + QPoint(free.width() / 2 - 20, free.height() / 2 - 20));
        win->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(win, kit::kHangGuardMs));
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (dynamic_cast<sorvik::WinEditorApps *>(w) || dynamic_cast<sorvik::WinProperties *>(w)
                || dynamic_cast<sorvik::WinLang *>(w))
                delete w;
        Bookmarks::set_file_path(QString());
        Bookmarks::tree().clear();
        sorvik::XAppManager::set_file_path(m_apps);
        sorvik::XAppManager::set_defaults();
        wintest::MainWindowFixture::TearDown();
    }

    // Where the next modal dialog shows; it is closed at once.
    static void placeOfNextDialog(QString *place, bool *centred, const QWidget *parent)
    {
        kit::whenModal([=](QWidget *w) {
            *place = placeOf(w);
            *centred = centredOver(w, parent);
            w->close();
        });
    }

    template <class T>
    static T *topLevel()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = dynamic_cast<T *>(w); t && t->isVisible())
                return t;
        return nullptr;
    }

    QPointer<WinSorvik> win;
    QFileInfo m_apps;
};

TEST_F(WindowPlacement, DialogsOpenCentredOverTheirWindow)
{
    QString place;
    bool centred = false;
    placeOfNextDialog(&place, &centred, win);
    win->on_config();
    EXPECT_TRUE(centred) << "settings at " << place.toStdString() << " over " << placeOf(win).toStdString();

    Bookmarks::add_bookmark(QStringLiteral("t"), path());
    centred = false;
    placeOfNextDialog(&place, &centred, win);
    win->on_edit_bookmarks(win);
    EXPECT_TRUE(centred) << "bookmarks at " << place.toStdString() << " over " << placeOf(win).toStdString();

    WinSorvik::on_edit_apps(win);
    auto *apps = topLevel<sorvik::WinEditorApps>();
    ASSERT_NE(nullptr, apps);
    EXPECT_TRUE(centredOver(apps, win)) << "programs at " << placeOf(apps).toStdString() << " over "
                                        << placeOf(win).toStdString();

    ASSERT_NE(nullptr, qel::XTools::nGUI) << "no translation table";
    win->on_lang_editor();
    auto *lang = topLevel<sorvik::WinLang>();
    ASSERT_NE(nullptr, lang);
    EXPECT_TRUE(centredOver(lang, win)) << "language editor at " << placeOf(lang).toStdString() << " over "
                                        << placeOf(win).toStdString();
}

// Resized to 640 x 480, each window takes that size (its rows scroll where
// they cannot fold).
TEST_F(WindowPlacement, EveryWindowShrinksTo640x480)
{
    const QString file = writeFile("a.txt", "alpha beta\n");
    const QSize small(640, 480);
    const auto check = [&](QWidget *w, const char *name) {
        ASSERT_NE(nullptr, w) << name;
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w, kit::kHangGuardMs)) << name;
        w->resize(small);
        QCoreApplication::processEvents();
        EXPECT_LE(w->width(), small.width()) << name << " minimum " << w->minimumSizeHint().width();
        EXPECT_LE(w->height(), small.height()) << name << " minimum " << w->minimumSizeHint().height();
    };

    check(win, "main window");

    WinSorvik::open_stand_alone_preview(QFileInfo(file));
    check(topLevel<sorvik::WinDetails>(), "details");

    win->on_open_stand_alone_preview(QFileInfo(file));
    check(topLevel<sorvik::WinProperties>(), "properties");

    WinSorvik::on_edit_apps(win);
    check(topLevel<sorvik::WinEditorApps>(), "programs");

    sorvik::DiaSorvikConfig settings(win);
    settings.setup(sorvik::gConfig);
    check(&settings, "settings");
    settings.hide();

    sorvik::DiaEditBookmarks bookmarks(win);
    bookmarks.setup();
    check(&bookmarks, "bookmarks");
    bookmarks.hide();

    sorvik::DiaHistory history(win);
    history.setup({QStringLiteral("one"), QStringLiteral("two")});
    check(&history, "history");
    history.hide();
}

} // namespace
