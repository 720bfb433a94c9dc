#pragma once

#include "qel/AbstractMemory.h"
#include "qel/BaseExport.h"

#include <QFile>
#include <QString>

#include <cstdint>

class QFileInfo;
class QObject;

namespace qel {

// A whole file mapped into memory. Opening and mapping are two steps:
// mapReadOnly/mapReadWrite only open the file, the first mem() maps it, and
// the mapping lives until unMap() or destruction. An empty file maps to no
// memory: callers check mem() for null. While mapped, length() is the mapped
// length even if the file changes underneath; reads of the mapping in long
// loops belong inside a SigbusGuard, since another process may truncate it.
// Special files (FIFOs, devices, folders) are never opened.
class BASE_EXPORT XFileMapper : public AbstractMemory
{
public:
    XFileMapper();
    // The parent is accepted for callers that pass one; the mapper's
    // lifetime stays with its owner.
    XFileMapper(const QFileInfo &info, QObject *parent);
    XFileMapper(const QString &name, QObject *parent);
    ~XFileMapper() override;

    XFileMapper(const XFileMapper &) = delete;
    XFileMapper &operator=(const XFileMapper &) = delete;

    bool mapReadOnly();
    bool mapReadWrite();
    bool unMap();
    // Resizes the open file; call before the first mem() so the mapping covers it.
    bool resize(std::uint64_t newSize);

    using AbstractMemory::mem;
    const char *mem() const override;
    char *mem() override;
    std::uint64_t length() const override;
    XByteArray createByteArray() const override;
    const char *lastChar() const;

    QString fileName() const { return m_file.fileName(); }
    void setFileName(const QString &name) { m_file.setFileName(name); }
    bool isFileName(const QString &name) const { return m_file.fileName() == name; }
    bool isMapped() const { return m_map != nullptr; }

private:
    bool open(QIODevice::OpenMode mode, const char *what);
    char *mapNow() const;

    mutable QFile m_file;
    mutable uchar *m_map = nullptr;
    mutable std::uint64_t m_mappedLength = 0;
};

} // namespace qel
