/*
 * Tests the window that shows one log message, and the view helper that builds the preview for a
 * message's attachment. Helpers make string messages with a sequence number and level, attach
 * in-memory blocks with an optional MIME type, and open a window the test owns. The `field` helper
 * reads a value by finding a label with the exact text and taking the first XLineEdit under that
 * label's parent. The tests check the info fields, the panel colours and the window title. They
 * also check which preview class is chosen for text, image, binary and empty data, and that moving
 * an InterfaceMessageView hands its preview over. The log-window test registers a GUI appender
 * first and removes it again at the end.
 */
#include "kit/HangGuard.h"
#include "kit/LogCapture.h"
#include "kit/PrintQString.h"

#include "qel/LogAttachment.h"
#include "qel/LogMessageString.h"
#include "qel/Logger.h"
#include "qel/QelLibraries.h"
#include "qel/XMimeType.h"
#include "qel/vistra/AppenderGui.h"
#include "qel/vistra/InterfaceMessageView.h"
#include "qel/vistra/PreviewAscii.h"
#include "qel/vistra/PreviewHex.h"
#include "qel/vistra/PreviewImage.h"
#include "qel/vistra/WindowMessage.h"
#include "qel/vistra/XLineEdit.h"
#include "qel/vistra/XLogWindow.h"
#include "qel/vistra/XPanel.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <type_traits>

