#pragma once

#include "qel/BaseExport.h"
#include "qel/MD5.h"
#include "qel/XError.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <string>

class QBuffer;

namespace qel {

class XByteArray;

// The common interface of every byte block: contiguous bytes and their length,
// with fill, compare, copy-out, digest and dump built on those two. Failures
// are recorded in the block's error word (XError) and logged.
class BASE_EXPORT AbstractMemory : public XError
{
public:
    AbstractMemory() = default;
    AbstractMemory(const AbstractMemory &) = default;
    AbstractMemory &operator=(const AbstractMemory &) = default;
    ~AbstractMemory() override;

    virtual const char *mem() const = 0;
    virtual char *mem() = 0;
    virtual std::uint64_t length() const = 0;
    virtual XByteArray createByteArray() const = 0;

    // Copies into the existing bytes; never grows a fixed-size block.
    virtual bool setMem(const void *pMem, std::uint64_t sz);
    virtual bool setString(const char *pMem, bool withTerminator);
    virtual bool setQString(const QString &text);
    virtual void fill(char c);
    virtual void fillPattern(const QString &pattern);
    virtual int charAt(std::uint32_t position);
    virtual MD5 createMD5() const;
    virtual void show(unsigned indentation) const;
    virtual QString toString(std::uint64_t head, std::uint64_t tail, bool ascii, bool hex, bool md5) const;
    virtual std::string toStdString(std::uint64_t head, std::uint64_t tail, bool ascii, bool hex, bool md5) const;
    // A new array of length() bytes the caller frees with delete[]; null when empty.
    virtual const char *memCopy() const;
    virtual char *memCopy();
    virtual bool writeToQBuffer(QBuffer &buffer) const;

    bool isValid() const { return mem() != nullptr; }
    operator const char *() { return mem(); }
    bool hasSameContents(const AbstractMemory &other) const;

    QString toString_ASC_Hex_MD5(std::uint64_t head, std::uint64_t tail) const
    {
        return toString(head, tail, true, true, true);
    }
    QString toString_Hex_MD5(std::uint64_t head, std::uint64_t tail) const
    {
        return toString(head, tail, false, true, true);
    }
    QString toString_MD5() const { return toString(5, 5, false, false, true); }

    static bool isDebug() { return atomicFlagDebug.load(); }
    static void setDebug(bool on) { atomicFlagDebug.store(on); }

    static std::atomic<bool> atomicFlagDebug;

protected:
    // The dump of toString's last rule: byte count, then the chosen forms.
    static QString dumpBytes(const char *p, std::uint64_t len, std::uint64_t head, std::uint64_t tail, bool ascii,
                             bool hex, bool md5);
};

} // namespace qel
