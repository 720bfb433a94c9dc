/*
 * Gives a file a memory view. mapReadOnly and mapReadWrite only open the file; the first mem()
 * call maps the whole file and caches the pointer and its length. Until unMap, length() reports
 * that cached length, and unMap both unmaps and closes the file, so the order is open, then mem(),
 * then unMap or destruction. createByteArray copies the mapping under SigbusGuard, so a file
 * shortened while mapped yields an error-marked array.
 */
#include "qel/XFileMapper.h"

#include "qel/Logger.h"
#include "qel/SigbusGuard.h"
#include "qel/XByteArray.h"

#include <QFileInfo>

#include <cstring>
#include <limits>

#include <sys/stat.h>

namespace qel {

XFileMapper::XFileMapper()
{
    if (isDebug())
        logDebug("XFileMapper::XFileMapper");
}

// The parent argument is not used.
XFileMapper::XFileMapper(const QFileInfo &info, QObject *) : m_file(info.absoluteFilePath())
{
    if (isDebug())
        logDebug("XFileMapper::XFileMapper, fi:'$'", info);
}

XFileMapper::XFileMapper(const QString &name, QObject *) : m_file(name)
{
    if (isDebug())
        logDebug("XFileMapper::XFileMapper, sFilename:'$'", name);
}

XFileMapper::~XFileMapper()
{
    if (isDebug())
        logDebug("XFileMapper::~XFileMapper");
    if (m_map)
        unMap();
}

bool XFileMapper::open(QIODevice::OpenMode mode, const char *alreadyMapped)
{
    if (m_map) {
        logError(alreadyMapped);
        return false;
    }
    // Only regular files map: a FIFO would block the open, a device or a
    // folder has no length to map.
    struct stat st;
    const QByteArray encoded = QFile::encodeName(m_file.fileName());
    // Only a successful stat can refuse; when stat fails, the open call decides.
    if (::stat(encoded.constData(), &st) == 0 && !S_ISREG(st.st_mode))
        return false;
    return m_file.open(mode);
}

bool XFileMapper::mapReadOnly()
{
    return open(QIODevice::ReadOnly, "XFileMapper::mapReadOnly, already mapped !");
}

bool XFileMapper::mapReadWrite()
{
    return open(QIODevice::ReadWrite, "XFileMapper::mapReadWrite, already mapped !");
}

// The mapping is made lazily on first use and reused on later calls; an empty file or a failed map
// gives null.
char *XFileMapper::mapNow() const
{
    if (isDebug())
        logDebug("XFileMapper::mem");
    if (!m_file.isOpen()) {
        logError("XFileMapper::mem, forgot to call 'mapReadOnly' ?");
        return nullptr;
    }
    if (m_map)
        return reinterpret_cast<char *>(m_map);
    const qint64 size = m_file.size();
    if (size <= 0)
        return nullptr;
    m_map = m_file.map(0, size);
    // The length is cached only with a valid mapping, so lastChar and createByteArray never work
    // from a stale size.
    m_mappedLength = m_map ? std::uint64_t(size) : 0;
    return reinterpret_cast<char *>(m_map);
}

const char *XFileMapper::mem() const { return mapNow(); }

char *XFileMapper::mem() { return mapNow(); }

std::uint64_t XFileMapper::length() const
{
    // While mapped the mapping's length holds, whatever the file does meanwhile.
    if (m_map)
        return m_mappedLength;
    const qint64 size = m_file.size();
    return size > 0 ? std::uint64_t(size) : 0;
}

const char *XFileMapper::lastChar() const
{
    if (!m_map) {
        logError("XFileMapper::lastChar, pMap == nullptr");
        return nullptr;
    }
    if (m_mappedLength == 0) {
        logError("XFileMapper::lastChar, size() == 0");
        return nullptr;
    }
    // Points at the last mapped byte, e.g. offset 99 of a 100-byte mapping.
    return reinterpret_cast<const char *>(m_map) + m_mappedLength - 1;
}

bool XFileMapper::unMap()
{
    if (!m_map) {
        logError("XFileMapper::mapReadyOnly, was NOT mapped !");
        return false;
    }
    if (isDebug())
        logDebug("XFileMapper::mapReadyOnly, unMap !");
    // The file is also closed, so mapping again needs mapReadOnly or mapReadWrite first.
    m_file.unmap(m_map);
    m_map = nullptr;
    m_mappedLength = 0;
    m_file.close();
    return true;
}

bool XFileMapper::resize(std::uint64_t newSize)
{
    if (newSize > std::uint64_t(std::numeric_limits<qint64>::max()))
        return false;
    // Resizes the file, not the mapping; while mapped, length() keeps reporting the mapped length.
    return m_file.resize(qint64(newSize));
}

namespace {

struct CopyJob
{
    char *to;
    const char *from;
    std::uint64_t count;
};

} // namespace

XByteArray XFileMapper::createByteArray() const
{
    if (!m_map) {
        logError("XFileMapper::createByteArray, NOT mapped - call");
        return XByteArray();
    }
    if (m_mappedLength > std::uint64_t(std::numeric_limits<int>::max())) {
        logError("XFileMapper::createByteArray, $ bytes do not fit a byte array", m_mappedLength);
        XByteArray refused;
        refused.setQelError(QEL_ERROR_NUMBER_TOO_BIG);
        return refused;
    }
    // The target is allocated and zeroed before the guarded copy, so a fault leaves no partly
    // filled result in use.
    XByteArray copy(int(m_mappedLength), '\0');
    CopyJob job{copy.data(), reinterpret_cast<const char *>(m_map), m_mappedLength};
    const bool ok = SigbusGuard::run([](void *ctx) {
        auto *j = static_cast<CopyJob *>(ctx);
        std::memcpy(j->to, j->from, j->count);
    }, &job);
    if (!ok) {
        logError("XFileMapper::createByteArray, '$' shrank while mapped", m_file.fileName());
        XByteArray failed;
        failed.setQelError(QEL_ERROR_TRUNCATE);
        return failed;
    }
    return copy;
}

} // namespace qel
