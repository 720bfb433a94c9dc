#include "preview/PanThumb.h"
#include "preview/PanelThumbs.h"
#include "preview/PreviewDir.h"
#include "preview/ThumbLoader.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/TempDir.h"
#include "kit/gui/EndedLists.h"
#include "qel/vistra/XElidedLabel.h"
#include "qel/vistra/XLabel.h"
#include "qel/vistra/XThumb.h"
#include "qel/vistra/XTools.h"
#include "qel/vistra/XVScrollPanel.h"
#include "vistra/kernelGui/KernelAccess.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include "qel/vistra/XScrollArea.h"
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

QByteArray pictureBytes(int width, int height, const char *format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A folder preview switched to its thumbnail grid, in a shown window.
class ThumbGrid : public kit::TempDirTest
{
protected:
    void SetUp() override
    {
        kit::TempDirTest::SetUp();
        // The thumbnail cache lives in the configuration folder: "<tmp>/config/cache".
        scope = std::make_unique<ProgramNodeScope>();
        QDir().mkpath(path(QStringLiteral("config")));
        scope->app->root()->setFile(path(QStringLiteral("config/qelvane.xml")));
        QDir().mkpath(path(QStringLiteral("pics")));
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        preview = std::make_unique<sorvik::PreviewDir>();
        preview->ini();
        preview->switch_view(sorvik::PreviewDir::THUMB);
        layout->addWidget(preview->widget_preview());
        window->resize(640, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), kit::kHangGuardMs));
    }
    void TearDown() override
    {
        kit::EndedLists ended(window.get());
        preview.reset();
        window.reset();
        scope.reset();
        EXPECT_TRUE(ended.waitGone()) << "a large folder's tiles go before the next test";
    }
    // Opens the folder and waits until its tiles are there and the loads of
    // the visible ones have ended.
    bool openAndLoad(const QString &folder, int tiles)
    {
        preview->open_file(QFileInfo(folder));
        if (!QTest::qWaitFor([&] { return int(preview->thumbs()->thumbs().size()) == tiles; }, kit::kHangGuardMs))
            return false;
        sorvik::ThumbLoader *loader = preview->thumb_loader();
        if (!QTest::qWaitFor([&] { return loader->size() > 0; }, kit::kHangGuardMs))
            return false;
        return loader->wait_for_done(kit::kHangGuardMs)
            && QTest::qWaitFor([&] { return settled(); }, kit::kHangGuardMs);
    }
    // Every tile handed to the loader has reported back.
    bool settled() const
    {
        for (sorvik::PanThumb *tile : preview->thumbs()->thumbs()) {
            if (tile->thumb()->is_loading())
                return false;
        }
        return true;
    }
    int loadedTiles() const
    {
        int n = 0;
        for (sorvik::PanThumb *tile : preview->thumbs()->thumbs())
            n += tile->is_ini() ? 0 : 1;
        return n;
    }

    std::unique_ptr<QWidget> window;
    std::unique_ptr<sorvik::PreviewDir> preview;
    std::unique_ptr<ProgramNodeScope> scope;
};

TEST_F(ThumbGrid, OnlyVisibleTilesLoadAtMostFiveAtOnceAndEachOnce)
{
    const QByteArray png = pictureBytes(4, 3, "png");
    for (int i = 0; i < 500; ++i)
        writeFile(QStringLiteral("pics/p%1.png").arg(i, 3, 10, QLatin1Char('0')), png);
    ASSERT_TRUE(openAndLoad(path("pics"), 500));
    sorvik::ThumbLoader *loader = preview->thumb_loader();
    const std::size_t visible = preview->thumbs()->visible_thumbs().size();
    ASSERT_GT(visible, 0u);
    EXPECT_LT(visible, 100u);
    EXPECT_EQ(loader->started(), visible);
    EXPECT_EQ(loadedTiles(), int(visible));
    EXPECT_LE(loader->peak_running(), sorvik::ThumbLoader::kMaxLoads);

    // The same tiles reported visible again load nothing twice.
    preview->thumbs()->scroll_panel()->listenerViewChanged.fire();
    preview->thumbs()->scroll_panel()->listenerViewChanged.fire();
    ASSERT_TRUE(loader->wait_for_done(kit::kHangGuardMs));
    EXPECT_EQ(loader->started(), visible);

    // Scrolled to the end: the tiles shown there load, and only those.
    QScrollBar *bar = preview->thumbs()->scroll_panel()->scrollArea()->verticalScrollBar();
    bar->setValue(bar->maximum());
    ASSERT_TRUE(QTest::qWaitFor([&] { return loader->started() > visible; }, kit::kHangGuardMs));
    ASSERT_TRUE(loader->wait_for_done(kit::kHangGuardMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled(); }, kit::kHangGuardMs));
    EXPECT_EQ(loadedTiles(), int(loader->started()));
    EXPECT_LT(loadedTiles(), 200);
    EXPECT_LE(loader->peak_running(), sorvik::ThumbLoader::kMaxLoads);
}

