/*
 * Checks the text prefix of a log line and the Config_XLogWindow record. The record is read from
 * and written to an XNode, and it maps a message's level to text and background colours.
 * configMessage builds a string message with a given sequence number, level and time. prefix
 * renders writeLogLinePrefix into a QString. The LogLinePrefix fixture forces UTC so the clock
 * fields are fixed, and marks the current thread as the main one.
 */
#include "qel/LogMessageString.h"
#include "qel/Logger.h"
#include "qel/XNode.h"
#include "qel/vistra/Config_XLogWindow.h"
#include "qel/vistra/KernelGUI.h"

#include <QTextStream>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <thread>

namespace {

using qel::Config_XLogWindow;
using qel::LogMessage;
using qel::XNode;

std::unique_ptr<LogMessage> configMessage(std::uint32_t seq, std::uint32_t level, std::uint64_t micros)
{
    auto msg = std::make_unique<qel::LogMessageString>(QStringLiteral("text"));
    msg->setSequenceNumber(seq);
    msg->setLogLevel(level);
    msg->setTime(qel::QelTime(micros));
    return msg;
}

// The stream buffers its output, so it must be flushed before the string holds the text.
QString prefix(const LogMessage &msg, const char *pattern, int fraction)
{
    QString text;
    QTextStream out(&text);
    qel::writeLogLinePrefix(out, &msg, pattern, fraction);
    out.flush();
    return text;
}

class LogLinePrefix : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // tzset makes the C time functions reread TZ after it changes.
        qputenv("TZ", "UTC");
        tzset();
        // Messages built on this thread then count as main-thread messages, whose thread column
        // reads 000000.
        qel::Logger::setThreadIDMain();
    }
    void TearDown() override
    {
        // Removes the forced zone and rereads it, so later tests see the normal local time.
        qunsetenv("TZ");
        tzset();
    }
};

// 14:03:07.123456 UTC on some day.
constexpr std::uint64_t kTime = (1700000000ull / 86400 * 86400 + 14 * 3600 + 3 * 60 + 7) * 1000000ull + 123456;

TEST_F(LogLinePrefix, ByteExact)
{
    const auto msg = configMessage(42, qel::LOG_LEVEL_INFO, kTime);
    // Fraction 0 prints whole seconds, 1 adds ",123" (milliseconds) and 2 adds ",123456"
    // (microseconds) from kTime.
    EXPECT_EQ(prefix(*msg, "%H:%M:%S", 0), "[000042] [INFO#] [14:03:07] [000000] ");
    EXPECT_EQ(prefix(*msg, "%H:%M:%S", 1), "[000042] [INFO#] [14:03:07,123] [000000] ");
    EXPECT_EQ(prefix(*msg, "%H:%M:%S", 2), "[000042] [INFO#] [14:03:07,123456] [000000] ");
    const auto big = configMessage(1234567, qel::LOG_LEVEL_WARNING, kTime);
    // Sequence numbers are padded to six digits; a seven-digit number such as 1234567 prints in
    // full.
    EXPECT_EQ(prefix(*big, "%M", 0), "[1234567] [WARN#] [03] [000000] ");

    // A worker's message carries its thread id, six digits at least.
    std::unique_ptr<LogMessage> worker;
    // Built on a worker thread, so the message carries that thread's id instead of the main-thread
    // mark.
    std::thread([&worker] { worker = configMessage(7, qel::LOG_LEVEL_ERROR, kTime); }).join();
    ASSERT_FALSE(worker->isMainThread());
    const QString id = QString::number(worker->getThreadID()).rightJustified(6, QLatin1Char('0'));
    EXPECT_EQ(prefix(*worker, "%S", 0), QStringLiteral("[000007] [ERROR] [07] [%1] ").arg(id));
}

