// A search that is told to stop ends within the file it reads: every walk
// through a file (byte searches, the line index build, the evaluation,
// regular expressions) looks at the control between stretches of a few MiB,
// and counts its bytes into the control's progress.

#include "SearchTestUtil.h"

#include "kit/BigFile.h"
#include "kit/BytesRead.h"
#include "kit/HangGuard.h"
#include "kit/TempDir.h"
#include "qel/XLineIndexControl.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

using qel::find::XContentFilter;
using namespace searchtest;

namespace {

class StopWithinAFile : public kit::TempDirTest
{
protected:
    // 12 MiB of lines with one hit near the end.
    QString largeFile()
    {
        QByteArray bytes;
        const QByteArray line(1023, 'x');
        while (bytes.size() < (12 << 20))
            bytes.append(line).append('\n');
        bytes.append("a needle here\n");
        return writeFile(QStringLiteral("large.txt"), bytes);
    }
};

// "needle" is looked for in bytes before any index; with a negation the file
// is indexed at once.
TEST_F(StopWithinAFile, AStopEndsTheByteSearchAndTheIndexBuild)
{
    const QString file = largeFile();
    for (const char *q : {"needle", "needle ~zz"}) {
        SCOPED_TRACE(q);
        qel::XLineReaderDA plain;
        ASSERT_TRUE(plain.openFile(file, 65536, false));
        const qel::find::XRamLayer whole = run(query(QString::fromLatin1(q), XContentFilter::Paragraph), plain);
        ASSERT_TRUE(whole.isValid());

        // A control whose flag stays down changes nothing.
        std::atomic<bool> stop{false};
        qel::XLineIndexControl control;
        control.stop = &stop;
        qel::XLineReaderDA followed;
        ASSERT_TRUE(followed.openFile(file, 65536, false));
        XContentFilter filter = query(QString::fromLatin1(q), XContentFilter::Paragraph);
        const qel::find::XRamLayer same = filter.find(0, followed, &control);
        EXPECT_EQ(marks(whole), marks(same));
        EXPECT_TRUE(same.isComplete());

        // Stopped: no marks, flagged partial, no index left behind.
        stop = true;
        control.bytesIndexed = 0;
        qel::XLineReaderDA stopped;
        ASSERT_TRUE(stopped.openFile(file, 65536, false));
        filter.seekHome();
        const qel::find::XRamLayer cut = filter.find(0, stopped, &control);
        EXPECT_FALSE(cut.isValid());
        EXPECT_TRUE(cut.partial);
        EXPECT_FALSE(stopped.isIndexed());
        EXPECT_LT(control.bytesIndexed.load(), std::uint64_t(12) << 20);
    }
}

// Everything a caller sees of a file's result.
QString stopOutcome(const qel::find::XRamLayer &layer)
{
    return QStringLiteral("[%1] bin=%2 faulted=%3 partial=%4")
        .arg(marks(layer))
        .arg(layer.binaryFile)
        .arg(layer.faulted)
        .arg(layer.partial);
}

// Lines of words with hits at irregular distances, sentence marks, a byte
// that is no UTF-8 now and then, and a few lines longer than a small window.
QByteArray mixedText(std::mt19937 &rng, int length)
{
    static const char *const words[] = {"alpha", "beta", "needle", "x", "Needle", "zz", ".", "\n", "\n", " ", " ",
                                        "2026-12-15", "\xC3\xA4", "\xFF", "gamma!", "\r\n"};
    const int count = int(sizeof(words) / sizeof(words[0]));
    QByteArray out;
    while (out.size() < length) {
        const int i = int(rng() % unsigned(count));
        if (rng() % 97 == 0)
            out.append(QByteArray(int(300 + rng() % 700), 'q')); // long for a small window
        out.append(words[i]);
    }
    return out;
}

std::unique_ptr<qel::XLineReaderDA> openLazy(const QString &path)
{
    auto reader = std::make_unique<qel::XLineReaderDA>();
    reader->openFile(path, 65536, false);
    return reader;
}

} // namespace