TEST_F(ThumbGrid, PictureTilesShowTheirSizeFoldersKeepTheirName)
{
    writeFile("pics/photo.jpg", pictureBytes(640, 480, "jpg"));
    writeFile("pics/empty.png", QByteArray());
    writeFile("pics/cut.png", pictureBytes(64, 64, "png").left(40));
    ASSERT_TRUE(QDir(path("pics")).mkdir("sub"));
    ASSERT_TRUE(openAndLoad(path("pics"), 4));
    std::map<QString, QString> labels;
    const auto read = [&] {
        for (sorvik::PanThumb *tile : preview->thumbs()->thumbs())
            labels[tile->file().fileName()] = tile->name_label()->text();
        return labels["photo.jpg"] != "photo.jpg";
    };
    // The label changes when the "loaded" report arrives on the GUI thread.
    EXPECT_TRUE(QTest::qWaitFor(read, kit::kHangGuardMs));
    EXPECT_EQ(labels["photo.jpg"], "640x480\nphoto.jpg");
    EXPECT_EQ(labels["sub"], "sub");
    // Damaged pictures load as failures and change nothing else.
    EXPECT_TRUE(labels["empty.png"].endsWith("empty.png"));
    EXPECT_TRUE(labels["cut.png"].endsWith("cut.png"));
}