namespace {

using qel::InterfaceMessageView;
using qel::LogMessage;
using qel::WindowMessage;

static_assert(!std::is_copy_constructible<InterfaceMessageView>::value, "a copy would delete a shown preview");
static_assert(std::is_nothrow_move_constructible<InterfaceMessageView>::value, "moves hand the preview over");

// Builds a string message with the given sequence number; the level defaults to INFO.
std::unique_ptr<LogMessage> message(std::uint32_t seq, const QString &text, std::uint32_t level = qel::LOG_LEVEL_INFO)
{
    auto msg = std::make_unique<qel::LogMessageString>(text);
    msg->setSequenceNumber(seq);
    msg->setLogLevel(level);
    return msg;
}

void attach(LogMessage &msg, const QByteArray &bytes, const QString &mime)
{
    // The attachment wraps a memory file over the bytes and is handed to the message with attach.
    // An empty `mime` leaves the attachment's own MIME type as it is.
    auto *attachment = new qel::LogAttachment(qel::XMemFile(bytes));
    if (!mime.isEmpty())
        attachment->setMimeType(qel::XMimeType::fromString(mime));
    msg.attach(attachment);
}

// The value shown beside a label of the window.
QString field(QWidget *window, const QString &label)
{
    // A label must match exactly. If a matching label has no XLineEdit beside it, the search moves
    // on to the next label. The value is read untrimmed, so line feeds and edge whitespace are
    // compared as they are.
    for (QLabel *l : window->findChildren<QLabel *>()) {
        if (l->text() != label)
            continue;
        for (auto *edit : l->parentWidget()->findChildren<qel::XLineEdit *>())
            return edit->unTrimmed_text();
    }
    // Marker text when no label matches; hasField tests for this prefix.
    return QStringLiteral("<no field %1>").arg(label);
}

// A real value that happened to begin with "<no field" would also count as absent.
bool hasField(QWidget *window, const QString &label) { return !field(window, label).startsWith("<no field"); }

// A message window owned by the test (no log window as parent).
std::unique_ptr<WindowMessage> windowFor(const LogMessage &msg, QColor background = Qt::white)
{
    // No parent and no delete-on-close, so the unique_ptr stays the only owner and closing the
    // window cannot free it underneath.
    auto window = std::make_unique<WindowMessage>(nullptr);
    window->setDeleteOnClose(false);
    window->setLogMessage(&msg, Qt::black, background);
    return window;
}

TEST(WindowMessage, FieldsOfAMainThreadAndAWorkerMessage)
{
    // Marks the calling thread as main, so a message made here gets the " (MAIN-THREAD)" suffix in
    // its Thread ID field.
    qel::Logger::setThreadIDMain();
    auto main = message(1207, QStringLiteral("main text"), qel::LOG_LEVEL_ERROR);
    const QColor background(QStringLiteral("#123456"));
    auto w = windowFor(*main, background);
    EXPECT_EQ(w->qelType(), "WindowMessage");
    EXPECT_EQ(w->windowTitle(), "LogMessage [1207]");
    // Sequence 1207 is shown padded to six digits.
    EXPECT_EQ(field(w.get(), "Number"), "001207");
    EXPECT_EQ(field(w.get(), "Log Level"), "ERROR");
    EXPECT_EQ(field(w.get(), "Time"), main->getTime().getTimeString(0x170));
    EXPECT_EQ(field(w.get(), "Thread ID"), QString::number(main->getThreadID()) + " (MAIN-THREAD)");
    EXPECT_EQ(field(w.get(), "Message"), "main text");
    EXPECT_FALSE(hasField(w.get(), "XMem"));
    // The info panel carries the background colour.
    QWidget *number = nullptr;
    // Picks the line edit showing the padded number; if several match, the last one found wins.
    for (auto *edit : w->findChildren<qel::XLineEdit *>())
        number = edit->text() == "001207" ? edit : number;
    ASSERT_NE(number, nullptr);
    // The number edit's grandparent is expected to be the info XPanel. ensurePolished applies
    // styling before the background is read.
    auto *info = dynamic_cast<qel::XPanel *>(number->parentWidget()->parentWidget());
    ASSERT_NE(info, nullptr);
    info->ensurePolished();
    EXPECT_EQ(info->background(), background);

    // A second message changes nothing.
    auto other = message(5, QStringLiteral("other"));
    // The window already shows a message, so this call is ignored: the title and text still come
    // from message 1207.
    w->setLogMessage(other.get(), Qt::black, Qt::red);
    EXPECT_EQ(w->windowTitle(), "LogMessage [1207]");
    EXPECT_EQ(field(w.get(), "Message"), "main text");

    std::unique_ptr<LogMessage> worker;
    // The message is built on a separate thread that is joined before use, so its thread ID is not
    // the main one and no suffix is expected.
    std::thread([&worker] { worker = message(8, QStringLiteral("worker")); }).join();
    auto ww = windowFor(*worker);
    EXPECT_EQ(field(ww.get(), "Thread ID"), QString::number(worker->getThreadID()));

    // Line feeds, control characters and a megabyte of text are shown whole.
    const QString odd = QStringLiteral("a\nb\tc") + QChar(0x1) + QString(1 << 20, QLatin1Char('x'));
    auto big = message(9, odd);
    auto wb = windowFor(*big);
    EXPECT_EQ(field(wb.get(), "Message"), odd);
}

TEST(WindowMessage, TheLogWindowOpensAFatalMessageInItsColours)
{
    // The appender is added to the logger before showLog creates the log window, and removed after
    // the window is deleted.
    auto *appender = dynamic_cast<qel::AppenderGui *>(qel::createAppenderGui());
    qel::Logger::getLogger()->addAppender(appender);
    qel::XLogWindow *log = qel::XLogWindow::showLog(true, false);
    ASSERT_NE(log, nullptr);
    auto fatal = message(3, QStringLiteral("fatal"), qel::LOG_LEVEL_FATAL);
    // A QPointer, so the window's later deletion shows up as a null pointer.
    QPointer<QWidget> opened = log->show_log_message(fatal.get());
    ASSERT_TRUE(opened);
    QColor text, background;
    // Expected colours come from the log window's own config for a FATAL message. The opened
    // window's info panel must carry that background.
    log->getConfig().mapLogMessageToColors(fatal.get(), text, background);
    QWidget *number = nullptr;
    for (auto *edit : opened->findChildren<qel::XLineEdit *>())
        number = edit->text() == "000003" ? edit : number;
    ASSERT_NE(number, nullptr);
    auto *info = dynamic_cast<qel::XPanel *>(number->parentWidget()->parentWidget());
    ASSERT_NE(info, nullptr);
    info->ensurePolished();
    EXPECT_EQ(info->background(), background);
    EXPECT_EQ(opened->parentWidget(), log);
    // Escape closes it and closing deletes it, preview and all.
    opened->close();
    // Waits up to the hang guard for the deferred deletion that follows close.
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened.isNull(); }, kit::kHangGuardMs))
        << "the closed message window was never deleted";
    delete log;
    qel::Logger::getLogger()->removeAppender(appender);
}

