#include "find/Sorvik.h"

#include "kit/BigFile.h"
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "kit/StatCalls.h"
#include "kit/TempDir.h"
#include "kit/WaitWhileMoving.h"

#include "qel/XDirInfo.h"
#include "qel/XFileFilter.h"
#include "qel/XThreadPool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSemaphore>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

using sorvik::FileResult;
using sorvik::Sorvik;

namespace {

const QByteArray TERM = "Quasar";

qel::find::XContentFilter compiled(const QString &text)
{
    qel::find::XContentFilter f;
    EXPECT_TRUE(f.createSymbols(text, false));
    return f;
}

// What a search has done, counted against the bytes of its files and its list.
std::vector<kit::Count> searched(const Sorvik &run, std::int64_t bytes)
{
    return {{[&run]() { return static_cast<std::int64_t>(run.bytes_read()); }, bytes, "bytes read by the search"},
        {[&run]() { return static_cast<std::int64_t>(run.files_searched()); },
            static_cast<std::int64_t>(run.count_files()), "files taken up by the search"}};
}

// A run with a finished counter; waits on the GUI thread's event loop.
struct SearchRun
{
    SearchRun()
    {
        run = std::make_unique<Sorvik>();
        run->listenerFinished += [this]() { ++finished; };
    }
    bool start(const std::vector<const QFileInfo *> &files, int threads, const QString &query = TERM)
    {
        run->maxThreads = threads;
        run->contentFilter = compiled(query);
        std::vector<const QFileInfo *> copy = files;
        return run->prepareFiles(std::move(copy)) && run->start_search();
    }
    bool waitEnd(int ms = kit::kHangGuardMs)
    {
        return QTest::qWaitFor([this]() { return finished > 0; }, ms);
    }
    // For runs that read much: however long the whole takes, only bytes that
    // stop being read for the hang guard, or the files or their bytes taken
    // up twice over, fail the wait.
    ::testing::AssertionResult waitEndWhileReading(std::int64_t bytes)
    {
        return kit::waitForWhole([this]() { return finished > 0; }, searched(*run, bytes));
    }
    QStringList paths() const
    {
        QStringList out;
        for (const FileResult &r : run->results())
            out << r.fi.absoluteFilePath();
        return out;
    }
    std::unique_ptr<Sorvik> run;
    int finished = 0;
};

std::vector<const QFileInfo *> pointers(const std::vector<QFileInfo> &infos)
{
    std::vector<const QFileInfo *> out;
    for (const QFileInfo &fi : infos)
        out.push_back(&fi);
    return out;
}

class SorvikRun : public kit::TempDirTest
{
protected:
    // n small files "f<i>.txt"; every third holds the term (i % 3 == 0) i % 5 + 1 times.
    std::vector<QFileInfo> smallFiles(int n, int padding = 0)
    {
        std::vector<QFileInfo> out;
        for (int i = 0; i < n; ++i) {
            QByteArray body = "line one of file " + QByteArray::number(i) + "\n";
            if (i % 3 == 0) {
                for (int k = 0; k <= i % 5; ++k)
                    body += "a " + TERM + " here\n";
            }
            body += QByteArray(padding, 'x') + "\n";
            out.emplace_back(writeFile(QString("s/f%1.txt").arg(i, 5, 10, QChar('0')), body));
        }
        return out;
    }
};

// ---------------------------------------------------------------------------
// The same files searched by grep: a generated tree with every kind of file.

class SorvikGrep : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(s_dir->isValid());
        makeFixture(s_dir->path());
        s_scan = new qel::XDirInfo;
        s_scan->setHiddenFiles(true);
        s_scan->scan_dir(s_dir->path());
        s_scan->setup_filtered_files(qel::XFileFilter(), true);
        QByteArray list;
        for (QFileInfo *fi : s_scan->ar_filtered_files)
            list += QFile::encodeName(fi->absoluteFilePath()) + '\0';
        s_grepFiles = grep(list, "xargs -0 grep -a -lF " + TERM + " | LC_ALL=C sort").split(QChar(10).toLatin1());
        s_grepFiles.removeAll(QByteArray());
        s_grepHits = grep(list, "xargs -0 grep -a -oF " + TERM + " | wc -l").trimmed().toLongLong();
    }
    static void TearDownTestSuite()
    {
        delete s_scan;
        s_scan = nullptr;
        // The unreadable folder must be readable again to be removed.
        QFile::setPermissions(s_dir->path() + "/locked", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        delete s_dir;
        s_dir = nullptr;
    }
    static QByteArray grep(const QByteArray &list, const QByteArray &command)
    {
        QProcess p;
        p.start("bash", {"-c", QString::fromLatin1(command)});
        p.write(list);
        p.closeWriteChannel();
        p.waitForFinished(kit::kHangGuardMs);
        return p.readAllStandardOutput();
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // About 2 000 files: UTF-8, Latin-1, CRLF, empty, binary, lines longer than
    // the reader's 65 536-byte pieces, nested folders, a link loop, a FIFO and
    // a folder nobody may read (its files count only where the user may read).
    static void makeFixture(const QString &root)
    {
        std::mt19937 rnd(49);
        const QByteArray words[] = {"alpha", "nebula", "Quasars", "quasar", "QUASAR", "Qua", "sar", "stern", "\xc3\xa4rger", "ok"};
        for (int i = 0; i < 2000; ++i) {
            const QString folder = QString("%1/d%2/e%3").arg(root).arg(i % 7).arg(i % 13);
            QByteArray body;
            const int kind = i % 10;
            const int lines = 1 + int(rnd() % 40);
            for (int l = 0; l < lines; ++l) {
                for (int w = 0; w < 8; ++w) {
                    body += words[rnd() % 10];
                    if (rnd() % 23 == 0)
                        body += " " + TERM;
                    body += ' ';
                }
                body += kind == 1 ? "\r\n" : "\n";
            }
            QString name = QString("%1/f%2.txt").arg(folder).arg(i);
            if (kind == 2)
                body.replace("\xc3\xa4", "\xe4"); // Latin-1
            if (kind == 3)
                body.clear();
            if (kind == 4)
                body = QByteArray("\x00\x01\x02 bin ", 8) + body + QByteArray("\x00\x7f", 2) + TERM;
            if (kind == 5 && i % 100 == 5) {
                // One line of 200 000 bytes; the terms sit well inside the pieces.
                QByteArray longLine(200000, 'y');
                longLine.replace(1000, TERM.size(), TERM);
                longLine.replace(100000, TERM.size(), TERM);
                body += longLine + "\n";
            }
            if (kind == 6)
                name = QString("%1/\xd0\xb6-%2.md").arg(folder).arg(i); // Cyrillic name
            write(name, body);
        }
        ASSERT_EQ(0, ::symlink("..", QFile::encodeName(root + "/d1/e1/loop").constData()));
        ASSERT_EQ(0, ::mkfifo(QFile::encodeName(root + "/d2/fifo").constData(), 0644));
        write(root + "/locked/hidden.txt", "a " + TERM + " in a locked folder\n");
        QFile::setPermissions(root + "/locked", QFileDevice::Permissions());
    }

    static QTemporaryDir *s_dir;
    static qel::XDirInfo *s_scan;
    static QList<QByteArray> s_grepFiles;
    static qint64 s_grepHits;
};

QTemporaryDir *SorvikGrep::s_dir = nullptr;
qel::XDirInfo *SorvikGrep::s_scan = nullptr;
QList<QByteArray> SorvikGrep::s_grepFiles;
qint64 SorvikGrep::s_grepHits = 0;

TEST_F(SorvikGrep, FilesAndHitsAgreeWithGrepOnOneFourAndSixtyFourThreads)
{
    ASSERT_GT(s_grepFiles.size(), 100);
    std::vector<const QFileInfo *> files(s_scan->ar_filtered_files.begin(), s_scan->ar_filtered_files.end());
    for (int threads : {1, 4, 64}) {
        SCOPED_TRACE(threads);
        SearchRun r;
        ASSERT_TRUE(r.start(files, threads));
        ASSERT_TRUE(r.waitEnd());
        EXPECT_EQ(1, r.finished);
        QStringList ours = r.paths();
        std::sort(ours.begin(), ours.end(), [](const QString &a, const QString &b) {
            return QFile::encodeName(a) < QFile::encodeName(b);
        });
        QList<QByteArray> oursBytes;
        for (const QString &p : ours)
            oursBytes << QFile::encodeName(p);
        EXPECT_EQ(s_grepFiles, oursBytes);
        EXPECT_EQ(std::uint64_t(s_grepHits), r.run->count_hits());
        // The list is the scan's: the run lets go of it at its end and still
        // knows how many files it searched.
        EXPECT_TRUE(r.run->arTextFiles.empty());
        EXPECT_EQ(files.size(), r.run->count_files());
        EXPECT_EQ(100, r.run->progress_percent());
    }
}

// ---------------------------------------------------------------------------

TEST_F(SorvikRun, AnEmptyListEndsOnceWithoutResults)
{
    SearchRun r;
    ASSERT_TRUE(r.start({}, 8));
    ASSERT_TRUE(r.waitEnd());
    QTest::qWait(50);
    EXPECT_EQ(1, r.finished);
    EXPECT_FALSE(r.run->has_results());
    EXPECT_EQ(0, r.run->progress_percent());
}

TEST_F(SorvikRun, MoreThreadsThanFilesAndOneThreadKeepsTheListOrder)
{
    const std::vector<QFileInfo> three = smallFiles(9);
    SearchRun many;
    ASSERT_TRUE(many.start(pointers(three), 64));
    ASSERT_TRUE(many.waitEnd());
    EXPECT_EQ(3u, many.run->count_results());
    EXPECT_EQ(1u + 4u + 2u, many.run->count_hits()); // files 0, 3 and 6

    std::vector<QFileInfo> shuffled = smallFiles(60);
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
    QStringList expected;
    for (const QFileInfo &fi : shuffled) {
        if (fi.fileName().mid(1, 5).toInt() % 3 == 0)
            expected << fi.absoluteFilePath();
    }
    SearchRun one;
    ASSERT_TRUE(one.start(pointers(shuffled), 1));
    ASSERT_TRUE(one.waitEnd());
    EXPECT_EQ(expected, one.paths());
}

TEST_F(SorvikRun, AStopMidwayKeepsTheResultsSoFarAndEndsOnce)
{
    const std::vector<QFileInfo> files = smallFiles(1200, 20000);
    SearchRun r;
    ASSERT_TRUE(r.start(pointers(files), 2));
    ASSERT_TRUE(QTest::qWaitFor([&]() { return r.run->bytes_read() > 0; }, kit::kHangGuardMs));
    r.run->stop_search();
    ASSERT_TRUE(r.waitEnd());
    QTest::qWait(50);
    EXPECT_EQ(1, r.finished);
    std::int64_t searched = 0;
    for (const auto &t : r.run->controller.arThreads)
        searched += t->stats.files_total.load();
    EXPECT_LT(searched, 1200);
    EXPECT_LE(r.run->count_results(), 400u);
    for (const FileResult &res : r.run->results())
        EXPECT_TRUE(res.isValid());
    // The next start runs the whole list again.
    r.finished = 0;
    ASSERT_TRUE(r.start(pointers(files), 8));
    ASSERT_TRUE(r.waitEnd());
    EXPECT_EQ(400u, r.run->count_results());
}

TEST_F(SorvikRun, AStopBeforeTheControllerBeganStillStops)
{
    const std::vector<QFileInfo> files = smallFiles(30);
    QThreadPool *pool = QThreadPool::globalInstance();
    const int before = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    QSemaphore gate;
    qel::XThreadPool::start_function_global([&gate]() { gate.acquire(); });
    SearchRun r;
    ASSERT_TRUE(r.start(pointers(files), 4));
    r.run->stop_search();
    gate.release();
    ASSERT_TRUE(r.waitEnd());
    pool->setMaxThreadCount(before);
    EXPECT_EQ(1, r.finished);
    EXPECT_FALSE(r.run->has_results());
}

TEST_F(SorvikRun, APoolOfOneThreadStillRunsFourSearchThreads)
{
    const std::vector<QFileInfo> files = smallFiles(30);
    QThreadPool *pool = QThreadPool::globalInstance();
    const int before = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    SearchRun r;
    ASSERT_TRUE(r.start(pointers(files), 4));
    const bool ended = r.waitEnd();
    pool->setMaxThreadCount(before);
    ASSERT_TRUE(ended);
    EXPECT_EQ(10u, r.run->count_results());
    for (const auto &t : r.run->controller.arThreads)
        EXPECT_TRUE(t->isEnded());
}

TEST_F(SorvikRun, BusyRunRefusesANewListAndASecondStartStopsIt)
{
    const std::vector<QFileInfo> files = smallFiles(1200, 20000);
    SearchRun r;
    ASSERT_TRUE(r.start(pointers(files), 1));
    kit::LogCapture log;
    std::vector<const QFileInfo *> other = pointers(files);
    EXPECT_FALSE(r.run->prepareFiles(std::move(other)));
    EXPECT_FALSE(r.run->start_search());
    EXPECT_TRUE(r.run->is_stop_requested());
    ASSERT_TRUE(r.waitEnd());
    EXPECT_TRUE(log.contains("Sorvik2::start_search - RUNNING"));
    EXPECT_FALSE(r.run->is_busy());
}

TEST_F(SorvikRun, ARunDestroyedWhileBusyDropsItsEnd)
{
    const std::vector<QFileInfo> files = smallFiles(300, 20000);
    int finished = 0;
    {
        Sorvik run;
        run.listenerFinished += [&finished]() { ++finished; };
        run.contentFilter = compiled(TERM);
        ASSERT_TRUE(run.prepareFiles(pointers(files)));
        ASSERT_TRUE(run.start_search());
    }
    QTest::qWait(100);
    EXPECT_EQ(0, finished);
}

TEST_F(SorvikRun, AFiveGibFileCountsInSixtyFourBits)
{
    const std::int64_t size = std::int64_t(5) << 30;
    const QString big = path("big.bin");
    if (!kit::makeSparseFile(big, size, {{size - 4096, " " + TERM + " \n"}}))
        GTEST_SKIP() << "no sparse files here";
    std::vector<QFileInfo> files{QFileInfo(big)};
    SearchRun r;
    ASSERT_TRUE(r.start(pointers(files), 2));
    ASSERT_TRUE(r.waitEndWhileReading(size));
    EXPECT_EQ(std::uint64_t(size), r.run->bytes_to_read());
    ASSERT_EQ(1u, r.run->count_results());
    EXPECT_EQ(std::uint64_t(size), r.run->bytes_read());
    EXPECT_EQ(100, r.run->progress_percent());
    EXPECT_EQ(size - 4096 + 1, r.run->results()[0].ramLayer.arMarkRam[0].start);
    // Five of six GiB read is 83 %, not a wrapped 32-bit fraction.
    r.run->bytesToRead = std::uint64_t(6) << 30;
    EXPECT_EQ(83, r.run->progress_percent());
}

TEST_F(SorvikRun, AFileReplacedByAFifoIsSkippedWithoutAHang)
{
    std::vector<QFileInfo> files = smallFiles(6);
    for (QFileInfo &fi : files)
        fi.size(); // the listing's cached view: a regular file with bytes
    const QString victim = files[3].absoluteFilePath();
    ASSERT_TRUE(QFile::remove(victim));
    ASSERT_EQ(0, ::mkfifo(QFile::encodeName(victim).constData(), 0644));
    SearchRun r;
    ASSERT_TRUE(r.start(pointers(files), 2));
    ASSERT_TRUE(r.waitEnd());
    EXPECT_EQ(QStringList{files[0].absoluteFilePath()}, r.paths());
}

TEST_F(SorvikRun, AFileCutDuringTheSearchDoesNotEndTheProcess)
{
    const QString big = path("cut.txt");
    QByteArray line = "words and words " + TERM + "\n";
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (int i = 0; i < 200000; ++i)
            f.write(line);
    }
    std::vector<QFileInfo> files{QFileInfo(big)};
    for (int i = 0; i < 3; ++i)
        files.emplace_back(big);
    SearchRun r;
    ASSERT_TRUE(r.start(pointers(files), 4));
    std::thread cutter([&]() {
        QThread::msleep(2);
        kit::truncateFile(big, 100);
    });
    cutter.join();
    ASSERT_TRUE(r.waitEnd());
    for (const FileResult &res : r.run->results())
        EXPECT_TRUE(res.isValid());
}

