/*
 * Shared support for the fuzz targets. A message handler drops every Qt message except fatal ones,
 * which are printed before aborting. A per-process temporary folder is made on first use. The
 * input buffer is viewed without copying, and a failure report names the broken check and aborts.
 */
#include "kit/FuzzKit.h"

#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace fuzzkit {

namespace {

// The handler returns without printing anything for debug, info, warning and critical messages.
void silentHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    // Fatal messages still end the run, with their text.
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "qFatal: %s\n", qPrintable(message));
        std::abort();
    }
}

} // namespace

void init()
{
    qInstallMessageHandler(silentHandler);
}

const QString &tempFolder()
{
    // These statics are set up once, on the first call, and the folder goes away when the
    // QTemporaryDir is destroyed at exit. Validity is checked again on every call, so a failed
    // creation aborts each caller.
    static QTemporaryDir dir;
    static const QString path = dir.path();
    if (!dir.isValid()) {
        std::fprintf(stderr, "fuzzkit: cannot create a temporary folder\n");
        std::abort();
    }
    return path;
}

QByteArray bytes(const std::uint8_t *data, std::size_t size)
{
    // The size is narrowed to int, and the array points into the fuzzer's buffer instead of owning
    // a copy.
    return QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
}

void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "\nFUZZ CHECK FAILED: %s\n%s\n", what, qPrintable(detail));
    std::fflush(stderr);
    std::abort();
}

} // namespace fuzzkit
