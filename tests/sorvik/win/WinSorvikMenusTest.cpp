#include "MainWindowFixture.h"

#include "config/WinSorvikConfig.h"
#include "data/Bookmarks.h"
#include "find/FileResult.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/gui/PopupDriver.h"
#include "kit/gui/WhenShown.h"
#include "qel/XTree.h"
#include "qel/vistra/XTreeViewFiles.h"
#include "win/DiaBookmark.h"

#include "qel/vistra/XLineEdit.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

namespace Bookmarks = sorvik::Bookmarks;
using sorvik::WinSorvik;

namespace {

class WinMenus : public wintest::MainWindowFixture
{
protected:
    void SetUp() override
    {
        wintest::MainWindowFixture::SetUp();
        Bookmarks::set_file_path(path(QStringLiteral("sorvik-bookmarks.bin")));
        Bookmarks::tree().clear();
        win = window(QString(), false);
    }
    void TearDown() override
    {
        Bookmarks::set_file_path(QString());
        Bookmarks::tree().clear();
        wintest::MainWindowFixture::TearDown();
    }

    // The texts of the open menu's entries ("-" for a separator, a submenu as
    // its title followed by ">"); `trigger` is run when present.
    QStringList entries(const std::function<void()> &open, const QString &trigger = QString())
    {
        QStringList texts;
        QAction *chosen = nullptr;
        kit::PopupDriver driver([&](QMenu &menu) {
            for (QAction *a : menu.actions()) {
                texts << (a->isSeparator() ? QStringLiteral("-") : a->text() + (a->menu() ? ">" : ""));
                if (!trigger.isEmpty() && a->text() == trigger)
                    chosen = a;
            }
            if (chosen)
                menu.setActiveAction(chosen);
        });
        open();
        EXPECT_TRUE(driver.seen());
        if (chosen)
            chosen->trigger();
        return texts;
    }
    QStringList treeMenu(const QFileInfo &info, const QString &trigger = QString())
    {
        return entries([&] { win->on_contextMenu_treeView(info); }, trigger);
    }
    QStringList rightMenu(const QFileInfo &info, sorvik::AbstractPreviewDir *dir, const QString &trigger = QString())
    {
        return entries([&] { win->on_contextMenu_rightSide(info, dir); }, trigger);
    }

