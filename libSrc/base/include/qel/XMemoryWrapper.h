#pragma once

#include "qel/AbstractMemory.h"
#include "qel/BaseExport.h"

#include <QIODevice>
#include <QString>

#include <atomic>
#include <cstdint>

namespace qel {

class XByteArray;
class XMem;

// A Qt device over a block of fixed size that the caller owns (an owned
// block, a byte array or raw memory): reads and writes in place and never
// grows the block. The block must outlive the wrapper and must not be resized
// while wrapped. A write that does not fit fails whole (-1), so a QDataStream
// over the wrapper sees the failure; a writer sizes the block first (see
// XNullDevice). mem() of a wrapper without a block is fatal.
class BASE_EXPORT XMemoryWrapper : public QIODevice, public AbstractMemory
{
public:
    XMemoryWrapper();
    XMemoryWrapper(XByteArray &bytes, QIODevice::OpenMode mode);
    XMemoryWrapper(XMem &block, QIODevice::OpenMode mode);
    XMemoryWrapper(void *p, std::uint64_t size, QIODevice::OpenMode mode);
    XMemoryWrapper(XMemoryWrapper &&other);
    XMemoryWrapper &operator=(XMemoryWrapper &&other);
    ~XMemoryWrapper() override;

    // Qt's open with the mode plus Unbuffered.
    bool open(QIODevice::OpenMode mode) override;
    qint64 pos() const override;
    qint64 size() const override;
    // Only positions inside the block (0 to size); others are refused.
    bool seek(qint64 position) override;
    bool atEnd() const override;
    bool reset() override;
    qint64 bytesAvailable() const override;

    // The remaining bytes as UTF-8, up to the first zero byte.
    QString readString();
    // The text's UTF-8 bytes, no terminator, no length.
    qint64 writeString(const QString &text);

    using AbstractMemory::mem;
    const char *mem() const override;
    char *mem() override;
    std::uint64_t length() const override { return std::uint64_t(m_size); }
    // A copy of the bytes written or read so far (start to position).
    XByteArray createByteArray() const override;
    void fill(char c) override;
    void fillPattern(const QString &pattern) override;
    // Digest of the bytes written or read so far.
    MD5 createMD5() const override;
    QString toString(std::uint64_t head, std::uint64_t tail, bool ascii, bool hex, bool md5) const override;
    using AbstractMemory::toString;

    bool hasBlock() const { return m_start != nullptr; }

    static bool isDebug() { return atomicFlagDebug.load(); }
    static void setDebug(bool on) { atomicFlagDebug.store(on); }
    static std::atomic<bool> atomicFlagDebug;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 count) override;
    qint64 restSize() const { return m_size - pos(); }

private:
    void openAtOnce(QIODevice::OpenMode mode);

    char *m_start = nullptr;
    char *m_current = nullptr;
    qint64 m_size = 0;
};

} // namespace qel
