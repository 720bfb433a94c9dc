/*
 * Drives XThumb widgets through set_file, work and painting against real files in a temporary
 * folder. It checks which thumbnail object is chosen, what state it reaches, what the cache folder
 * holds and what is drawn. Each test builds its inputs with the fixture's file makers and runs the
 * load step in one of three ways: directly, on plain std::threads, or on the global pool through
 * PoolStep. It then pumps the event loop so that the loaded notification posted to the GUI thread
 * arrives. Cache names are predicted with expectedCacheName, so cacheFiles() is compared against
 * exact names, and LogCapture collects the log lines the error paths produce.
 */
#include "ThumbFixture.h"

#include "kit/ChildProcess.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/XMemoryWrapper.h"
#include "qel/XThreadPool.h"
#include "qel/XTree.h"
#include "qel/XTypeSupporter.h"
#include "qel/vistra/XThumb.h"
#include "qel/vistra/XThumbObject.h"
#include "qel/vistra/XThumb_Image.h"
#include "qel/vistra/XThumb_Image_Cached.h"
#include "qel/vistra/XThumb_SVG.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QImageReader>
#include <QTest>
#include <QThread>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <typeinfo>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

using qel::XThumb;
using qel::XThumbObject;

namespace {

// The thumbnail object's dynamic type as the tests sort it; Plain is anything matching none of the
// three casts below.
enum class Kind { Plain, Image, Cached, Svg };

Kind kindOf(const XThumbObject *object)
{
    // The cached type is tested first, so it is reported as Cached even if it would also match a
    // later cast.
    if (dynamic_cast<const qel::XThumb_Image_Cached *>(object))
        return Kind::Cached;
    if (dynamic_cast<const qel::XThumb_Image *>(object))
        return Kind::Image;
    if (dynamic_cast<const qel::XThumb_SVG *>(object))
        return Kind::Svg;
    return Kind::Plain;
}

// Runs each job on its own thread and waits for all.
void runOnThreads(const std::vector<std::function<void()>> &jobs)
{
    std::vector<std::thread> threads;
    for (const auto &job : jobs)
        threads.emplace_back(job);
    // All threads are started before any is joined, so the jobs run at the same time.
    for (auto &t : threads)
        t.join();
}

// Runs a step on a thread of Qt's global pool, where the library runs its
// steps, and tells its end through an atomic flag. There Qt Gui scales a big
// picture on the calling thread; from any other thread it splits the scaling
// over the pool and waits on a semaphore that ThreadSanitizer cannot see, so
// that its own allocations show as races.
class PoolStep
{
public:
    // The done flag is shared with the queued lambda, so it stays alive while the step runs, even
    // after this PoolStep is gone.
    explicit PoolStep(std::function<void()> step)
        : m_done(std::make_shared<std::atomic<bool>>(false))
    {
        qel::XThreadPool::start_function_global([step = std::move(step), done = m_done]() {
            step();
            done->store(true);
        });
    }