    // Answers the next text input with `text` (OK) or cancels it (null);
    // with `seen`, the message box that follows is answered with OK.
    static void answerInput(const char *text, QString *seen = nullptr)
    {
        kit::whenModal([text, seen](QWidget *w) {
            auto *input = qobject_cast<QInputDialog *>(w);
            if (!input) {
                w->close();
                return;
            }
            if (seen)
                answerBox(QMessageBox::Ok, seen);
            if (text) {
                input->setTextValue(QString::fromUtf8(text));
                input->accept();
            } else {
                input->reject();
            }
        });
    }
    // Answers the next message box and keeps its title and text.
    static void answerBox(QMessageBox::StandardButton answer, QString *seen)
    {
        kit::whenModal([answer, seen](QWidget *w) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box) {
                w->close();
                return;
            }
            *seen = box->windowTitle() + QLatin1Char('|') + box->text();
            box->button(answer)->click();
        });
    }

    QByteArray readFile(const char *relative) const
    {
        QFile f(path(QString::fromLatin1(relative)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QPointer<WinSorvik> win;
};

const QStringList kCommon = {"-", "Window", "File Manager", "Terminal", "-", "Copy Path to Clipboard", "-"};

TEST_F(WinMenus, TheTreeMenuByEntryKindAndReadOnlySwitch)
{
    const QString file = writeFile("d/a.txt", "a");
    const QFileInfo folder(path("d"));
    sorvik::gConfig.flag_sk_read_only = true;
    EXPECT_EQ(QStringList({"View", "View with ...>", "-", "Open with ...>", "Open With Default Program"}) + kCommon
            + QStringList({"Add Bookmark", "-", "Properties"}),
        treeMenu(QFileInfo(file)));
    EXPECT_EQ(kCommon + QStringList({"Add Bookmark", "-", "Deep Info"}), treeMenu(folder));

    sorvik::gConfig.flag_sk_read_only = false;
    Bookmarks::add_bookmark(QStringLiteral("D"), folder.absoluteFilePath());
    EXPECT_EQ(QStringList({"-", "Rename", "Delete"}) + kCommon
            + QStringList({"Edit Bookmark", "Remove Bookmark", "-", "Deep Info"}),
        treeMenu(folder));

    treeMenu(QFileInfo(file), "Copy Path to Clipboard");
    EXPECT_EQ(file, QApplication::clipboard()->text());
}

TEST_F(WinMenus, TheRightSideMenuWithAndWithoutAFolderPreview)
{
    const QString file = writeFile("d/a.txt", "a");
    const QFileInfo folder(path("d"));
    sorvik::gConfig.flag_sk_read_only = true;
    EXPECT_EQ(QStringList({"View", "View with ...>", "Tree", "-", "Open with ...>", "Open With Default Program"})
            + kCommon + QStringList({"Add Bookmark", "-", "Properties"}),
        rightMenu(QFileInfo(file), nullptr));
    Bookmarks::add_bookmark(QStringLiteral("D"), folder.absoluteFilePath());
    sorvik::gConfig.flag_sk_read_only = false;
    // The window's folder preview stands in when none is given.
    EXPECT_EQ(QStringList({"Tree", "-", "Rename", "Delete"}) + kCommon
            + QStringList({"Edit Bookmark", "Remove Bookmark", "-", "Deep Info"}),
        rightMenu(folder, nullptr));
}

TEST_F(WinMenus, TheBookmarksMenuAndItsRemoval)
{
    QString seen;
    answerBox(QMessageBox::Ok, &seen);
    // With no bookmark: the box and no menu.
    {
        kit::PopupDriver none([](QMenu &) {});
        win->on_bookmarks();
        EXPECT_TRUE(seen.startsWith("Bookmarks|There are actually no bookmarks!"));
        EXPECT_FALSE(none.seen());
    }

    QDir().mkpath(path("x/y"));
    Bookmarks::add_bookmark(QStringLiteral("Y"), path("x/y"));
    Bookmarks::add_bookmark(QStringLiteral("X"), path("x"));
    QStringList tips;
    kit::PopupDriver driver([&](QMenu &menu) {
        for (QAction *a : menu.actions())
            tips << (a->isSeparator() ? QStringLiteral("-") : a->text() + "|" + a->toolTip());
    });
    win->on_bookmarks();
    ASSERT_EQ(4, tips.size());
    EXPECT_EQ("Y|" + path("x/y"), tips[0]);
    EXPECT_EQ("X|" + path("x"), tips[1]);
    EXPECT_EQ("-", tips[2]);
    EXPECT_TRUE(tips[3].startsWith("Edit Bookmarks"));

    // Removal is in the file at once.
    win->on_remove_bookmark(QFileInfo(path("x/y")));
    ASSERT_TRUE(Bookmarks::load());
    EXPECT_FALSE(Bookmarks::contains(path("x/y")));
    EXPECT_TRUE(Bookmarks::contains(path("x")));
}

TEST_F(WinMenus, AddingABookmarkFromTheMenuSavesIt)
{
    QDir().mkpath(path("f"));
    kit::whenModal([](QWidget *w) {
        auto *dia = dynamic_cast<sorvik::DiaBookmark *>(w);
        if (!dia) {
            w->close();
            return;
        }
        dia->editName()->setText(QStringLiteral("Mine"));
        for (QAbstractButton *b : dia->findChildren<QAbstractButton *>())
            if (b->text() == QLatin1String("OK"))
                b->click();
    });
    treeMenu(QFileInfo(path("f")), "Add Bookmark");
    ASSERT_TRUE(Bookmarks::load());
    EXPECT_EQ("Mine", Bookmarks::get_bookmark(path("f")).title);
}

struct RenameCase
{
    const char *answer; // null: cancel
    bool renamed;
    bool warned;
};

TEST_F(WinMenus, RenameTakesOnlyAPlainNewName)
{
    const RenameCase cases[] = {
        {"b.txt", true, false},
        {nullptr, false, false},
        {"", false, false},
        {"x/b.txt", false, true},
        {"..", false, true},
        {"taken.txt", false, true},
        {"ok/../../out.txt", false, true},
    };
    for (const RenameCase &c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "<cancel>");
        QDir(path("r")).removeRecursively();
        const QString file = writeFile("r/a.txt", "a");
        writeFile("r/taken.txt", "t");
        QDir().mkpath(path("r/x"));
        QString seen;
        answerInput(c.answer, c.warned ? &seen : nullptr);
        win->rename_file(win, QFileInfo(file));
        EXPECT_EQ(!c.renamed, QFile::exists(file));
        EXPECT_EQ(c.renamed, QFile::exists(path("r/b.txt")));
        EXPECT_EQ("t", readFile("r/taken.txt"));
        EXPECT_FALSE(QFile::exists(path("out.txt")));
        if (c.warned)
            EXPECT_EQ("Error|Cannot rename file", seen);
        else
            EXPECT_TRUE(waitCurrent(win, path("r")));
    }
}

TEST_F(WinMenus, DeleteAsksAndNeverFollowsALink)
{
    writeFile("t/keep.txt", "k");
    writeFile("d/in.txt", "i");
    ASSERT_TRUE(QFile::link(path("t"), path("d/link")));
    ASSERT_TRUE(QFile::link(path("t"), path("top-link")));

    QString seen;
    answerBox(QMessageBox::No, &seen);
    win->delete_file(win, QFileInfo(path("d")));
    EXPECT_EQ("Delete file|Do you really want to delete directory\n" + path("d"), seen);
    EXPECT_TRUE(QFile::exists(path("d/in.txt")));

    answerBox(QMessageBox::Yes, &seen);
    win->delete_file(win, QFileInfo(path("top-link")));
    EXPECT_EQ("Delete file|Do you really want to delete file\n" + path("top-link"), seen);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo(path("top-link")).isSymLink(); }, 5000));

    answerBox(QMessageBox::Yes, &seen);
    win->delete_file(win, QFileInfo(path("d")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFileInfo::exists(path("d")); }, 5000));
    EXPECT_TRUE(waitCurrent(win, QFileInfo(path("d")).absolutePath()));
    EXPECT_EQ("k", readFile("t/keep.txt"));
}

TEST_F(WinMenus, TheConfigurationMenuSwitches)
{
    sorvik::gConfig.flagStatusBar = false;
    sorvik::gConfig.flagTreeMouseOverInfo = true;
    EXPECT_EQ(QStringList({"Mouse Over Info", "Status Bar", "-", "Configuration Dialog", "-", "Language Editor"}),
        entries([&] { win->on_config_menu(); }, "Mouse Over Info"));
    EXPECT_FALSE(sorvik::gConfig.flagTreeMouseOverInfo);
    entries([&] { win->on_config_menu(); }, "Status Bar");
    EXPECT_TRUE(sorvik::gConfig.flagStatusBar);
}

} // namespace