TEST(Config_XLogWindow, DefaultsFromAnEmptyNodeCreateBothChildren)
{
    const std::unique_ptr<XNode> root(XNode::createRoot(QStringLiteral("LogWindow")));
    XNode &node = *root;
    // Reading an empty node gives the read defaults and adds empty RendererLine and FormatTime
    // children.
    const Config_XLogWindow config = Config_XLogWindow::fromXNode(&node);
    EXPECT_EQ(config.textOffset, 14);
    EXPECT_EQ(config.fontHeight, 11);
    EXPECT_EQ(config.lineHeight, 18);
    EXPECT_TRUE(config.fontFamily.isEmpty());
    EXPECT_STREQ(config.timeFormat, "%H:%M:%S");
    EXPECT_EQ(config.afterComma, 0);
    XNode *line = node.query(QStringLiteral("RendererLine"));
    XNode *time = node.query(QStringLiteral("FormatTime"));
    ASSERT_NE(line, nullptr);
    ASSERT_NE(time, nullptr);
    // The created children have no attributes and no children of their own.
    EXPECT_EQ(line->countAttributes() + time->countAttributes(), 0u);
    EXPECT_FALSE(line->hasChildren() || time->hasChildren());

    // A new record (not read) has the record's own defaults.
    const Config_XLogWindow fresh;
    // A default-constructed record differs from one read from an empty node: afterComma 2 instead
    // of 0, and "Courier new" instead of an empty family.
    EXPECT_EQ(fresh.afterComma, 2);
    EXPECT_EQ(fresh.fontFamily, "Courier new");
}

TEST(Config_XLogWindow, BadValuesKeepTheDefaults)
{
    struct Row
    {
        const char *name;
        const char *format;
        const char *afterComma;
        const char *lineHeight;
        const char *fontHeight;
        const char *wantFormat;
        int wantAfterComma, wantLineHeight, wantFontHeight;
    };
    // A 254-character format is kept and a 300-character one is rejected; the accepted limit lies
    // between the two.
    const std::string longFormat(300, 'x');
    const std::string edgeFormat(254, 'y');
    // Per row: "3" for afterComma reads as 2, and "x" reads as 0. Line heights "abc", "0" and "-1"
    // fall back to 18. Font heights "", "-4" and "12pt" fall back to 11.
    const Row rows[] = {
        {"good", "%H:%M", "1", "22", "9", "%H:%M", 1, 22, 9},
        {"300 characters", longFormat.c_str(), "3", "abc", "", "%H:%M:%S", 2, 18, 11},
        {"254 characters", edgeFormat.c_str(), "2", "0", "-4", edgeFormat.c_str(), 2, 18, 11},
        {"empty", "", "x", "-1", "12pt", "%H:%M:%S", 0, 18, 11},
    };
    for (const Row &row : rows) {
        const std::unique_ptr<XNode> root(XNode::createRoot(QStringLiteral("LogWindow")));
        XNode &node = *root;
        XNode *line = node.createNode(QStringLiteral("RendererLine"));
        line->setString(QStringLiteral("lineHeight"), QString::fromLatin1(row.lineHeight));
        line->setString(QStringLiteral("fontHeight"), QString::fromLatin1(row.fontHeight));
        line->setString(QStringLiteral("fontFamily"), QStringLiteral("DejaVu Sans Mono"));
        XNode *time = node.createNode(QStringLiteral("FormatTime"));
        time->setString(QStringLiteral("format"), QString::fromLatin1(row.format));
        time->setString(QStringLiteral("afterComma"), QString::fromLatin1(row.afterComma));
        const Config_XLogWindow config = Config_XLogWindow::fromXNode(&node);
        EXPECT_STREQ(config.timeFormat, row.wantFormat) << row.name;
        EXPECT_EQ(config.afterComma, row.wantAfterComma) << row.name;
        EXPECT_EQ(config.lineHeight, row.wantLineHeight) << row.name;
        EXPECT_EQ(config.fontHeight, row.wantFontHeight) << row.name;
        // The font family is read in every row, whatever happens to the other fields.
        EXPECT_EQ(config.fontFamily, "DejaVu Sans Mono") << row.name;
    }
}

