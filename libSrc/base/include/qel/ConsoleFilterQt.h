#pragma once

#include "qel/BaseExport.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

namespace qel {

// A Qt message handler that drops messages containing any filter text and
// writes the others with a line feed to the standard error.
class BASE_EXPORT ConsoleFilterQt
{
public:
    ConsoleFilterQt() = delete;

    static const int MAX_MSG = 65536;

    // Replaces the filter texts (empty at load: every message is written).
    static void setFilters(const QStringList &filters);
    // Makes the filter Qt's message handler; the previous handler is returned.
    static QtMessageHandler install();

    static char messageBuffer[MAX_MSG];
    static QStringList listFilter;
    // The filter texts as the 8-bit texts the handler compares.
    static QList<QByteArray> listPointer;
    static bool flagIni;

private:
    static void daMessageOut(QtMsgType type, const QMessageLogContext &context, const QString &text);
    // Qt calls handlers from any thread; the buffer and the lists are shared.
    static std::mutex s_mutex;
};

} // namespace qel