TEST_F(ThumbGrid, RightClickWithoutMainWindowDoesNothing)
{
    writeFile("pics/a.png", pictureBytes(4, 3, "png"));
    kit::LogCapture log;
    ASSERT_TRUE(openAndLoad(path("pics"), 1));
    sorvik::PanThumb *tile = preview->thumbs()->thumbs().front();
    QTest::mousePress(tile->glass(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    QTest::mouseRelease(tile->glass(), Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_TRUE(log.hasText("NO WINSORVIK"));
    EXPECT_FALSE(log.contains("PanelThumbs::set_dirs_and_files - context"));
}

// Refills while loads run: tiles go under running loads, the loader's queue
// is emptied each time, and nothing is touched after it has gone.
TEST_F(ThumbGrid, FiftyRefillsDuringLoads)
{
    const QByteArray jpg = pictureBytes(300, 200, "jpg");
    for (int i = 0; i < 20; ++i)
        writeFile(QStringLiteral("pics/p%1.jpg").arg(i), jpg);
    const std::vector<QFileInfo> entries = [&] {
        const QFileInfoList list = QDir(path("pics")).entryInfoList(QDir::Files);
        return std::vector<QFileInfo>(list.begin(), list.end());
    }();
    sorvik::PanelThumbs *grid = preview->thumbs();
    sorvik::ThumbLoader *loader = preview->thumb_loader();
    for (int i = 0; i < 50; ++i) {
        loader->clear();
        grid->set_dirs_and_files(nullptr, entries, 64 + (i % 3) * 32);
        QCoreApplication::processEvents();
        grid->scroll_panel()->listenerViewChanged.fire();
    }
    ASSERT_TRUE(loader->wait_for_done(kit::kHangGuardMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return settled(); }, kit::kHangGuardMs));
    EXPECT_LE(loader->peak_running(), sorvik::ThumbLoader::kMaxLoads);
    const std::vector<sorvik::PanThumb *> visible = grid->visible_thumbs();
    ASSERT_FALSE(visible.empty());
    for (sorvik::PanThumb *tile : visible)
        EXPECT_TRUE(tile->thumb()->is_ready()) << tile->file().fileName().toStdString();
    grid->set_dirs_and_files(nullptr, entries, 64);
    QCoreApplication::processEvents();
    grid->scroll_panel()->listenerViewChanged.fire();
    // The preview goes with loads still running: its loader waits for them.
    preview.reset();
}

// Entries of a large folder; the files need not exist to get a tile.
std::vector<QFileInfo> manyEntries(const QString &folder, int count)
{
    std::vector<QFileInfo> out;
    for (int i = 0; i < count; ++i)
        out.emplace_back(QStringLiteral("%1/p%2.jpg").arg(folder).arg(i, 5, 10, QLatin1Char('0')));
    return out;
}

// A large folder: the tiles in view are there when the fill returns and are
// handed to the loader; the others follow from the event loop, in order; the
// log has one line for the folder, none per tile.
TEST_F(ThumbGrid, LargeFolderShowsTheViewFirstAndTheRestLater)
{
    const std::vector<QFileInfo> entries = manyEntries(path("pics"), 1000);
    sorvik::PanelThumbs *grid = preview->thumbs();
    kit::LogCapture log;
    grid->set_dirs_and_files(nullptr, entries, 64);
    ASSERT_TRUE(grid->is_filling());
    const std::vector<sorvik::PanThumb *> made = grid->thumbs();
    EXPECT_LT(made.size(), entries.size());
    const std::vector<sorvik::PanThumb *> visible = grid->visible_thumbs();
    ASSERT_FALSE(visible.empty());
    // The view is covered: the last tile made reaches below its end.
    QWidget *viewport = grid->scroll_panel()->scrollArea()->viewport();
    EXPECT_GE(made.back()->geometry().bottom(), viewport->height() - 1);
    EXPECT_EQ(visible.front()->file().fileName(), "p00000.jpg");

    bool filled = false;
    grid->scroll_panel()->listenerFilled += [&filled]() { filled = true; };
    ASSERT_TRUE(QTest::qWaitFor([&] { return filled; }, kit::kHangGuardMs));
    EXPECT_FALSE(grid->is_filling());
    const std::vector<sorvik::PanThumb *> all = grid->thumbs();
    ASSERT_EQ(all.size(), entries.size());
    for (std::size_t i = 0; i < all.size(); i += 199)
        EXPECT_EQ(all[i]->file().fileName(), entries[i].fileName()) << i;
    EXPECT_EQ(all.back()->file().fileName(), "p00999.jpg");

    ASSERT_TRUE(log.sync());
    EXPECT_EQ(log.count("PanelThumbs::set_dirs_and_files, ar:1000"), 1);
    EXPECT_EQ(log.countText("NO WINSORVIK"), 1);
    EXPECT_LT(log.lines().size(), 20u) << log.texts().join('\n').toStdString();
}

// A new folder, an emptied grid or a closed preview during a fill: the old
// fill makes no further tile and nothing is touched after it has gone.
TEST_F(ThumbGrid, RefillClearAndCloseDuringAFill)
{
    sorvik::PanelThumbs *grid = preview->thumbs();
    bool filled = false;
    grid->scroll_panel()->listenerFilled += [&filled]() { filled = true; };
    grid->set_dirs_and_files(nullptr, manyEntries(path("a"), 4000), 64);
    ASSERT_TRUE(grid->is_filling());
    grid->set_dirs_and_files(nullptr, manyEntries(path("b"), 5), 64);
    ASSERT_TRUE(QTest::qWaitFor([&] { return filled; }, kit::kHangGuardMs));
    std::vector<sorvik::PanThumb *> tiles = grid->thumbs();
    ASSERT_EQ(tiles.size(), 5u);
    EXPECT_EQ(tiles.front()->file().absoluteFilePath(), path("b/p00000.jpg"));

    grid->set_dirs_and_files(nullptr, manyEntries(path("c"), 4000), 64);
    ASSERT_TRUE(grid->is_filling());
    grid->set_dirs_and_files(nullptr, std::vector<QFileInfo>(), 64);
    EXPECT_FALSE(grid->is_filling());
    EXPECT_TRUE(grid->thumbs().empty());
    QCoreApplication::processEvents();
    EXPECT_TRUE(grid->thumbs().empty());

    // The preview goes in the middle of a fill; the event loop runs on.
    grid->set_dirs_and_files(nullptr, manyEntries(path("d"), 4000), 64);
    ASSERT_TRUE(grid->is_filling());
    grid->scroll_panel()->listenerViewChanged.fire();
    preview.reset();
    bool passed = false;
    qel::XTools::run_in_gui_thread([&passed]() { passed = true; }, 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return passed; }, kit::kHangGuardMs));
}

} // namespace