TEST(Config_XLogWindow, WritesSixAttributesAndNoColours)
{
    Config_XLogWindow config;
    config.setTimeFormat(QStringLiteral("%T"));
    config.afterComma = 1;
    config.lineHeight = 21;
    const std::unique_ptr<XNode> root(XNode::createRoot(QStringLiteral("LogWindow")));
    XNode &node = *root;
    // Writes exactly two children holding six attributes. RendererLine gets fontFamily,
    // textOffset, fontHeight and lineHeight; FormatTime gets format and afterComma. No colours are
    // written.
    config.toXNode(&node);
    XNode *line = node.query(QStringLiteral("RendererLine"));
    XNode *time = node.query(QStringLiteral("FormatTime"));
    ASSERT_NE(line, nullptr);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(node.children().size(), 2u);
    EXPECT_EQ(line->getString(QStringLiteral("fontFamily")), "Courier new");
    EXPECT_EQ(line->getInt(QStringLiteral("textOffset"), 0), 14);
    EXPECT_EQ(line->getInt(QStringLiteral("fontHeight"), 0), 11);
    EXPECT_EQ(line->getInt(QStringLiteral("lineHeight"), 0), 21);
    EXPECT_EQ(time->getString(QStringLiteral("format")), "%T");
    EXPECT_EQ(time->getInt(QStringLiteral("afterComma"), 0), 1);
    EXPECT_EQ(line->countAttributes() + time->countAttributes(), 6u);

    // Reading the node back returns the written format, afterComma and line height.
    const Config_XLogWindow back = Config_XLogWindow::fromXNode(&node);
    EXPECT_STREQ(back.timeFormat, "%T");
    EXPECT_EQ(back.afterComma, 1);
    EXPECT_EQ(back.lineHeight, 21);
}

TEST(Config_XLogWindow, ColoursByLevel)
{
    Config_XLogWindow config;
    config.setup_colors_normal();
    Config_XLogWindow dark;
    dark.setup_colors_dark();
    const QColor d(QStringLiteral("#2d3339"));
    // In the dark map, fatal and error backgrounds are red darkened by a factor of 200.
    const QColor darkRed = QColor(Qt::red).darker(200);
    struct Row
    {
        const char *name;
        std::uint32_t level;
        QColor text, background, darkText, darkBackground;
    };
    const Row rows[] = {
        {"fatal", qel::LOG_LEVEL_FATAL, Qt::yellow, Qt::red, Qt::yellow, darkRed},
        {"fatal and debug: debug", qel::LOG_LEVEL_FATAL | qel::LOG_LEVEL_DEBUG, Qt::black, Qt::white, Qt::white, d},
        {"error", qel::LOG_LEVEL_ERROR, Qt::black, Qt::red, Qt::white, darkRed},
        {"error and warning: error", qel::LOG_LEVEL_ERROR | qel::LOG_LEVEL_WARNING, Qt::black, Qt::red, Qt::white,
            darkRed},
        {"info", qel::LOG_LEVEL_INFO, Qt::black, QColor(Qt::green).lighter(150), Qt::white, d},
        {"warning", qel::LOG_LEVEL_WARNING, Qt::black, Qt::yellow, Qt::white, d},
        {"command", qel::LOG_LEVEL_COMMAND, Qt::black, QColor(QStringLiteral("#ffaa00")), Qt::black,
            QColor(QStringLiteral("#ffaa00"))},
        {"request", qel::LOG_LEVEL_REQUEST, Qt::black, QColor(QStringLiteral("#FFCCE5")), Qt::white, Qt::darkGreen},
        {"state", qel::LOG_LEVEL_STATE, Qt::black, QColor(QStringLiteral("#66ffff")), Qt::white, d},
        {"event", qel::LOG_LEVEL_EVENT, Qt::black, QColor(QStringLiteral("#CCFFFF")), Qt::white,
            QColor(QStringLiteral("#003366"))},
        {"no level", 0, Qt::black, Qt::white, Qt::black, Qt::white},
    };
    for (const Row &row : rows) {
        auto msg = configMessage(1, 0, 0);
        msg->setFlagWord(row.level);
        QColor text, background;
        config.mapLogMessageToColors(msg.get(), text, background);
        EXPECT_EQ(text, row.text) << row.name;
        EXPECT_EQ(background, row.background) << row.name;
        dark.mapLogMessageToColors(msg.get(), text, background);
        EXPECT_EQ(text, row.darkText) << row.name;
        EXPECT_EQ(background, row.darkBackground) << row.name;
    }
    // Both colours start red, to show that a null message overwrites them with opaque black text
    // on white.
    QColor text(Qt::red), background(Qt::red);
    config.mapLogMessageToColors(nullptr, text, background);
    EXPECT_EQ(text, QColor(0, 0, 0, 255));
    EXPECT_EQ(background, QColor(255, 255, 255, 255));
}

} // namespace
