// A search that is told to stop ends within the file it reads: the byte
// search and the line index build of a file opened without its index look at
// the control between stretches of a few MiB.

#include "SearchTestUtil.h"

#include "kit/TempDir.h"
#include "qel/XLineIndexControl.h"

#include <gtest/gtest.h>

#include <atomic>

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

} // namespace
