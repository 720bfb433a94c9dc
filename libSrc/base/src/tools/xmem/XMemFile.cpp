/*
 * Extends the XMem byte block with an XMimeType that follows its content. Loading a whole file
 * sets the type from the file extension and records the file name as URL. Each call here that
 * replaces or empties the bytes (setString, set_raw_data, clear) resets the type. Copy and move
 * keep block and type together, and the text helpers decode the bytes as UTF-8 within the int
 * length that QString takes.
 */
#include "qel/XMemFile.h"

#include "qel/FileTools.h"
#include "qel/Logger.h"

#include <QFile>
#include <QFileInfo>

#include <limits>

namespace qel {

XMemFile::XMemFile(std::uint64_t size, int fill) : XMem(size, fill) {}

XMemFile::XMemFile(const char *pStr) : XMem(pStr) {}

XMemFile::XMemFile(const QString &text) : XMem(text) {}

XMemFile::XMemFile(const std::string &text) : XMem(text) {}

XMemFile::XMemFile(const QByteArray &bytes) : XMem(bytes) {}

// The base part is copied by _assign, while the type is copied in the initializer list.
XMemFile::XMemFile(const XMemFile &other) : XMem(), m_mimeType(other.m_mimeType) { _assign(other); }

// A move still draws a number (the base's default constructor), then takes the source's.
XMemFile::XMemFile(XMemFile &&other) noexcept : XMem(), m_mimeType(other.m_mimeType)
{
    // XMem::operator= works only on the base part, so m_mimeType, copied above before the move, is
    // left intact.
    XMem::operator=(std::move(other));
}

XMemFile::~XMemFile() = default;

XMemFile &XMemFile::operator=(const XMemFile &other)
{
    if (this != &other) {
        _assign(other);
        m_mimeType = other.m_mimeType;
    }
    return *this;
}

XMemFile &XMemFile::operator=(XMemFile &&other) noexcept
{
    XMem::operator=(std::move(other));
    // The base move does not touch the derived members, so the source's type can still be read
    // here.
    m_mimeType = other.m_mimeType;
    return *this;
}

bool XMemFile::setString(const char *pString)
{
    const bool ok = XMem::setString(pString);
    // The new bytes no longer belong to the loaded file, so its type is dropped.
    m_mimeType.clear();
    return ok;
}

void XMemFile::set_raw_data(const void *pMem, std::uint64_t sz)
{
    XMem::set_raw_data(pMem, sz);
    m_mimeType.clear();
}

void XMemFile::clear()
{
    XMem::clear();
    m_mimeType.clear();
}

bool XMemFile::loadFromFile(const QString &name, std::uint64_t partSize)
{
    // Only a whole-file load (partSize 0) sets the type and URL; a partial read keeps whatever
    // type was there before.
    if (partSize == 0) {
        m_mimeType = XMimeType::fromFileExtension(qel::getFileExtension(name, true));
        m_mimeType.setURL(name);
    }
    return readQtFile(name, partSize, false, "XFileMem::loadFromFile, cannot open file '$' for reading");
}

QString XMemFile::asString() const
{
    // QString::fromUtf8 takes an int length, so a block above INT_MAX bytes, such as 3 GB, gives
    // an empty string and a log entry.
    if (size() > std::uint64_t(std::numeric_limits<int>::max())) {
        logError("XMemFile::asString, $ bytes do not fit a text", size());
        return QString();
    }
    return size() ? QString::fromUtf8(mem(), int(size())) : QString();
}

QString XMemFile::fromFile(const QString &name)
{
    XMemFile file;
    if (!file.loadFromFileAsString(name)) {
        logError("XMemFile::load, cannot load <<<$>>>, return empty QString", name);
        return QString();
    }
    // Decodes all but the last byte, capped at INT_MAX; with 10 bytes loaded, 9 are decoded.
    const std::uint64_t n =
        std::min<std::uint64_t>(file.size() - 1, std::uint64_t(std::numeric_limits<int>::max()));
    return QString::fromUtf8(file.mem(), int(n));
}

QString XMemFile::fromFile(const QFileInfo &info) { return fromFile(info.absoluteFilePath()); }

} // namespace qel