    bool waitForEnd() const
    {
        // qWaitFor processes events while it polls, so posts the step makes to the GUI thread are
        // delivered during the wait; it gives false after kit::kHangGuardMs.
        return QTest::qWaitFor([this]() { return m_done->load(); }, kit::kHangGuardMs);
    }

private:
    std::shared_ptr<std::atomic<bool>> m_done;
};

QImage decodeJpeg(qel::XByteArray bytes)
{
    // Reads the bytes through an in-memory device; bytes that do not decode give a null QImage.
    qel::XMemoryWrapper device(bytes, QIODevice::ReadWrite);
    QImageReader reader(&device, "jpg");
    return reader.read();
}

class XThumbs : public ThumbTest
{
};

// Each row is checked right after set_file for object kind, initial state, margins and fixed size;
// only Plain rows also run the step.
TEST_F(XThumbs, ObjectChoice)
{
    const QString png = writeImage(QStringLiteral("pics/A.PNG"), QSize(8, 8), Qt::red, "png");
    const QString svg = writeFile(QStringLiteral("pics/b.svg"),
        "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' height='10'/></svg>");
    const QString txt = writeFile(QStringLiteral("pics/x.txt"), "text");
    const QString readme = writeFile(QStringLiteral("pics/README"), "text");
    const QString fifo = path(QStringLiteral("pics/c.jpg"));
    // A FIFO with an image suffix: a reader opening it would block until a writer comes. The Plain
    // row below expects it to be refused for its file type, whatever its suffix.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // A directory whose name has an image suffix; its row expects it to be handled as a folder.
    QDir().mkpath(path(QStringLiteral("pics/folder.png")));
    const QString cachedPng = writeImage(QStringLiteral("pics/cached.png"), QSize(8, 8), Qt::red, "png");
    const QString cachedSvg = writeFile(QStringLiteral("pics/cached.svg"), "<svg/>");
    QDir().mkpath(cacheDir());
    // Dummy entries under the names computed for width 100. Only their presence selects the cached
    // object here; their content "x" is never loaded, because no cached row runs work.
    writeFile(QStringLiteral("config/cache/") + expectedCacheName(cachedPng, 100), "x");
    writeFile(QStringLiteral("config/cache/") + expectedCacheName(cachedSvg, 100), "x");

    struct Row
    {
        const char *name;
        QString path;
        int width;
        Kind kind;
        XThumbObject::STATE state;
        int margin;
    };
    // Folders and missing paths get margins of a tenth of the width: 100 gives 10, 64 gives 6, 0
    // gives 0.
    const Row rows[] = {
        {"cache present", cachedPng, 100, Kind::Cached, XThumbObject::STATE_INI, 0},
        {"cache present, svg", cachedSvg, 100, Kind::Cached, XThumbObject::STATE_INI, 0},
        {"folder", path(QStringLiteral("pics")), 100, Kind::Svg, XThumbObject::STATE_INI, 10},
        {"folder, width 0", path(QStringLiteral("pics")), 0, Kind::Svg, XThumbObject::STATE_INI, 0},
        {"folder named x.png", path(QStringLiteral("pics/folder.png")), 64, Kind::Svg, XThumbObject::STATE_INI, 6},
        {"missing path", path(QStringLiteral("pics/none.jpg")), 100, Kind::Svg, XThumbObject::STATE_INI, 10},
        {"text", txt, 100, Kind::Plain, XThumbObject::STATE_READY, 0},
        {"no suffix", readme, 100, Kind::Plain, XThumbObject::STATE_READY, 0},
        {"upper-case PNG", png, 100, Kind::Image, XThumbObject::STATE_INI, 0},
        {"svg", svg, 100, Kind::Svg, XThumbObject::STATE_INI, 0},
        {"FIFO named c.jpg", fifo, 100, Kind::Plain, XThumbObject::STATE_READY, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        XThumb thumb;
        // The cast picks the overload for a square of that width; min and max size then both equal
        // width x width.
        thumb.set_file(row.path, static_cast<unsigned>(row.width));
        const auto object = thumb.thumb_object();
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(kindOf(object.get()), row.kind);
        EXPECT_EQ(object->get_atomic_state(), row.state);
        EXPECT_EQ(thumb.getMargins(), QMargins(row.margin, row.margin, row.margin, row.margin));
        EXPECT_EQ(thumb.minimumSize(), QSize(row.width, row.width));
        EXPECT_EQ(thumb.maximumSize(), QSize(row.width, row.width));
        EXPECT_EQ(thumb.get_file(), row.path);
        if (row.kind == Kind::Plain) {
            // Nothing to load: the step does nothing and says nothing.
            int loaded = 0;
            thumb.listenerLoaded += [&loaded]() { ++loaded; };
            // The step runs off the calling thread, as it does in use; processEvents then delivers
            // any post, and a count of 0 shows that none was made.
            std::thread([&thumb]() { thumb.work(); }).join();
            QCoreApplication::processEvents();
            EXPECT_EQ(loaded, 0);
            EXPECT_TRUE(thumb.is_ready());
        }
    }
    // The FIFO was never opened: a reader would have blocked the step above.
}

TEST_F(XThumbs, WorkOnAPoolThreadLoadsCachesAndTellsOnce)
{
    const QString png = writeImage(QStringLiteral("wide.png"), QSize(40, 20), Qt::red, "png");
    XThumb thumb;
    thumb.set_file(png, 100u);
    EXPECT_TRUE(thumb.is_ini());
    int loaded = 0;
    bool onGuiThread = false;
    // Also records the thread, since the step runs on a pool thread and the notification has to
    // arrive on the GUI thread.
    thumb.listenerLoaded += [&]() {
        ++loaded;
        onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    };
    qel::XThreadPool::start_function_global([&thumb]() { thumb.work(); });
    // qWaitFor pumps events, which is what delivers the posted notification.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return loaded == 1; }, kit::kHangGuardMs)) << loaded;
    EXPECT_TRUE(onGuiThread);
    EXPECT_TRUE(thumb.is_ready());
    EXPECT_EQ(thumb.get_real_size(), QSize(40, 20));
    // The name is keyed on the widget width 100, not on the picture's 40 x 20.
    EXPECT_EQ(cacheFiles(), QStringList{expectedCacheName(png, 100)});

    // A second step does nothing.
    qel::XThreadPool::start_function_global([&thumb]() { thumb.work(); });
    // Waiting for the pool before pumping events ensures that a second notification, had one been
    // posted, would be counted.
    ASSERT_TRUE(qel::XThreadPool::wait_for_all(kit::kHangGuardMs));
    QCoreApplication::processEvents();
    EXPECT_EQ(loaded, 1);

    // The cache file: the thumbnail's tree with a JPEG of the widget's size.
    qel::XTree tree;
    ASSERT_TRUE(tree.loadFromFile(cacheDir() + "/" + expectedCacheName(png, 100), qel::XTypeSupporter::basicTypes()));
    QStringList keys;
    for (const auto &entry : tree.getMap())
        keys << entry.first;
    // The cache tree holds exactly these three keys.
    EXPECT_EQ(keys, (QStringList{"jpgBytes", "size", "sizeReal"}));
    EXPECT_EQ(tree.get<QSize>(QStringLiteral("size"), QSize()), QSize(100, 100));
    EXPECT_EQ(tree.get<QSize>(QStringLiteral("sizeReal"), QSize()), QSize(40, 20));
    // The stored JPEG is the whole 100 x 100 widget, not the 40 x 20 picture.
    EXPECT_EQ(decodeJpeg(tree.get_XByteArray(QStringLiteral("jpgBytes"))).size(), QSize(100, 100));
    // The same tree written again is the file, byte for byte.
    QFile file(cacheDir() + "/" + expectedCacheName(png, 100));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Byte equality shows the file holds nothing beyond the tree, and that loading and writing the
    // tree again loses nothing.
    EXPECT_EQ(QByteArray(tree.createByteArray(qel::XTypeSupporter::basicTypes())), file.readAll());

    // Shown again: from the cache, same real size, no second file.
    XThumb again;
    // A fresh widget on the same file and width now gets the cached object, and it takes the real
    // size from sizeReal.
    again.set_file(png, 100u);
    EXPECT_EQ(kindOf(again.thumb_object().get()), Kind::Cached);
    again.work();
    EXPECT_TRUE(again.is_ready());
    EXPECT_EQ(again.get_real_size(), QSize(40, 20));
    EXPECT_EQ(cacheFiles().size(), 1);
}

// The name covers path, modification time in ms and width; height plays no part.
TEST_F(XThumbs, CacheNamesFollowWidthAndTime)
{
    const QString png = writeImage(QStringLiteral("p.png"), QSize(30, 30), Qt::blue, "png");
    const auto show = [&png](const QSize &size) {
        XThumb thumb;
        thumb.set_file(png, size);
        thumb.work();
    };
    show(QSize(64, 64));
    show(QSize(64, 32)); // another height: the same file
    EXPECT_EQ(cacheFiles().size(), 1);
    show(QSize(48, 48)); // another width: a second file
    EXPECT_EQ(cacheFiles().size(), 2);

    // UTIME_OMIT leaves the access time alone. The modification time becomes 1 000 000 s after the
    // epoch (1 000 000 000 ms), which changes the name.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1000000, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(png).constData(), times, 0), 0);
    show(QSize(64, 64));
    EXPECT_EQ(cacheFiles().size(), 3);
    // expectedCacheName reads the new mtime, so it matches the third file, not the first.
    EXPECT_TRUE(cacheFiles().contains(expectedCacheName(png, 64)));
}

TEST_F(XThumbs, UndecodableFilesShowTheErrorAndCacheNothing)
{
    QByteArray whole;
    {
        QFile f(writeImage(QStringLiteral("full.png"), QSize(50, 50), Qt::green, "png"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        whole = f.readAll();
    }
    // Three undecodable inputs: text under an image suffix, an empty PNG, and a valid PNG cut to
    // its first 40 bytes.
    const QString cases[] = {
        writeFile(QStringLiteral("text.jpg"), "this is no picture"),
        writeFile(QStringLiteral("empty.png"), QByteArray()),
        writeFile(QStringLiteral("cut.png"), whole.left(40)),
    };
    kit::LogCapture log;
    for (const QString &file : cases) {
        SCOPED_TRACE(file.toStdString());
        XThumb thumb;
        thumb.set_file(file, 64u);
        int loaded = 0;
        thumb.listenerLoaded += [&loaded]() { ++loaded; };
        thumb.work();
        EXPECT_TRUE(thumb.is_error());
        // A failure still sends exactly one notification, so the widget can redraw in its error
        // state.
        EXPECT_EQ(loaded, 1);
    }
    EXPECT_TRUE(cacheFiles().isEmpty());
    // At least two of the three cases log the image loader's message; XThumb::load also logs its
    // own error line.
    EXPECT_TRUE(log.count(QStringLiteral("XThumb_Image::load, problems with '")) >= 2);
    EXPECT_TRUE(log.contains(QStringLiteral("XThumb::load, err")));

    // A file deleted before the step.
    const QString gone = writeImage(QStringLiteral("gone.png"), QSize(5, 5), Qt::red, "png");
    XThumb thumb;
    thumb.set_file(gone, 64u);
    // Removed after set_file, so the object is chosen while the file exists, and only the load
    // meets the missing file.
    QFile::remove(gone);
    thumb.work();
    EXPECT_TRUE(thumb.is_error());
}

TEST_F(XThumbs, DamagedCacheFilesAreMisses)
{
    const QString png = writeImage(QStringLiteral("p.png"), QSize(20, 20), Qt::red, "png");
    XThumb first;
    first.set_file(png, 64u);
    first.work();
    ASSERT_EQ(cacheFiles().size(), 1);
    // The sound cache bytes are kept so that a truncated copy can be written below.
    const QString cacheFile = cacheDir() + "/" + cacheFiles().first();
    QByteArray sound;
    {
        QFile f(cacheFile);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        sound = f.readAll();
    }
    // A tree without jpgBytes, and one whose jpgBytes are not a JPEG; both are otherwise
    // well-formed trees.
    qel::XTree noBytes;
    noBytes.set(QStringLiteral("size"), QSize(64, 64));
    noBytes.set(QStringLiteral("sizeReal"), QSize(20, 20));
    qel::XTree badJpeg;
    badJpeg.set(QStringLiteral("size"), QSize(64, 64));
    badJpeg.set_XByteArray(QStringLiteral("jpgBytes"), qel::XByteArray(QByteArray("not a jpeg")));

    const struct
    {
        const char *name;
        QByteArray bytes;
    } rows[] = {
        {"without jpgBytes", noBytes.createByteArray(qel::XTypeSupporter::basicTypes())},
        {"bytes that do not decode", badJpeg.createByteArray(qel::XTypeSupporter::basicTypes())},
        {"truncated", sound.left(sound.size() / 2)},
        {"empty", QByteArray()},
        {"garbage", QByteArray(300, '\x7f')},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // value(0, ...) reuses the name still listed, or, once a previous row's entry is deleted,
        // the computed name. Each row thus overwrites the one entry.
        writeFile(QStringLiteral("config/cache/") + cacheFiles().value(0, expectedCacheName(png, 64)), row.bytes);
        ASSERT_EQ(cacheFiles().size(), 1);
        kit::LogCapture log;
        XThumb thumb;
        thumb.set_file(png, 64u);
        // The name alone selects the cached object; the content is only checked during work.
        ASSERT_EQ(kindOf(thumb.thumb_object().get()), Kind::Cached);
        thumb.work();
        // Every damaged form logs the same error. The file is deleted and the original picture is
        // loaded, and no new cache file is written in its place.
        EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XThumb_Image_Cached::from_x_tree, arX NOT VALID")));
        // Deleted, and the original shown.
        EXPECT_TRUE(cacheFiles().isEmpty());
        EXPECT_TRUE(thumb.is_ready());
        EXPECT_EQ(thumb.get_real_size(), QSize(20, 20));
        // The fallback produced pixels: the JPEG export is not empty.
        EXPECT_FALSE(thumb.write_to_bytes(85).isEmpty());
    }
}

TEST_F(XThumbs, PixelsByState)
{
    const QString png = writeImage(QStringLiteral("wide.png"), QSize(40, 20), Qt::red, "png");
    XThumb thumb;
    thumb.set_file(png, 100u);
    thumb.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&thumb, kit::kHangGuardMs));
    // Grabbed before work, so this is the placeholder drawn in the initial state.
    const QImage placeholder = thumb.grab().toImage();
    ASSERT_EQ(placeholder.size(), QSize(100, 100));
    thumb.work();
    thumb.repaint();
    const QImage picture = thumb.grab().toImage();
    EXPECT_NE(placeholder, picture);
    // The picture at the top left, scaled to 100 x 50; a background strip below.
    EXPECT_EQ(QColor(picture.pixel(10, 10)), QColor(Qt::red));
    EXPECT_EQ(QColor(picture.pixel(90, 45)), QColor(Qt::red));
    EXPECT_EQ(QColor(picture.pixel(50, 75)), QColor(Qt::white));

    // Only the background strip takes the new colour.
    thumb.setColorBackground(QColor(QStringLiteral("#31363b")));
    thumb.repaint();
    EXPECT_EQ(QColor(thumb.grab().toImage().pixel(50, 75)), QColor(QStringLiteral("#31363b")));

    // The export is the full 100 x 100 widget; thresholds are used because JPEG compression shifts
    // the exact red.
    const QImage jpeg = decodeJpeg(thumb.write_to_bytes(90));
    ASSERT_EQ(jpeg.size(), QSize(100, 100));
    const QColor top(jpeg.pixel(20, 20));
    EXPECT_GT(top.red(), 200);
    EXPECT_LT(top.green(), 60);
}

TEST_F(XThumbs, SaveAsIntoAReadOnlyFolderKeepsTheOldFile)
{
    const QString png = writeImage(QStringLiteral("p.png"), QSize(20, 20), Qt::red, "png");
    XThumb thumb;
    thumb.set_file(png, 32u);
    thumb.work();
    const QString target = path(QStringLiteral("out/t.jpg"));
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("out"))));
    ASSERT_TRUE(thumb.save_as(target, 80));
    // save_as writes the widget's 32 x 32 size, not the 20 x 20 picture.
    EXPECT_EQ(QImage(target).size(), QSize(32, 32));
    writeFile(QStringLiteral("out/t.jpg"), "old");
    // Only the folder becomes read-only and t.jpg keeps its own mode; the test expects save_as to
    // fail and leave "old" in place.
    ASSERT_EQ(::chmod(QFile::encodeName(path(QStringLiteral("out"))).constData(), 0555), 0);
    // Run as a non-root user, since root ignores the folder's mode bits.
    const int saved = kit::runWithoutRoot([&thumb, &target]() { return thumb.save_as(target, 80) ? 1 : 0; });
    ::chmod(QFile::encodeName(path(QStringLiteral("out"))).constData(), 0755);
    EXPECT_EQ(saved, 0);
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
}