// With a control whose flag stays down every walk goes through the file in
// stretches (here of a few bytes, so that every edge of a stretch is met)
// and gives the marks of the search without one; its progress adds up to
// the file's size and never falls.
TEST_F(StopWithinAFile, AControlThatNeverStopsChangesNoResultAndCountsEachByteOnce)
{
    std::mt19937 rng(2026);
    std::vector<QString> files;
    for (int f = 0; f < 8; ++f)
        files.push_back(writeFile(QStringLiteral("m%1.txt").arg(f), mixedText(rng, 200 + int(rng() % 6000))));
    files.push_back(writeFile(QStringLiteral("bom.txt"), QByteArray("\xEF\xBB\xBF") + mixedText(rng, 3000)));

    struct Query
    {
        const char *text;
        bool regex;
    };
    const Query queries[] = {{"needle", false}, {"needle{i}", false}, {"alpha & beta", false},
                             {"needle ~zz", false}, {"~alpha", false}, {"needle{3}", false},
                             {"(zz | needle) & x{w}", false}, {"qqqq", false}, {"absent", false},
                             {"ne+dle", true}, {"[0-9]{4}-[0-9]{2}", true}, {"\\bx\\b", true}, {"^alpha", true},
                             {"q+", true}, {"absent|nowhere", true}, {"a\\x{FFFD}", true}};
    const std::uint64_t savedWindow = XContentFilter::paragraphWindow();
    for (std::uint64_t window : {savedWindow, std::uint64_t(256)}) {
        XContentFilter::setParagraphWindow(window);
        for (std::uint64_t interval : {std::uint64_t(7), std::uint64_t(4096)}) {
            for (const QString &file : files) {
                for (const Query &q : queries) {
                    for (auto scope : {XContentFilter::Paragraph, XContentFilter::Sentence, XContentFilter::File}) {
                        if (q.regex && scope == XContentFilter::File)
                            continue;
                        SCOPED_TRACE(testing::Message() << q.text << " scope " << scope << " window " << window
                                                        << " interval " << interval << " in " << file.toStdString());
                        XContentFilter filter = query(QString::fromUtf8(q.text), scope, q.regex);
                        ASSERT_TRUE(filter.isValid());
                        const QString expected = stopOutcome(run(filter, *openLazy(file)));

                        std::atomic<bool> stop{false};
                        std::atomic<std::int64_t> progress{0};
                        qel::XLineIndexControl control;
                        control.stop = &stop;
                        control.progress = &progress;
                        control.interval = interval;
                        auto reader = openLazy(file);
                        control.startFile(reader->getMemorySize());
                        filter.seekHome();
                        EXPECT_EQ(stopOutcome(filter.find(0, *reader, &control)), expected);
                        EXPECT_LE(progress.load(), std::int64_t(reader->getMemorySize()));
                        control.finishFile();
                        EXPECT_EQ(progress.load(), std::int64_t(reader->getMemorySize()));
                    }
                }
            }
        }
    }

    // A line longer than the window is looked at in overlapping stretches of
    // about twice the longest text the indexed path would match in one piece:
    // a line of more than a MiB with words in it, then ordinary lines.
    XContentFilter::setParagraphWindow(256);
    QByteArray longLine = mixedText(rng, 2000).replace('\n', ' ').replace('\r', ' ');
    longLine += QByteArray(700000, 'q') + " x needle " + QByteArray(600000, '\0') + " alpha beta.";
    const QString longFile = writeFile(QStringLiteral("long.txt"), longLine + "\n" + mixedText(rng, 3000));
    for (const char *rx : {"absent|nowhere", "(?i)needle", "x n[a-z]+", "q+", "(?i)ALPHA", "\\bbeta\\b", "[0-9]{4}-[0-9]{2}"}) {
        SCOPED_TRACE(rx);
        XContentFilter filter = query(QString::fromLatin1(rx), XContentFilter::Paragraph, true);
        const QString expected = stopOutcome(run(filter, *openLazy(longFile)));
        std::atomic<bool> stop{false};
        qel::XLineIndexControl control;
        control.stop = &stop;
        filter.seekHome();
        EXPECT_EQ(stopOutcome(filter.find(0, *openLazy(longFile), &control)), expected);
    }
    XContentFilter::setParagraphWindow(savedWindow);
}

