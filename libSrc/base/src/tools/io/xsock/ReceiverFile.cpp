/*
 * Hands a file's bytes to a reader in chunks through the receiver interface. openFile opens the
 * file and records its length, and receive reads until that many bytes have been delivered.
 * closeReceiver, also run by openFile and the destructor, closes the stream.
 */
#include "qel/ReceiverFile.h"

#include "qel/FileTools.h"
#include "qel/Logger.h"

#include <QFile>

namespace qel {

ReceiverFile::~ReceiverFile()
{
    closeReceiver();
}

bool ReceiverFile::openFile(const QString &name)
{
    closeReceiver();
    delivered = 0;
    fileLength = getFileLength(name);
    fileName = name;
    stream = std::fopen(QFile::encodeName(name).constData(), "rb");
    if (stream == nullptr) {
        logError("ReceiverFile::open, problems open file '$'", name);
        return false;
    }
    return true;
}

int ReceiverFile::receive(char *buffer, int length, int)
{
    // -1 when nothing is open, the recorded length has been delivered, or no room was given; the
    // third argument is unused.
    if (stream == nullptr || delivered >= fileLength || length <= 0)
        return -1;
    const std::size_t r = std::fread(buffer, 1, std::size_t(length), stream);
    if (r > 0) {
        delivered += std::int64_t(r);
        return int(r);
    }
    // The file ended before its length (it shrank) or could not be read: no
    // pause, the caller hears of it at once.
    if (std::feof(stream))
        logDebug("ReceiverFile::receive, within file '$' EOF, close file now!", fileName);
    else
        logDebug("ReceiverFile::receive, , r:$, within file '$', errno:$, try to close file", int(r), fileName, errno);
    closeReceiver();
    // 0, unlike the -1 above, marks a read that found no byte; the stream is already closed by
    // then.
    return 0;
}

int ReceiverFile::closeReceiver()
{
    if (stream != nullptr) {
        std::fclose(stream);
        stream = nullptr;
    }
    return 0;
}

} // namespace qel
