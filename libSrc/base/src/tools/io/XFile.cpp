#include "qel/XFile.h"

#include "qel/Logger.h"
#include "qel/XError.h"

#include <QFile>

#include <utility>

namespace qel {

XFile::XFile(const QString &name, MODE mode) : fileName(name), mode(mode)
{
    if (mode == MODE_WRITE_TEXT)
        fp = std::fopen(QFile::encodeName(name).constData(), "we");
}

XFile::~XFile() { close(); }

XFile::XFile(XFile &&other) noexcept
    : fp(std::exchange(other.fp, nullptr)), fileName(std::move(other.fileName)), mode(other.mode)
{
}

XFile &XFile::operator=(XFile &&other) noexcept
{
    if (this != &other) {
        close();
        fp = std::exchange(other.fp, nullptr);
        fileName = std::move(other.fileName);
        mode = other.mode;
    }
    return *this;
}

void XFile::close()
{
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

} // namespace qel
