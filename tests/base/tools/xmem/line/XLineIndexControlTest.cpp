#include "kit/BigFile.h"
#include "kit/BytesRead.h"
#include "kit/KernelCounter.h"
#include "kit/LogCapture.h"
#include "kit/TempDir.h"

#include "qel/XByteArray.h"
#include "qel/XLineIndexControl.h"
#include "qel/XLineReaderDA.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using qel::XLineIndexControl;
using qel::XLineReaderDA;

class XLineIndexControlTest : public kit::TempDirTest
{
};

// The byte count only grows while the index is built and ends at the size;
// the index equals one built without a control. Lines of all lengths, some
// longer than the line-feed search window.
TEST_F(XLineIndexControlTest, ProgressGrowsToTheSizeAndTheIndexIsUnchanged)
{
    QByteArray text;
    for (int i = 0; text.size() < (20 << 20); ++i)
        text += QByteArray(i % 97, 'a' + char(i % 26)) + (i % 5 == 0 ? "\r\n" : "\n");
    text += QByteArray(9 << 20, 'z'); // a last line of 9 MiB without a line feed
    const QString file = writeFile("text.txt", text);

    XLineIndexControl control;
    std::atomic<bool> done{false};
    std::vector<std::uint64_t> seen;
    std::thread watcher([&] {
        while (!done.load())
            seen.push_back(control.bytesIndexed.load());
    });
    XLineReaderDA withControl;
    const bool opened = withControl.openFile(file, 65536, true, &control);
    done.store(true);
    watcher.join();
    ASSERT_TRUE(opened);
    EXPECT_EQ(control.bytesIndexed.load(), std::uint64_t(text.size()));
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));

    XLineReaderDA plain;
    ASSERT_TRUE(plain.openFile(file, 65536, true));
    ASSERT_EQ(withControl.countLines(), plain.countLines());
    for (std::uint64_t i = 0; i < plain.countLines(); ++i) {
        const qel::XLineInfo &a = withControl.lineInfoAt(i);
        const qel::XLineInfo &b = plain.lineInfoAt(i);
        ASSERT_TRUE(a.posMemory == b.posMemory && a.len == b.len && a.lenConsumed == b.lenConsumed
                    && a.lineNr == b.lineNr && a.wrapPart == b.wrapPart && a.lineFeed == b.lineFeed)
            << i;
    }
    // re_load reports through the control the same way.
    XLineIndexControl again;
    EXPECT_TRUE(withControl.re_load(1000, &again));
    EXPECT_EQ(again.bytesIndexed.load(), std::uint64_t(text.size()));
}

// A cancel from another thread ends the build of a large file (a sparse one
// without a line feed, the slowest to search) at once: false, no index, no
// file, a DEBUG line. "At once" is held by the bytes indexed after the flag;
// the builder thread's reads and page faults catch a build that stops
// counting but runs on through the 16 GiB (no clock: a loaded machine may not
// schedule the builder for a good while).
TEST_F(XLineIndexControlTest, CancelFromAnotherThreadStopsTheBuild)
{
    kit::LogCapture log;
    const QString file = path("sparse.bin");
    const std::int64_t size = std::int64_t(16) << 30;
    ASSERT_TRUE(kit::makeSparseFile(file, size, {{size - 6, QByteArray("tail\n")}}));

    const bool readsCounted = kit::KernelCounter::presentOrSkip(kit::KernelCounter::ThreadIo);
    XLineIndexControl control;
    XLineReaderDA reader;
    bool result = true;
    std::int64_t builderRead = -1;
    std::int64_t builderFaults = -1;
    std::thread builder([&] {
        const std::int64_t readBefore = kit::threadReadBytes();
        const std::int64_t faultsBefore = kit::threadPageFaults();
        result = reader.openFile(file, 65536, true, &control);
        builderRead = kit::threadReadBytes() - readBefore;
        builderFaults = kit::threadPageFaults() - faultsBefore;
    });
    while (control.bytesIndexed.load() < (std::uint64_t(64) << 20))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    control.cancel.store(true);
    // Read after the flag is set: a thread that loses the processor
    // between a read before it and the store sees the build run on.
    const std::uint64_t reached = control.bytesIndexed.load();
    builder.join();
    // The build noticed the flag at its next check.
    EXPECT_LE(control.bytesIndexed.load() - reached, 2 * XLineIndexControl::INTERVAL);
    // A build that went on to the end read the whole file, through read
    // calls or a mapping (one fault at least every 64 KiB); one that stopped,
    // what it indexed and a little more. Half of the file tells them apart.
    if (readsCounted)
        EXPECT_LT(builderRead, size / 2) << "read on to the file's end";
    EXPECT_LT(builderFaults, (size / 2) >> 16) << "read on to the file's end";
    EXPECT_FALSE(result);
    EXPECT_LT(control.bytesIndexed.load(), std::uint64_t(size));
    EXPECT_EQ(reader.countLines(), 0u);
    EXPECT_FALSE(reader.isOpen());
    log.sync();
    EXPECT_EQ(log.count("XLineReaderDA::createLineInfos, cancelled after"), 1);
    EXPECT_TRUE(log.texts(qel::LOG_LEVEL_ERROR).isEmpty());
    QFile::remove(file);
}

// A cancel set before a rebuild of a block leaves no index; a later rebuild
// without the flag restores it.
TEST_F(XLineIndexControlTest, CancelledRebuildOfABlock)
{
    qel::XByteArray bytes(QByteArray("one\ntwo\n").repeated(1 << 17));
    XLineReaderDA reader;
    ASSERT_TRUE(reader.setMemory(&bytes, 100));
    XLineIndexControl control;
    control.cancel.store(true);
    EXPECT_FALSE(reader.re_load(100, &control));
    EXPECT_EQ(reader.countLines(), 0u);
    EXPECT_FALSE(reader.isIndexed());
    EXPECT_TRUE(reader.re_load(100));
    EXPECT_EQ(reader.countLines(), std::uint64_t(1) << 18);
}

} // namespace