TEST_F(XThumbs, OrientationAndPixelLimitComeFromTheHeader)
{
    const QString turned = writeJpegExif6(QStringLiteral("turned.jpg"), QSize(40, 20), Qt::blue);
    XThumb thumb;
    thumb.set_file(turned, 100u);
    thumb.work();
    ASSERT_TRUE(thumb.is_ready());
    // Stored 40 x 20 with orientation 6 is reported turned, as 20 x 40.
    EXPECT_EQ(thumb.get_real_size(), QSize(20, 40));
    auto *image = dynamic_cast<qel::XThumb_Image *>(thumb.thumb_object().get());
    ASSERT_NE(image, nullptr);
    // 20 x 40 fitted into 100 x 100 gives 50 x 100.
    EXPECT_EQ(image->image().size(), QSize(50, 100));

    // A huge JPEG decodes straight at its thumbnail size.
    const QString big = writeImage(QStringLiteral("big.jpg"), QSize(1600, 1200), Qt::green, "jpg");
    XThumb large;
    large.set_file(big, 64u);
    large.work();
    ASSERT_TRUE(large.is_ready());
    EXPECT_EQ(large.get_real_size(), QSize(1600, 1200));
    // 1600 x 1200 at width 64 gives 64 x 48 (1200 * 64 / 1600); real size still reports the full
    // header size.
    EXPECT_EQ(dynamic_cast<qel::XThumb_Image *>(large.thumb_object().get())->image().size(), QSize(64, 48));

    // A header claiming 100 000 x 100 000: refused before any pixel is read.
    const QString claim = writePngHeader(QStringLiteral("claim.png"), 100000, 100000);
    kit::LogCapture log;
    XThumb huge;
    huge.set_file(claim, 64u);
    huge.work();
    // The claimed size alone is refused, even though the file holds no pixel data at all.
    EXPECT_TRUE(huge.is_error());
    EXPECT_TRUE(log.contains(QStringLiteral("has 100000 x 100000 pixels")));
    // Only the two earlier JPEGs were cached; the refused file adds none.
    EXPECT_TRUE(cacheFiles().size() == 2);
}