namespace {

// A sparse file: text lines every `spacing` MiB between stretches of zero
// bytes, so that every part of a search has a long way to go.
class StopInAHugeFile : public kit::TempDirTest
{
protected:
    QString hugeFile(const QString &name, std::int64_t gib, std::int64_t spacing)
    {
        const std::int64_t size = gib << 30;
        std::vector<std::pair<std::int64_t, QByteArray>> pieces;
        for (std::int64_t at = 0; at < size - 4096; at += spacing << 20)
            pieces.emplace_back(at, QByteArray("\nalpha needle beta. 2026-12-15 gamma needle\n"));
        const QString path = this->path(name);
        return kit::makeSparseFile(path, size, pieces) ? path : QString();
    }
};

// The page faults of thread `tid` of this process so far, as getrusage
// gives them to the thread itself (minflt and majflt of its stat); -1 when
// not known.
std::int64_t pageFaultsOf(long tid)
{
    std::FILE *f = std::fopen(("/proc/self/task/" + std::to_string(tid) + "/stat").c_str(), "r");
    if (!f)
        return -1;
    char text[1024] = {};
    const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    text[n] = '\0';
    // The thread's name, in parentheses, may hold anything.
    const char *rest = std::strrchr(text, ')');
    char state = 0;
    long long skip = 0;
    long long minflt = 0;
    long long majflt = 0;
    if (!rest
        || std::sscanf(rest + 1, " %c %lld %lld %lld %lld %lld %lld %lld %lld %lld", &state, &skip, &skip, &skip, &skip,
               &skip, &skip, &minflt, &skip, &majflt)
            != 10)
        return -1;
    return minflt + majflt;
}

// What a search did after it was told to stop.
struct AfterStop
{
    std::size_t rises = 0; // of the progress before the stop (3 when the search got that far)
    std::int64_t progressed = -1; // bytes the progress rose by from the stop on
    std::int64_t faults = -1; // page faults of the searching thread from the stop on
    std::int64_t progressTotal = 0; // the progress when the search returned
};

// Runs the query over the reader on another thread, waits for three rises of
// the progress, stops and counts what the search did from then on: no clock,
// so a search that is slow to get the processor on a loaded machine is not
// taken for one that runs on.
AfterStop stopWhileSearching(XContentFilter &filter, qel::XLineReaderDA &reader, qel::find::XRamLayer &layer)
{
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> progress{0};
    qel::XLineIndexControl control;
    control.stop = &stop;
    control.progress = &progress;
    control.startFile(reader.getMemorySize());
    std::atomic<bool> done{false};
    std::atomic<long> tid{0};
    std::int64_t faultsAtEnd = -1;
    // The thread lives on until its faults at the stop are read: one that
    // stopped at once would otherwise be gone, and its count with it.
    std::promise<void> counted;
    std::future<void> countedAtStop = counted.get_future();
    std::thread searching([&] {
        tid = long(::syscall(SYS_gettid));
        filter.seekHome();
        layer = filter.find(0, reader, &control);
        done = true;
        countedAtStop.wait();
        faultsAtEnd = kit::threadPageFaults();
    });
    std::vector<std::int64_t> seen;
    const auto start = std::chrono::steady_clock::now();
    while (!done && seen.size() < 3
        && std::chrono::steady_clock::now() - start < std::chrono::milliseconds(kit::kHangGuardMs)) {
        const std::int64_t now = progress.load();
        if (now > 0 && (seen.empty() || now > seen.back()))
            seen.push_back(now);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    stop = true;
    // Read after the flag is set: a thread that loses the processor between
    // a read before it and the store would see the search run on.
    const std::int64_t atStop = progress.load();
    const std::int64_t faultsAtStop = tid ? pageFaultsOf(tid) : -1;
    counted.set_value();
    searching.join();
    AfterStop after;
    if (faultsAtStop >= 0 && faultsAtEnd >= faultsAtStop)
        after.faults = faultsAtEnd - faultsAtStop;
    after.rises = seen.size();
    after.progressTotal = progress.load();
    after.progressed = after.progressTotal - atStop;
    return after;
}

} // namespace

// A stop from another thread ends the search of the file at the walk's next
// look at the flag, whatever the query does with the file: the byte search,
// the index build and regular expressions over lines of a file opened without
// its index, and every kind of evaluation over an indexed one. The result is
// empty and flagged incomplete; meanwhile the progress rises in steps.
TEST_F(StopInAHugeFile, AStopFromAnotherThreadEndsAnyQueryQuickly)
{
    // 6 GiB opened without its index; the evaluation of an indexed file goes
    // by its paragraphs, so a smaller file with shorter ones does there (its
    // index would take long to build under a sanitizer).
    const QString file = hugeFile(QStringLiteral("huge.bin"), 6, 32);
    const QString indexedFile = hugeFile(QStringLiteral("indexed.bin"), 1, 8);
    if (file.isEmpty() || indexedFile.isEmpty())
        GTEST_SKIP() << "no sparse files here";
    struct Query
    {
        const char *text;
        XContentFilter::Scope scope;
        bool regex;
        bool indexed; // evaluation only
    };
    const Query queries[] = {
        {"nowhere", XContentFilter::Paragraph, false, false},          // the byte search
        {"needle", XContentFilter::Paragraph, false, false},           // the index build
        {"[0-9]{4}-[0-9]{2}", XContentFilter::Paragraph, true, false}, // lines straight from the bytes
        {"needle", XContentFilter::Paragraph, false, true},            // the paragraphs with hits
        {"needle ~zz", XContentFilter::Sentence, false, true},         // every paragraph and sentence
        {"alpha & needle{2}", XContentFilter::File, false, true},      // the file as one unit
        {"ne+dle", XContentFilter::Paragraph, true, true},             // an indexed file's paragraphs
        {"ne+dle", XContentFilter::Sentence, true, true},              // and its sentences
    };
    qel::XLineReaderDA indexed;
    ASSERT_TRUE(indexed.openFile(indexedFile, 65536, true));
    for (const Query &q : queries) {
        SCOPED_TRACE(testing::Message() << q.text << (q.indexed ? " indexed" : ""));
        XContentFilter filter = query(QString::fromLatin1(q.text), q.scope, q.regex);
        ASSERT_TRUE(filter.isValid());
        qel::XLineReaderDA lazy;
        ASSERT_TRUE(lazy.openFile(file, 65536, false));
        qel::XLineReaderDA &reader = q.indexed ? indexed : lazy;
        const std::int64_t size = std::int64_t(reader.getMemorySize());
        // The indexed file's pages stay mapped from the walks before; let
        // go of them (they stay in the page cache) so that this walk faults
        // them in again, as a fresh mapping does.
        if (q.indexed)
            ASSERT_EQ(::madvise(const_cast<char *>(reader.getMemory()), std::size_t(size), MADV_DONTNEED), 0);
        qel::find::XRamLayer layer;
        const AfterStop after = stopWhileSearching(filter, reader, layer);
        EXPECT_EQ(after.rises, 3u) << "the progress rises while the file is searched";
        EXPECT_LT(after.progressTotal, size);
        // The walks look at the flag every few MiB of the file and count
        // what they walked into the progress: from the stop on it rises by
        // one stretch or two (an indexed file's unit of 8 MiB at most), while
        // a search that ran on would count what is left of the GiBs.
        EXPECT_LE(after.progressed, std::int64_t(64) << 20) << "searched on after the stop";
        // A search that ran on without counting touched the rest of the
        // file's mapping: thousands of page faults for the GiB left (a fault
        // maps at most 64 KiB of it). One that stopped walked a stretch or
        // two of a few MiB: a few hundred at most.
        EXPECT_GE(after.faults, 0) << "the searching thread's faults (/proc/self/task/<tid>/stat) are not known";
        EXPECT_LT(after.faults, 4096) << "read on after the stop";
        EXPECT_FALSE(layer.isValid());
        EXPECT_TRUE(layer.partial);
    }
}
