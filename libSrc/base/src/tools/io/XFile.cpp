/*
 * Wraps one text stream opened by name. Only MODE_WRITE_TEXT opens it, in the constructor, and the
 * object owns it until close, destruction or a move hands it on. Each write checks the stream,
 * writes and then flushes, so success reflects fflush and the error flag. Random lines and
 * temporary file names come from a MersenneTwister built anew on each call.
 */
#include "qel/XFile.h"

#include "qel/Logger.h"
#include "qel/MersenneTwister.h"
#include "qel/XError.h"

#include <QFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace qel {

namespace {
// randString's buffer: names and lines up to 65535 letters.
constexpr std::uint64_t RAND_BUFFER = 65536;
// Fresh letters for names that exist already; clock-seeded generators of two
// quick calls may start alike.
constexpr int TMP_ATTEMPTS = 16;
} // namespace

XFile::XFile(const QString &name, MODE mode) : fileName(name), mode(mode)
{
    // "we" truncates or creates the file. Other modes, or an fopen failure, leave fp null, and
    // writes then log and return false.
    if (mode == MODE_WRITE_TEXT)
        fp = std::fopen(QFile::encodeName(name).constData(), "we");
}

XFile::~XFile() { close(); }

// The source is left without a stream, so its destructor closes nothing.
XFile::XFile(XFile &&other) noexcept
    : fp(std::exchange(other.fp, nullptr)), fileName(std::move(other.fileName)), mode(other.mode)
{
}

XFile &XFile::operator=(XFile &&other) noexcept
{
    if (this != &other) {
        // The stream held before is closed before the other one is taken over.
        close();
        fp = std::exchange(other.fp, nullptr);
        fileName = std::move(other.fileName);
        mode = other.mode;
    }
    return *this;
}

void XFile::close()
{
    // fp is cleared, so repeat calls and the destructor do nothing more.
    if (fp) {
        std::fclose(fp);
        fp = nullptr;
    }
}

bool XFile::checkStream(const char *where) const
{
    if (fp)
        return true;
    logError("XFile::$, fp == NULL, file '$'", where, fileName);
    return false;
}

bool XFile::write(const QString &text, bool lineEnd)
{
    if (!checkStream("write"))
        return false;
    // Encodes as UTF-8, whereas FileWriter writes Latin-1.
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), fp);
    if (lineEnd)
        std::fputc('\n', fp);
    return std::fflush(fp) == 0 && !std::ferror(fp);
}

bool XFile::write_cstring(const char *pData)
{
    if (!pData)
        nullPointerHandling(__FILE__, __LINE__, "pData == NULL");
    if (!checkStream("write_cstring"))
        return false;
    std::fputs(pData, fp);
    return std::fflush(fp) == 0 && !std::ferror(fp);
}

bool XFile::write_random_line(std::uint32_t length, std::uint32_t count, bool numbered)
{
    if (!checkStream("write_random_line"))
        return false;
    MersenneTwister twister(true, RAND_BUFFER);
    for (std::uint32_t i = 1; i <= count; ++i) {
        if (numbered)
            std::fprintf(fp, "%06u_", i);
        std::fputs(twister.randString(length), fp);
        std::fputc('\n', fp);
    }
    return std::fflush(fp) == 0 && !std::ferror(fp);
}

QString XFile::createTmpFileName(std::uint32_t count, bool textEnding)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation);
    MersenneTwister twister(true, RAND_BUFFER);
    int error = 0;
    for (int attempt = 0; attempt < TMP_ATTEMPTS; ++attempt) {
        QString path = folder + QLatin1Char('/') + QString::fromLatin1(twister.randString(count));
        if (textEnding)
            path += QStringLiteral(".txt");
        // O_CREAT with O_EXCL fails with EEXIST when the name exists. A returned name is therefore
        // an empty file this call created with mode 0600, and it stays on disk for the caller.
        const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        error = errno;
        // Only a name clash retries with new letters; any other error ends the search and the
        // empty string is returned.
        if (error != EEXIST)
            break;
    }
    logError("XFile::createTmpFileName, cannot create a file in '$': $", folder,
             QString::fromLocal8Bit(std::strerror(error)));
    return QString();
}

} // namespace qel