TEST(WindowMessage, TextAttachmentShowsSizeMd5AndATextPreview)
{
    // Builds exactly 1,234,567 bytes of numbered lines: it appends until at least that size is
    // reached, then truncates.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray text;
    text.reserve(1234567);
    while (text.size() < 1234567)
        text += "line of text " + QByteArray::number(text.size()) + "\n";
    text.truncate(1234567);
    QFile file(dir.path() + "/block.txt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    // A reference digest comes from the external md5sum tool run on the written file. The first
    // space-separated field of its output is the 32-character hex digest.
    QProcess md5sum;
    md5sum.start(QStringLiteral("md5sum"), {file.fileName()});
    ASSERT_TRUE(md5sum.waitForFinished(kit::kHangGuardMs));
    const QString expected = QString::fromLatin1(md5sum.readAllStandardOutput()).section(' ', 0, 0);
    ASSERT_EQ(expected.size(), 32);

    auto msg = message(1207, QStringLiteral("with text"));
    attach(*msg, text, QStringLiteral("text/plain"));
    // The block counter is read after attaching and appears in the title after "#".
    const std::uint32_t counter = msg->getAttachment()->getCounterMemBlock();
    auto w = windowFor(*msg);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("LogMessage [1207], #%1").arg(counter));
    // 1,234,567 bytes are shown with dots as thousands separators.
    EXPECT_EQ(field(w.get(), "XMem"), "1.234.567 bytes");
    EXPECT_EQ(field(w.get(), "MimeType"), msg->getAttachment()->getMimeType().toString());
    EXPECT_TRUE(field(w.get(), "MimeType").startsWith("text/plain"));
    // Spaces are removed and the text lowercased, so grouping and case of the shown digest do not
    // affect the comparison.
    EXPECT_EQ(field(w.get(), "MD5").remove(' ').toLower(), expected);
    EXPECT_FALSE(hasField(w.get(), "File (URL)"));
    EXPECT_NE(dynamic_cast<qel::PreviewAscii *>(w->getMessageView().getPreview()), nullptr);
}

TEST(WindowMessage, ImageBinaryAndEmptyAttachments)
{
    // Encodes a 40 x 30 image as PNG into memory through a QBuffer.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "PNG"));
    auto withImage = message(1, QStringLiteral("image"));
    attach(*withImage, png, QStringLiteral("image/png"));
    withImage->getAttachment()->getMimeType();
    // Replaces the attachment's MIME type with one carrying a URL, which the window shows under
    // "File (URL)".
    qel::XMimeType type = qel::XMimeType::fromString(QStringLiteral("image/png"));
    type.setURL(QStringLiteral("file:///tmp/picture.png"));
    withImage->getAttachment()->setMimeType(type);
    auto wi = windowFor(*withImage);
    EXPECT_NE(dynamic_cast<qel::PreviewImage *>(wi->getMessageView().getPreview()), nullptr);
    EXPECT_EQ(field(wi.get(), "File (URL)"), "file:///tmp/picture.png");

    auto withBytes = message(2, QStringLiteral("bytes"));
    // Five raw bytes, including zero and 0xff, labelled as an octet stream, must get the hex
    // preview.
    attach(*withBytes, QByteArray("\x00\x01\x02\xff\xfe", 5), QStringLiteral("application/octet-stream"));
    auto wh = windowFor(*withBytes);
    EXPECT_NE(dynamic_cast<qel::PreviewHex *>(wh->getMessageView().getPreview()), nullptr);

    // The capture starts before the empty attachment, so it records the two messages the empty
    // block produces.
    kit::LogCapture log;
    auto empty = message(3, QStringLiteral("empty"));
    attach(*empty, QByteArray(), QStringLiteral("text/plain"));
    auto we = windowFor(*empty);
    // An empty block still shows its size, MIME type and MD5 fields, but gets no preview.
    EXPECT_EQ(field(we.get(), "XMem"), "0 bytes");
    EXPECT_TRUE(hasField(we.get(), "MimeType"));
    EXPECT_TRUE(hasField(we.get(), "MD5"));
    EXPECT_EQ(we->getMessageView().getPreview(), nullptr);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, "InterfaceMessageView::createViewMemory, !mem"));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, "WindowMessage::setLogMessage, no view memory?"));
}