TEST_F(XThumbs, DeletedOrRefilledWhileTheStepRuns)
{
    const QString photo = writeImage(QStringLiteral("photo.jpg"), QSize(4000, 3000), Qt::darkGreen, "jpg");
    // A job made on the GUI thread runs after its widget is gone.
    {
        auto *thumb = new XThumb;
        thumb->set_file(photo, 128u);
        // A job made on the GUI thread may outlive its widget; running it after the delete must
        // not touch the widget.
        auto job = thumb->create_work();
        delete thumb;
        ASSERT_TRUE(PoolStep(job).waitForEnd());
        QCoreApplication::processEvents();
    }
    // The widget goes while its step decodes; the step's post is dropped.
    {
        auto *thumb = new XThumb;
        thumb->set_file(photo, 96u);
        int loaded = 0;
        thumb->listenerLoaded += [&loaded]() { ++loaded; };
        std::atomic<bool> started{false};
        const PoolStep step([thumb, &started]() {
            started = true;
            thumb->work();
        });
        // Busy-waits until the step has begun and left the initial state, so the delete lands
        // mid-load.
        while (!started || thumb->is_ini())
            std::this_thread::yield();
        delete thumb;
        ASSERT_TRUE(step.waitForEnd());
        QCoreApplication::processEvents();
        // The listener's counter outlives the widget, so a delivered post would show as 1.
        EXPECT_EQ(loaded, 0);
    }
    // A new file while the step runs: the old step's post is dropped too.
    {
        XThumb thumb;
        thumb.set_file(photo, 80u);
        int loaded = 0;
        thumb.listenerLoaded += [&loaded]() { ++loaded; };
        auto job = thumb.create_work();
        // Refilling with a new file makes the job made before it stale; its result must not
        // notify.
        thumb.set_file(path(QStringLiteral("none")), 80u);
        ASSERT_TRUE(PoolStep(job).waitForEnd());
        QCoreApplication::processEvents();
        EXPECT_EQ(loaded, 0);
    }
}