TEST_F(SorvikRun, TheHandOverSizesNothingTheSearchSumsTheSizesBeforeReading)
{
    // Entries that have never been asked for their size: each size would be a
    // stat on the thread that hands the list over.
    std::vector<QFileInfo> files;
    for (int i = 0; i < 600; ++i)
        files.emplace_back(writeFile(QString("h/f%1.txt").arg(i), QByteArray(100 + i, 'x') + "\n"));
    std::vector<QFileInfo> fresh;
    for (const QFileInfo &fi : files)
        fresh.emplace_back(fi.filePath());
    Sorvik run;
    int finished = 0;
    run.listenerFinished += [&finished]() { ++finished; };
    run.contentFilter = compiled(TERM);
    run.maxThreads = 4;
    ASSERT_TRUE(run.prepareFiles(pointers(fresh)));
    EXPECT_EQ(0u, run.bytes_to_read());
    EXPECT_EQ(0, run.progress_percent());
    // Grown after the hand-over: the sum is made when the search starts.
    std::uint64_t expected = 0;
    for (int i = 0; i < 600; ++i) {
        QFile f(files[std::size_t(i)].filePath());
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(i % 7 == 0 ? 5000 : 1, 'y'));
        expected += std::uint64_t(f.size());
    }
    ASSERT_TRUE(run.start_search());
    // What the progress tick sees: 0 until the whole list is sized, then a
    // share of the true sum that never falls and never passes 100.
    int last = 0;
    // However slow the machine, the search reads on; only one that neither
    // ends nor reads a byte for the hang guard fails, or one that takes up
    // its files or their bytes twice over. The share is looked at as the
    // bytes are.
    std::vector<kit::Count> counts = searched(run, static_cast<std::int64_t>(expected));
    counts[0].progress = [&]() {
        // The share first: a sum still 0 after it was read was 0 when the
        // share was made (the other order sees a sum made between the reads).
        const int percent = run.progress_percent();
        const std::uint64_t toRead = run.bytes_to_read();
        EXPECT_TRUE(toRead == 0 || toRead == expected) << toRead;
        if (toRead == 0) {
            EXPECT_EQ(0, percent);
        }
        EXPECT_GE(percent, last);
        EXPECT_LE(percent, 100);
        last = percent;
        return static_cast<std::int64_t>(run.bytes_read());
    };
    ASSERT_TRUE(kit::waitForWhole([&finished]() { return finished > 0; }, counts));
    EXPECT_EQ(expected, run.bytes_to_read());
    EXPECT_EQ(expected, run.bytes_read());
    EXPECT_EQ(100, run.progress_percent());
}

