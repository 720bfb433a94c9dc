#pragma once

#include "qel/vistra/VistraExport.h"

#include <QColor>
#include <QString>

#include <cstdint>

class QTextStream;

namespace qel {

class LogMessage;
class XNode;

// The log window's look: colours per level slot (normal or dark set by the
// style in force), the time format of the row prefix, row metrics and the
// list's font. A plain value record; only the font, metrics and time format
// are stored in the configuration, the colours never.
class VISTRA_EXPORT Config_XLogWindow
{
public:
    enum LevelSlot {
        SLOT_FATAL = 0,
        SLOT_ERROR = 1,
        SLOT_INFO = 2,
        SLOT_DEBUG = 3,
        SLOT_WARNING = 4,
        SLOT_COMMAND = 5,
        SLOT_REQUEST = 6,
        SLOT_RESPONSE = 7,
        SLOT_TEST = 8,
        SLOT_STATE = 9,
        SLOT_DESTRUCT = 10,
        SLOT_EVENT = 11,
        SLOT_COUNT = 12
    };
    static constexpr int TIME_FORMAT_SIZE = 256;

    Config_XLogWindow();

    // From the "LogWindow" node; its children "RendererLine" and "FormatTime"
    // are created when missing. Values out of range keep their defaults.
    static Config_XLogWindow fromXNode(XNode *nLogWindow);
    void toXNode(XNode *nLogWin) const;

    // A null message gives black on white.
    void mapLogMessageToColors(const LogMessage *msg, QColor &text, QColor &background) const;
    void setup_colors_normal();
    void setup_colors_dark();

    // Takes a pattern of 1 to 254 bytes (UTF-8); false and no change otherwise.
    bool setTimeFormat(const QString &pattern);

    QColor colorsForeground[SLOT_COUNT];
    QColor colorsBackground[SLOT_COUNT];
    QColor colorThreadPen;
    QColor colorThreadMark;
    QColor colorSpare;
    QColor colorSelection;
    QColor colorMouseOverText;
    QColor colorMouseOverBackground;
    QColor colorListPen;
    QColor colorListBackground;
    char timeFormat[TIME_FORMAT_SIZE];
    std::int32_t afterComma = 2;
    int textOffset = 14;
    int lineHeight = 18;
    QString fontFamily = QStringLiteral("Courier new");
    int fontHeight = 11;
};

// "[000042] [INFO#] [14:03:07] [000000] ": sequence number, level tag, time
// with the strftime pattern and fraction (QelTime::FORMAT_SECOND), thread id
// (0 on the main thread), each in brackets and followed by one blank.
VISTRA_EXPORT void writeLogLinePrefix(QTextStream &out, const LogMessage *msg, const char *pattern, int formatSecond);

} // namespace qel