TEST_F(XThumbs, EightWorkersOnOneNameLeaveOneFile)
{
    const QString png = writeImage(QStringLiteral("p.png"), QSize(30, 20), Qt::red, "png");
    std::vector<std::unique_ptr<XThumb>> thumbs;
    std::vector<std::function<void()>> jobs;
    for (int i = 0; i < 8; ++i) {
        thumbs.push_back(std::make_unique<XThumb>());
        // Heights 40 to 47 differ but width 64 is shared, so all eight compute the same name and
        // write it at the same time.
        thumbs.back()->set_file(png, QSize(64, 40 + i));
        jobs.push_back(thumbs.back()->create_work());
    }
    runOnThreads(jobs);
    ASSERT_EQ(cacheFiles(), QStringList{expectedCacheName(png, 64)});
    XThumb reader;
    reader.set_file(png, 64u);
    ASSERT_EQ(kindOf(reader.thumb_object().get()), Kind::Cached);
    kit::LogCapture log;
    reader.work();
    EXPECT_TRUE(reader.is_ready());
    // The file left after the concurrent writes loads without the validity error.
    EXPECT_FALSE(log.contains(QStringLiteral("arX NOT VALID")));
}

TEST_F(XThumbs, WithoutACacheFolderThePictureStillShows)
{
    // A regular file in the folder's place keeps the cache folder from being created.
    writeFile(QStringLiteral("config/cache"), "a file in the folder's place");
    const QString png = writeImage(QStringLiteral("p.png"), QSize(10, 10), Qt::red, "png");
    kit::LogCapture log;
    XThumb thumb;
    thumb.set_file(png, 32u);
    thumb.work();
    EXPECT_TRUE(thumb.is_ready());
    // Logged once for this single load, and the picture still becomes ready.
    EXPECT_EQ(log.count(QStringLiteral("XTools::get_create_cache_dir, cannot create")), 1);
}