TEST_F(SorvikRun, TheWalkedSizesStandForTheFilesStateAsTheScanSawIt)
{
    // With the scan's sizes the search asks the file system nothing before
    // it opens a file: the byte total is the walk's, a file grown since is
    // read whole all the same, and a file gone since is a file it cannot read.
    const std::vector<QFileInfo> files = smallFiles(30);
    qel::XDirInfo scanner;
    scanner.scan_dir(path("s"));
    scanner.setup_filtered_files(qel::XFileFilter(), true);
    std::vector<std::int64_t> sizes = scanner.walked_sizes(scanner.ar_filtered_files);
    ASSERT_EQ(30u, sizes.size());
    std::uint64_t walked = 0;
    for (const std::int64_t size : sizes) {
        ASSERT_GT(size, 0);
        walked += std::uint64_t(size);
    }
    QStringList expected;
    for (int i = 0; i < 30; i += 3)
        expected << files[std::size_t(i)].absoluteFilePath();
    {
        QFile grown(files[1].absoluteFilePath());
        ASSERT_TRUE(grown.open(QIODevice::Append));
        grown.write(QByteArray(1000, 'y') + "\n" + TERM + "\n");
    }
    expected << files[1].absoluteFilePath();
    ASSERT_TRUE(QFile::remove(files[3].absoluteFilePath()));
    expected.removeAll(files[3].absoluteFilePath());
    expected.sort();

    SearchRun r;
    r.run->maxThreads = 4;
    r.run->contentFilter = compiled(TERM);
    kit::LogCapture log;
    ASSERT_TRUE(r.run->prepareFiles(std::vector<QFileInfo *>(scanner.ar_filtered_files), std::move(sizes)));
    ASSERT_TRUE(r.run->start_search());
    ASSERT_TRUE(r.waitEnd());
    QStringList found = r.paths();
    found.sort();
    EXPECT_EQ(expected, found);
    EXPECT_EQ(walked, r.run->bytes_to_read());
    EXPECT_TRUE(log.contains("problems with"));
    EXPECT_FALSE(log.contains("IS NOT A FILE"));
}

