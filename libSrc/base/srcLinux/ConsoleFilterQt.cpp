/*
 * A Qt message handler that prints each message to stderr unless the message contains one of the
 * filter strings. The filters and the shared message buffer are static and guarded by one mutex,
 * so setFilters can run while messages arrive. install registers the handler and returns the
 * previous one.
 */
#include "qel/ConsoleFilterQt.h"

#include <cstdio>
#include <cstring>

namespace qel {

char ConsoleFilterQt::messageBuffer[ConsoleFilterQt::MAX_MSG];
QStringList ConsoleFilterQt::listFilter;
QList<QByteArray> ConsoleFilterQt::listPointer;
bool ConsoleFilterQt::flagIni = false;
std::mutex ConsoleFilterQt::s_mutex;

void ConsoleFilterQt::setFilters(const QStringList &filters)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    listFilter = filters;
    listPointer.clear();
    for (const QString &filter : filters) {
        // An empty filter would drop every message.
        if (!filter.isEmpty())
            listPointer.append(filter.toUtf8());
    }
    flagIni = true;
}

QtMessageHandler ConsoleFilterQt::install() { return qInstallMessageHandler(&ConsoleFilterQt::daMessageOut); }

void ConsoleFilterQt::daMessageOut(QtMsgType, const QMessageLogContext &, const QString &text)
{
    std::lock_guard<std::mutex> lock(s_mutex);
    // UTF-8, so that messages outside Latin-1 reach the terminal readable.
    const QByteArray bytes = text.toUtf8();
    // A message longer than MAX_MSG - 1 bytes is cut, and the filters are matched only against the
    // cut text.
    const int n = qMin(bytes.size(), MAX_MSG - 1);
    std::memcpy(messageBuffer, bytes.constData(), std::size_t(n));
    messageBuffer[n] = '\0';
    for (const QByteArray &filter : qAsConst(listPointer)) {
        if (std::strstr(messageBuffer, filter.constData()))
            return;
    }
    std::fprintf(stderr, "%s\n", messageBuffer);
}

} // namespace qel
