// Files that cannot be read to the end, or are no regular files at all, are
// never reported as matches or as clean misses, and never hold the search.

#include "SearchTestUtil.h"

#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/TempDir.h"

#include "qel/XDirInfo.h"

#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using qel::find::XContentFilter;
using namespace searchtest;

namespace {

class UnreadableFiles : public kit::TempDirTest
{
};

TEST_F(UnreadableFiles, FileTruncatedWhileMappedGivesAFaultedEmptyLayer)
{
    // Larger than what is read whole, so the reader maps it.
    const QByteArray text = QByteArray("a line with a needle in it\n").repeated((9 << 20) / 27 + 1);
    const QString file = writeFile("big.log", text);

    struct Case
    {
        const char *query;
        XContentFilter::Scope scope;
        bool regex;
    };
    const Case cases[] = {
        {"needle", XContentFilter::Paragraph, false}, {"needle", XContentFilter::Sentence, false},
        {"needle", XContentFilter::File, false},      {"needle ~zzz", XContentFilter::Paragraph, false},
        {"needle{i}", XContentFilter::File, false},   {"ne+dle", XContentFilter::Paragraph, true},
    };
    std::vector<std::unique_ptr<qel::XLineReaderDA>> readers;
    for (std::size_t i = 0; i < sizeof(cases) / sizeof(cases[0]); ++i) {
        readers.push_back(open(file));
        ASSERT_TRUE(readers.back()->isOpen());
        ASSERT_GT(readers.back()->countLines(), 1000u);
    }
    // Another process cuts the file after the indexes were built: the first
    // pages still read, the rest of each mapping faults.
    ASSERT_EQ(::truncate(QFile::encodeName(file).constData(), 64 * 1024), 0);
    for (std::size_t i = 0; i < readers.size(); ++i) {
        const Case &c = cases[i];
        kit::LogCapture log;
        const qel::find::XRamLayer layer = run(query(c.query, c.scope, c.regex), *readers[i]);
        EXPECT_FALSE(layer.isValid()) << c.query << " " << int(c.scope);
        EXPECT_TRUE(layer.faulted) << c.query << " " << int(c.scope);
        EXPECT_FALSE(layer.isComplete());
        EXPECT_EQ(log.count("became unreadable while it was searched"), 1) << c.query << " " << int(c.scope);
    }
}

// Runs openFile on another thread; a call that blocks fails the test after a
// few seconds instead of hanging it (a writer then releases the open).
bool openRefusedAtOnce(const QString &file, const QString &what)
{
    auto task = std::async(std::launch::async, [file] {
        qel::XLineReaderDA reader;
        return reader.openFile(file, 65536, true);
    });
    if (task.wait_for(std::chrono::milliseconds(kit::kHangGuardMs)) != std::future_status::ready) {
        ADD_FAILURE() << what.toStdString() << ": openFile blocked";
        const int w = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_NONBLOCK);
        task.wait();
        if (w >= 0)
            ::close(w);
        return false;
    }
    return !task.get();
}

TEST_F(UnreadableFiles, FifosDevicesAndSocketsAreRefusedWithoutWaiting)
{
    kit::LogCapture log;
    const QString fifo = path("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_TRUE(openRefusedAtOnce(fifo, "fifo"));
    EXPECT_TRUE(log.hasText("XLineReaderDA::openFile, <" + fifo + "> is not a regular file, not read"));

    EXPECT_TRUE(openRefusedAtOnce("/dev/null", "character device"));
    EXPECT_TRUE(log.hasText("XLineReaderDA::openFile, </dev/null> is not a regular file, not read"));

    const QString socketPath = path("sock");
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(s, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray native = QFile::encodeName(socketPath);
    ASSERT_LT(native.size(), int(sizeof(address.sun_path)));
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr *>(&address), sizeof(address)), 0);
    EXPECT_TRUE(openRefusedAtOnce(socketPath, "socket"));
    ::close(s);
}

TEST_F(UnreadableFiles, ListedFileThatBecameAFifoIsRefused)
{
    const QString file = writeFile("tree/a.txt", "needle\n");
    writeFile("tree/b.txt", "needle\n");
    qel::XDirInfo scanner;
    scanner.scan_dir(path("tree"));
    ASSERT_EQ(scanner.arFile.size(), 2u);
    // The listing (and the cache) keep the path; the file is replaced.
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);

    int matches = 0;
    int refused = 0;
    for (const QFileInfo &info : scanner.arFile) {
        if (info.absoluteFilePath() == file) {
            refused += openRefusedAtOnce(file, "fifo in the listing") ? 1 : 0;
            continue;
        }
        auto reader = open(info.absoluteFilePath());
        matches += run(query("needle", XContentFilter::Paragraph), *reader).isValid() ? 1 : 0;
    }
    EXPECT_EQ(refused, 1);
    EXPECT_EQ(matches, 1); // the search goes on
}

} // namespace