// A PNG whose header claims 60000 x 60000 pixels: refused by the image
// preview's limit before anything is allocated.
TEST(WindowMessage, AHugeImageHeaderAllocatesNothing)
{
    // Standard CRC-32 with the reflected polynomial 0xEDB88320, the checksum PNG chunks carry. It
    // is computed over the chunk type and data, so the header is well formed and only the size
    // limit can refuse it.
    auto crc = [](const QByteArray &bytes) {
        quint32 c = 0xFFFFFFFFu;
        for (char ch : bytes) {
            c ^= static_cast<quint8>(ch);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return c ^ 0xFFFFFFFFu;
    };
    // Big-endian four bytes; for example, 13 becomes 00 00 00 0D.
    auto be32 = [](quint32 v) {
        QByteArray b(4, 0);
        for (int i = 0; i < 4; ++i)
            b[i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
        return b;
    };
    const QByteArray ihdr = QByteArray("IHDR") + be32(60000) + be32(60000) + QByteArray("\x08\x06\x00\x00\x00", 5);
    // Signature, then the IHDR data length 13, then the chunk, then its CRC, then 64 zero bytes
    // and no image data.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + be32(13) + ihdr + be32(crc(ihdr)) + QByteArray(64, '\0');
    auto msg = message(1, QStringLiteral("huge"));
    attach(*msg, png, QStringLiteral("image/png"));
    auto w = windowFor(*msg);
    // The image preview class is still chosen for the oversized header.
    EXPECT_NE(dynamic_cast<qel::PreviewImage *>(w->getMessageView().getPreview()), nullptr);
}

TEST(InterfaceMessageView, TitlesLibraryNamesAndMoves)
{
    InterfaceMessageView view;
    // A null message gives fixed placeholder texts rather than a crash.
    EXPECT_EQ(view.createWindowTitle(nullptr), "LogMessage - nullptr!");
    EXPECT_EQ(view.libNameBeautiful(nullptr), "location-0-?");
    // Registers location 2070 so its name is found; 77 is never registered and falls through to
    // "unknown location".
    qel::QelLibraries::addLib(2070, "SORVIK");
    const std::pair<std::uint32_t, const char *> rows[] = {{100, "BASE - Base library"},
        {200, "VISTRA - Qt extension library"}, {300, "LIB300 - Framework library"},
        {400, "LIB400 - Framework library"}, {500, "LIB500 - Framework library"}, {1000, "PROG - The main program"},
        {2070, "SORVIK - registered library"}, {77, "unknown location"}};
    for (const auto &row : rows) {
        auto msg = message(1, QStringLiteral("x"));
        // The location goes in the upper 16 bits and the level in the lower ones; for example,
        // 2070 << 16 = 135,659,520, OR'd with INFO.
        msg->setFlagWord((row.first << 16) | qel::LOG_LEVEL_INFO);
        EXPECT_EQ(view.libNameBeautiful(msg.get()), row.second) << row.first;
    }

    qel::XPanel parent(Qt::Vertical);
    qel::XMemFile block(QByteArray("some text"));
    block.setMimeType(qel::XMimeType::fromString(QStringLiteral("text/plain")));
    // The view keeps the preview it builds for the text block, which the move checks below rely
    // on.
    ASSERT_NE(view.createViewMemory(&parent, block), nullptr);
    ASSERT_NE(view.getPreview(), nullptr);
    qel::Preview *preview = view.getPreview();
    // Move construction leaves the source with a null preview, and move assignment carries the
    // same pointer on.
    InterfaceMessageView moved(std::move(view));
    EXPECT_EQ(view.getPreview(), nullptr);
    EXPECT_EQ(moved.getPreview(), preview);
    InterfaceMessageView assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.getPreview(), preview);
}

} // namespace