TEST_F(XThumbs, HostileFilesNeitherHangNorReachOutside)
{
    // A picture only its owner may read, loaded by someone else.
    const QString locked = writeImage(QStringLiteral("locked.png"), QSize(8, 8), Qt::red, "png");
    // Mode 0: only root could read it.
    ASSERT_EQ(::chmod(QFile::encodeName(locked).constData(), 0), 0);
    // Others may pass through the folder, so they see the file but cannot read it.
    ASSERT_EQ(::chmod(QFile::encodeName(path(QString())).constData(), 0711), 0);
    // Run as a non-root user, since root would read the file anyway.
    const int rc = kit::runWithoutRoot([&locked]() {
        XThumb thumb;
        thumb.set_file(locked, 32u);
        thumb.work();
        return thumb.is_error() ? 0 : 1;
    });
    EXPECT_EQ(rc, 0);
    ::chmod(QFile::encodeName(locked).constData(), 0600);
    ::chmod(QFile::encodeName(path(QString())).constData(), 0700);

    // A name that is not UTF-8: folder listings leave it out, and its decoded
    // form names no file, which shows as a missing path does.
    QDir().mkpath(path(QStringLiteral("odd")));
    // The bytes \xff\xfe make the name invalid UTF-8.
    const QByteArray rawName = QFile::encodeName(path(QStringLiteral("odd"))) + "/pic-\xff\xfe.png";
    const int fd = ::open(rawName.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(QDir(path(QStringLiteral("odd"))).entryList(QDir::Files).isEmpty());
    {
        XThumb thumb;
        thumb.set_file(QFile::decodeName(rawName), 32u);
        // The decoded name names no file, so it gets the same Svg object as the missing-path row
        // of ObjectChoice.
        EXPECT_EQ(kindOf(thumb.thumb_object().get()), Kind::Svg);
        thumb.work();
        EXPECT_TRUE(thumb.is_ready());
    }
    // The temporary folder's removal lists with Qt too, and would miss it.
    ::unlink(rawName.constData());

    // Pictures an SVG points at: a web address on this machine, a FIFO, a
    // device that never ends. Nothing is fetched and nothing blocks.
    QTcpServer server;
    // Port 0 lets the system choose a free port.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    const QString fifo = path(QStringLiteral("pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString web = QStringLiteral("http://127.0.0.1:%1/x.png").arg(server.serverPort());
    // The document points at the local server (an image and a use), at the FIFO and at /dev/zero,
    // and draws one red square of its own.
    const QString svg = writeFile(QStringLiteral("outside.svg"),
        QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                       "width='20' height='20'>"
                       "<image x='0' y='0' width='10' height='10' xlink:href='%1'/>"
                       "<image x='10' y='0' width='10' height='10' xlink:href='%2'/>"
                       "<image x='0' y='10' width='10' height='10' xlink:href='/dev/zero'/>"
                       "<use xlink:href='%1#a'/>"
                       "<rect x='10' y='10' width='10' height='10' fill='red'/></svg>")
            .arg(web, fifo)
            .toUtf8());
    XThumb thumb;
    thumb.set_file(svg, 40u);
    std::atomic<bool> done{false};
    // work runs on its own thread, so that this thread can detect a hang and free it.
    std::thread worker([&thumb, &done]() {
        thumb.work();
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&done] { return done.load(); }, kit::kHangGuardMs))
        << "the thumb blocked on a picture its SVG points at";
    if (!done) {
        // Let a reader blocked on the FIFO go, so the test can end.
        const int fifoFd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        if (fifoFd >= 0)
            ::close(fifoFd);
    }
    worker.join();
    EXPECT_TRUE(thumb.is_ready());
    // The document's own square is drawn.
    const QImage picture = thumb.grab().toImage();
    // (30,30) lies in the red square at (10,10)-(20,20), drawn twice as large at 40 x 40.
    EXPECT_EQ(picture.pixelColor(30, 30), QColor(Qt::red));
    // The thumb is drawn: a fetch would be waiting to be taken already, the
    // short wait only picks it up.
    EXPECT_FALSE(server.waitForNewConnection(50));

    // A compressed document: its references cannot be checked, so it is not shown.
    const QString packed = writeFile(QStringLiteral("packed.svg"), QByteArray("\x1f\x8b\x08\x00", 4) + "rest");
    kit::LogCapture log;
    XThumb compressed;
    compressed.set_file(packed, 40u);
    compressed.work();
    EXPECT_TRUE(compressed.is_error());
    EXPECT_TRUE(log.contains(QStringLiteral("XThumb_SVG::load, compressed SVG not shown")));
}

TEST_F(XThumbs, WithoutObjectNothingHappens)
{
    kit::LogCapture log;
    XThumb thumb;
    EXPECT_EQ(thumb.get_size(), QSize(0, 0));
    // Before set_file, none of the four states holds.
    EXPECT_FALSE(thumb.is_ini() || thumb.is_ready() || thumb.is_error() || thumb.is_loading());
    thumb.work();
    thumb.load();
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XThumb::work, thumbObject == nullptr")));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("XThumb::load, thumbObject == nullptr")));
    // Without an object the tree still carries a size, and it is 0 x 0.
    const qel::XTree tree = thumb.create_x_tree(85);
    EXPECT_EQ(tree.get<QSize>(QStringLiteral("size"), QSize(-1, -1)), QSize(0, 0));
}

} // namespace
