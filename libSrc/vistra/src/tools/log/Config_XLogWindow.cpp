/*
 * Holds the log window's display settings: a font, line metrics, a time pattern with a
 * fractional-second digit count, and a text and background colour per message kind. The
 * constructor picks a light or dark palette from the current style. fromXNode and toXNode read and
 * write the settings under RendererLine and FormatTime child nodes. mapLogMessageToColors and
 * writeLogLinePrefix turn a single message into its row colours and its text prefix.
 */
#include "qel/vistra/Config_XLogWindow.h"

#include "qel/LogMessage.h"
#include "qel/NumberTexts.h"
#include "qel/XError.h"
#include "qel/XNode.h"
#include "qel/vistra/XTools.h"

#include <QTextStream>

#include <cstring>

namespace qel {

namespace {

const char kDefaultTimeFormat[] = "%H:%M:%S";
const QColor kDark(QStringLiteral("#2d3339"));

} // namespace

Config_XLogWindow::Config_XLogWindow()
{
    // sizeof counts the terminating zero, so timeFormat starts as a complete C string.
    std::memcpy(timeFormat, kDefaultTimeFormat, sizeof(kDefaultTimeFormat));
    if (XTools::isQelStyleDark())
        setup_colors_dark();
    else
        setup_colors_normal();
}

void Config_XLogWindow::setup_colors_normal()
{
    const QColor white(Qt::white);
    const QColor pink(QStringLiteral("#FFCCE5"));
    const QColor cyan(QStringLiteral("#66ffff"));
    // One entry per slot in slot order; every slot first gets black text, then fatal is switched
    // to yellow.
    const QColor background[SLOT_COUNT] = {Qt::red, Qt::red, QColor(Qt::green).lighter(150), white, Qt::yellow,
        QColor(QStringLiteral("#ffaa00")), pink, pink, white, cyan, cyan, QColor(QStringLiteral("#CCFFFF"))};
    for (int i = 0; i < SLOT_COUNT; ++i) {
        colorsForeground[i] = Qt::black;
        colorsBackground[i] = background[i];
    }
    colorsForeground[SLOT_FATAL] = Qt::yellow;
    colorThreadPen = Qt::black;
    colorThreadMark = QColor(QStringLiteral("#006600"));
    colorSpare = Qt::white;
    colorSelection = Qt::darkBlue;
    colorMouseOverText = Qt::black;
    colorMouseOverBackground = Qt::lightGray;
    colorListBackground = Qt::white;
}

void Config_XLogWindow::setup_colors_dark()
{
    const QColor darkRed = QColor(Qt::red).darker(200);
    // In the dark palette every slot starts with white text; afterwards fatal becomes yellow and
    // command becomes black.
    const QColor background[SLOT_COUNT] = {darkRed, darkRed, kDark, kDark, kDark, QColor(QStringLiteral("#ffaa00")),
        Qt::darkGreen, Qt::darkGreen, kDark, kDark, kDark, QColor(QStringLiteral("#003366"))};
    for (int i = 0; i < SLOT_COUNT; ++i) {
        colorsForeground[i] = Qt::white;
        colorsBackground[i] = background[i];
    }
    colorsForeground[SLOT_FATAL] = Qt::yellow;
    colorsForeground[SLOT_COMMAND] = Qt::black;
    colorThreadPen = Qt::white;
    colorThreadMark = QColor(QStringLiteral("#404040"));
    colorSpare = Qt::black;
    colorSelection = QColor(QStringLiteral("#3399FF"));
    colorMouseOverText = Qt::yellow;
    colorMouseOverBackground = Qt::darkRed;
    colorListBackground = kDark;
}

bool Config_XLogWindow::setTimeFormat(const QString &pattern)
{
    const QByteArray bytes = pattern.toUtf8();
    // Length is measured in UTF-8 bytes, not characters. An empty pattern, or one longer than
    // TIME_FORMAT_SIZE - 2 bytes, is refused and the old pattern is kept.
    if (bytes.isEmpty() || bytes.size() > TIME_FORMAT_SIZE - 2)
        return false;
    std::memcpy(timeFormat, bytes.constData(), static_cast<std::size_t>(bytes.size()));
    // memcpy copies no terminator, so it is written here; otherwise a shorter new pattern would
    // run into the old one's tail.
    timeFormat[bytes.size()] = '\0';
    return true;
}

Config_XLogWindow Config_XLogWindow::fromXNode(XNode *nLogWindow)
{
    if (!nLogWindow)
        nullPointerHandling(__FILE__, __LINE__, "nLogWindow == NULL");
    // Starts from the constructor's defaults, so any value rejected below leaves the default in
    // place.
    Config_XLogWindow config;
    XNode *nLine = nLogWindow->getCreateNode(QStringLiteral("RendererLine"));
    config.fontFamily = nLine->getString(QStringLiteral("fontFamily"));
    config.textOffset = nLine->getInt(QStringLiteral("textOffset"), 14);
    // Row height and font size divide and scale: a value below 1 would stop
    // the list from painting, so it keeps the default.
    const int fontHeight = nLine->getInt(QStringLiteral("fontHeight"), 11);
    config.fontHeight = fontHeight > 0 ? fontHeight : 11;
    const int lineHeight = nLine->getInt(QStringLiteral("lineHeight"), 18);
    config.lineHeight = lineHeight > 0 ? lineHeight : 18;

    XNode *nTime = nLogWindow->getCreateNode(QStringLiteral("FormatTime"));
    // The result is ignored: an empty or too long pattern keeps "%H:%M:%S".
    config.setTimeFormat(nTime->getString(QStringLiteral("format")));
    // Only 0, 1 or 2 digits after the comma are accepted; 3 or more keep the current value.
    const std::uint32_t afterComma = nTime->getUInt(QStringLiteral("afterComma"), 0);
    if (afterComma <= 2)
        config.afterComma = static_cast<std::int32_t>(afterComma);
    return config;
}

void Config_XLogWindow::toXNode(XNode *nLogWin) const
{
    if (!nLogWin)
        nullPointerHandling(__FILE__, __LINE__, "nLogWin == NULL");
    XNode *nLine = nLogWin->getCreateNode(QStringLiteral("RendererLine"));
    nLine->setString(QStringLiteral("fontFamily"), fontFamily);
    nLine->setInt(QStringLiteral("textOffset"), textOffset);
    nLine->setInt(QStringLiteral("fontHeight"), fontHeight);
    nLine->setInt(QStringLiteral("lineHeight"), lineHeight);
    XNode *nTime = nLogWin->getCreateNode(QStringLiteral("FormatTime"));
    // The pattern is written back as UTF-8 text, the same form setTimeFormat reads.
    nTime->setString(QStringLiteral("format"), QString::fromUtf8(timeFormat));
    nTime->setInt(QStringLiteral("afterComma"), afterComma);
}

void Config_XLogWindow::mapLogMessageToColors(const LogMessage *msg, QColor &text, QColor &background) const
{
    // A null message, or one that matches no kind, gets opaque black on white.
    text = QColor(0, 0, 0, 255);
    background = QColor(255, 255, 255, 255);
    if (!msg)
        return;
    int slot = -1;
    if (msg->isFatal())
        slot = SLOT_FATAL;
    // The first that holds wins, over FATAL too.
    if (msg->isDebug())
        slot = SLOT_DEBUG;
    else if (msg->isError())
        slot = SLOT_ERROR;
    else if (msg->isWarning())
        slot = SLOT_WARNING;
    else if (msg->isInfo())
        slot = SLOT_INFO;
    else if (msg->isRequest())
        slot = SLOT_REQUEST;
    else if (msg->isResponse())
        slot = SLOT_RESPONSE;
    else if (msg->isTest())
        slot = SLOT_TEST;
    else if (msg->isCommand())
        slot = SLOT_COMMAND;
    else if (msg->isState())
        slot = SLOT_STATE;
    else if (msg->isDestruct())
        slot = SLOT_DESTRUCT;
    else if (msg->isEvent())
        slot = SLOT_EVENT;
    // slot stays -1 only when no kind test matched, which leaves the black-on-white default.
    if (slot < 0)
        return;
    text = colorsForeground[slot];
    background = colorsBackground[slot];
}

// Writes four bracketed fields, each followed by a space: sequence number, level name, formatted
// time and thread id. The sequence number and thread id are padded by formatFillZero to width 6.
void writeLogLinePrefix(QTextStream &out, const LogMessage *msg, const char *pattern, int formatSecond)
{
    if (!msg)
        nullPointerHandling(__FILE__, __LINE__, "msg == NULL");
    out << '[' << formatFillZero(6, msg->getSequenceNumber()) << "] ";
    out << '[' << logLevelToString(msg->getLogLevel()) << "] ";
    out << '[' << msg->getTime().getTheTimeString(pattern, formatSecond) << "] ";
    // Main-thread messages show 0 in the thread field instead of their id.
    out << '[' << formatFillZero(6, msg->isMainThread() ? 0 : msg->getThreadID()) << "] ";
}

} // namespace qel