TEST_F(SorvikRun, AHundredThousandEntriesAreHandedOverAtOnce)
{
    // Sizing the entries on the calling thread would cost a stat each. A
    // QFileInfo keeps what a stat told it: entries of files that are there
    // at the handover and gone afterwards show that none was looked at.
    const int real = 100;
    for (int i = 0; i < real; ++i)
        writeFile(QString("gone/f%1.txt").arg(i), QByteArray());
    std::vector<QFileInfo> files;
    files.reserve(100000);
    for (int i = 0; i < 100000; ++i)
        files.emplace_back(path(QString("gone/f%1.txt").arg(i % real)));
    std::vector<const QFileInfo *> list = pointers(files);
    Sorvik run;
    // Nor is any entry looked up afresh by its path, on this thread or on one
    // the hand-over starts: the program's stat calls are counted, not only
    // what the entries keep. No earlier test's work on the pool adds to them.
    ASSERT_TRUE(qel::XThreadPool::wait_for_all(kit::kHangGuardMs));
    const kit::StatCalls stats;
    ASSERT_TRUE(run.prepareFiles(std::move(list)));
    const std::int64_t calls = stats.count();
    const std::int64_t here = stats.onThisThread();
    EXPECT_EQ(100000u, run.count_files());
    EXPECT_EQ(0u, run.bytes_to_read());
    EXPECT_EQ(0, calls) << "stat calls while 100000 entries were handed over: " << here
                        << " on the thread that handed them over, " << calls - here << " on other threads";
    ASSERT_TRUE(QDir(path("gone")).removeRecursively());
    int statted = 0;
    for (const QFileInfo &fi : files)
        statted += fi.exists() ? 1 : 0;
    EXPECT_EQ(0, statted) << "entries sized on the calling thread";
    // The search finds them gone: nothing read, nothing to read, no results.
    int finished = 0;
    run.listenerFinished += [&finished]() { ++finished; };
    run.contentFilter = compiled(TERM);
    ASSERT_TRUE(run.start_search());
    ASSERT_TRUE(QTest::qWaitFor([&]() { return finished > 0; }, kit::kHangGuardMs));
    EXPECT_EQ(0u, run.bytes_to_read());
    EXPECT_FALSE(run.has_results());
}

TEST_F(SorvikRun, FindSearchesOneFileAndFindAllKeepsTheFilesWithHits)
{
    const std::vector<QFileInfo> files = smallFiles(7);
    qel::find::XContentFilter f = compiled(TERM);
    const FileResult hit = Sorvik::find(files[3], f);
    EXPECT_EQ(4u, hit.hits());
    EXPECT_EQ(files[3], hit.fi);
    EXPECT_EQ("4", hit.toString());
    EXPECT_EQ(nullptr, hit.ramLayer.reader);
    const FileResult miss = Sorvik::find(files[1], f);
    EXPECT_EQ("not-valid", miss.toString());
    EXPECT_TRUE(miss.fi.filePath().isEmpty());
    const std::vector<FileResult> all = Sorvik::find_all(files, f);
    ASSERT_EQ(3u, all.size());
    EXPECT_EQ(files[0], all[0].fi);
    EXPECT_EQ(files[6], all[2].fi);
    kit::LogCapture log;
    const FileResult none = Sorvik::find(QFileInfo(path("no-such-file")), f);
    EXPECT_FALSE(none.isValid());
    EXPECT_TRUE(log.contains("Sorvik::find, IS NOT A FILE <<<"));
}

} // namespace
