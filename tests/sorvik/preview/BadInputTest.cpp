#include "PreviewFixture.h"

#include "kit/BigFile.h"
#include "kit/BytesRead.h"
#include "kit/ChildProcess.h"
#include "kit/KernelCounter.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"
#include "qel/LogMessage.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/XTextView.h"

#include <QElapsedTimer>
#include <QFile>

#include <gtest/gtest.h>

#include <utility>

#include <sys/stat.h>
#include <unistd.h>

using previewtest::ChooserTest;
using sorvik::ContextPreviews;

namespace {

class ChooserBadInput : public ChooserTest
{
protected:
    void SetUp() override
    {
        ChooserTest::SetUp();
        writeFile("start.xml", "<?xml version=\"1.0\"?><a/>\n");
        chooser->select_file(file("start.xml"));
        ASSERT_EQ(shownType(), "PreviewXml");
    }
};

TEST_F(ChooserBadInput, BinaryBytesNamedTxtOpenAsText)
{
    QByteArray bytes;
    for (int i = 0; i < 4096; ++i)
        bytes.append(char(i * 37));
    writeFile("binary.txt", bytes);
    chooser->select_file(file("binary.txt"));
    EXPECT_EQ(shownType(), "PreviewAscii");
}

TEST_F(ChooserBadInput, EntriesThatAreNoFilesToReadOpenNothing)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe")).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.txt")).constData(), 0600), 0);
    ASSERT_EQ(::symlink("loop", QFile::encodeName(path("loop")).constData()), 0);
    ASSERT_EQ(::symlink("loop.xml", QFile::encodeName(path("loop.xml")).constData()), 0);
    writeFile("vanished.txt", "soon gone\n");
    const QFileInfo listed = file("vanished.txt");
    ASSERT_TRUE(listed.exists());
    ASSERT_TRUE(QFile::remove(listed.absoluteFilePath()));

    // Each one a line in the log, nothing opened, no wait on the FIFOs (a
    // wait for a writer never ends: only it reaches the limit).
    for (const QString name : {"pipe", "pipe.txt", "loop", "loop.xml"}) {
        kit::LogCapture log;
        QElapsedTimer timer;
        timer.start();
        chooser->select_file(file(name));
        EXPECT_LT(timer.elapsed(), 60000) << name.toStdString();
        EXPECT_EQ(shownType(), "PreviewXml") << name.toStdString();
        EXPECT_EQ(ContextPreviews::currentPreview()->type(), "PreviewXml");
        EXPECT_EQ(log.texts(qel::LOG_LEVEL_ERROR | qel::LOG_LEVEL_WARNING).size(), 1) << name.toStdString();
        chooser->cycle_previews();
        EXPECT_EQ(shownType(), "PreviewXml") << name.toStdString();
    }
    kit::LogCapture log;
    chooser->select_file(listed);
    EXPECT_EQ(shownType(), "PreviewXml");
    EXPECT_TRUE(log.texts(qel::LOG_LEVEL_ERROR).filter("404").size() == 1) << log.texts().join('\n').toStdString();
}

TEST_F(ChooserBadInput, AHugeSparseFileIsShownAtOnce)
{
    const qint64 size = 2LL * 1024 * 1024 * 1024 + 17;
    if (!kit::makeSparseFile(path("huge.bin"), size, {{size - 5, "tail!"}})
        || !kit::makeSparseFile(path("huge.txt"), size, {{0, "text at the start\n"}}))
        GTEST_SKIP() << "no sparse files on this file system";
    const struct
    {
        const char *name;
        const char *shown;
    } rows[] = {{"huge.bin", "PreviewHex"}, {"huge.txt", "PreviewAscii"}};
    // Shown at once: the GUI thread reads a few windows of the file, through
    // read calls or a mapping, never the whole of it (a load in the
    // background may). A mapped read of the file on this thread would make
    // 32768 faults and more.
    constexpr std::int64_t readLimit = 64 << 20;
    constexpr std::int64_t faultLimit = 8192;
    const bool readsCounted = kit::KernelCounter::presentOrSkip(kit::KernelCounter::ThreadIo);
    for (const auto &row : rows) {
        const std::int64_t readBefore = kit::threadReadBytes();
        const std::int64_t faultsBefore = kit::threadPageFaults();
        chooser->select_file(file(QString::fromLatin1(row.name)));
        if (readsCounted)
            EXPECT_LT(kit::threadReadBytes() - readBefore, readLimit) << row.name;
        EXPECT_LT(kit::threadPageFaults() - faultsBefore, faultLimit) << row.name;
        EXPECT_EQ(shownType(), row.shown) << row.name;
    }
}

TEST_F(ChooserBadInput, AnUnreadableFileOpensNothingHarmful)
{
    writeFile("secret.txt", "not for everyone\n");
    writeFile("secret", "not for everyone\n");
    writeFile("secret.png", "not for everyone\n");
    for (const char *name : {"secret.txt", "secret", "secret.png"})
        ASSERT_EQ(::chmod(QFile::encodeName(path(QString::fromLatin1(name))).constData(), 0), 0);
    // The folder itself stays open to the user without rights.
    ASSERT_EQ(::chmod(QFile::encodeName(path()).constData(), 0755), 0);
    // Each is shown on the page of the preview its name chooses (the one
    // without extension is not known as text, so hex); the previews show
    // their empty state.
    const int result = kit::runWithoutRoot([this] {
        const std::pair<const char *, const char *> rows[] = {
            {"secret.txt", "PreviewAscii"}, {"secret", "PreviewHex"}, {"secret.png", "PreviewImage"}};
        int code = 10;
        for (const auto &row : rows) {
            const QByteArray local = QFile::encodeName(path(QString::fromLatin1(row.first)));
            if (::access(local.constData(), F_OK) != 0 || ::access(local.constData(), R_OK) == 0)
                return 1;
            chooser->select_file(file(QString::fromLatin1(row.first)));
            if (shownType() != QLatin1String(row.second) || ContextPreviews::currentPreview() == nullptr)
                return code;
            ++code;
            // The text preview says why it shows nothing.
            auto *text = dynamic_cast<qel::PreviewAscii *>(ContextPreviews::currentPreview());
            if (text && text->get_XTextView().loadFailure() != QLatin1String("secret.txt cannot be read:\nPermission denied"))
                return code;
            ++code;
        }
        return 0;
    });
    EXPECT_EQ(result, 0);
}

} // namespace
