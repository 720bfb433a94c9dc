#pragma once

#include "qel/BaseExport.h"
#include "qel/SigbusGuard.h"
#include "qel/XUTF8_Detector.h"

#include <QString>

#include <cstdint>
#include <vector>

class QFileInfo;

namespace qel {

class AbstractMemory;
class XLineReaderDA;

// Reads a byte block line by line from front to back; each line comes as a
// NUL-terminated copy of at most maxLineLength - 1 bytes (longer lines come in
// pieces). The block is not owned and must outlive the reader. Reads of the
// block are guarded: when another process truncates a mapped file under us,
// the reader stops (faulted()) instead of the process dying.
class BASE_EXPORT XLineReader
{
public:
    // all_lines_from_file flags
    enum : unsigned { SKIP_COMMENT_LINES = 1, SKIP_EMPTY_LINES = 2 };

    XLineReader() = default;
    XLineReader(AbstractMemory *mem, std::uint64_t maxLength);
    virtual ~XLineReader();
    XLineReader(const XLineReader &) = delete;
    XLineReader &operator=(const XLineReader &) = delete;

    // Takes the block and the maximum line length (the terminating NUL
    // included) and rewinds. A null block is fatal; a length below 2 (or
    // above 2^32 - 1) or a block that yields no memory is refused (false).
    // An empty block is accepted: it has no lines.
    bool setMemory(AbstractMemory *mem, std::uint64_t maxLength);
    // Sets the longest line handed out; the read position stays.
    bool setMaxLineLength(std::uint64_t n);
    std::uint64_t maxLineLength() const { return m_maxLineLength; }

    // The next line, valid until the next call; null at the end.
    char *nextLine();
    const char *nextLine() const;

    void seekHome();
    std::uint64_t posMemory() const { return std::uint64_t(pCurrent - pMem); }
    const char *getMemory() const { return memory ? pMem : nullptr; }
    std::uint64_t length() const { return memory ? std::uint64_t(pEnd - pMem) : 0; }
    const char *getMemoryLastPosition() const { return pEnd; }

    // A block of more than one byte is set.
    bool isValid() const { return memory != nullptr && length() > 1; }
    bool isValidPos(std::uint64_t pos) const { return memory != nullptr && pos < length(); }
    // True once a read of the block hit a truncated mapping.
    bool faulted() const { return m_faulted; }

    // The UTF-8 text of the bytes [posStart, posEnd); an end past the block is
    // clamped to it (logged). Without a block: fatal.
    QString midString(std::uint64_t posStart, std::uint64_t posEnd) const;
    // Statistics of the first min(n, length) bytes.
    XUTF8_Detector detect_UTF8(std::uint64_t n) const;

    // The lines of a whole text file, each at most maxLength - 1 bytes, decoded
    // as UTF-8; flags drop comment lines ("#" first) and empty lines. A file
    // that cannot be read or is empty gives an empty list.
    static std::vector<QString> all_lines_from_file(const QFileInfo &file, unsigned flags, std::uint64_t maxLength);
    static std::vector<QString> all_lines_from_file(const QString &fileName, unsigned flags, std::uint64_t maxLength);

private:
    friend class XLineReaderDA;
    const char *readLine() const;
    char *lineBuffer() const;
    // Runs a read of the block: under the fault guard when the block is a
    // mapped file, directly for memory the process owns.
    template <typename F>
    bool readBlock(F &&read) const;

    // Made by the first line read: a reader used only for its block (a
    // search reads units straight from it) never needs one.
    mutable char *pLine = nullptr;
    mutable std::uint64_t m_lineCapacity = 0;
    const char *pMem = nullptr;
    mutable const char *pCurrent = nullptr;
    const char *pEnd = nullptr;
    AbstractMemory *memory = nullptr;
    std::uint64_t m_maxLineLength = 0;
    mutable bool m_faulted = false;
    bool m_mapped = false; // the block is a mapped file
};

template <typename F>
bool XLineReader::readBlock(F &&read) const
{
    if (!m_mapped) {
        read();
        return true;
    }
    return SigbusGuard::run(read);
}

} // namespace qel
