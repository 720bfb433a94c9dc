#pragma once

#include "qel/BaseExport.h"
#include "qel/XDirectLineAccess.h"
#include "qel/XFileMapper.h"
#include "qel/XMem.h"
#include "qel/XLineInfo.h"
#include "qel/XLineReader.h"
#include "qel/XUTF8_Detector.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

class QFileInfo;

namespace qel {

class AbstractMemory;
class FileReadBuffer;
class XLineIndexControl;

// Maps a text file read-only (or takes a block it does not own), cuts it once
// into an index of display lines and hands out any line by number. A line
// longer than the maximum is cut softly: after an ASCII delimiter, after a
// CJK punctuation mark, or before the first byte of a UTF-8 character, so a
// display line never splits a character and never exceeds the maximum. The
// binary verdict is made while cutting.
//
// One thread at a time; records and texts point into the mapping, which lives
// as long as the reader (closeFile ends it early). When another process
// truncates the file while it is mapped, reads fail cleanly (logged, empty
// results) instead of ending the process.
class BASE_EXPORT XLineReaderDA : public XDirectLineAccess
{
public:
    XLineReaderDA();
    // A maximum below 2 is refused (logged): the reader then stays empty.
    XLineReaderDA(AbstractMemory *mem, std::uint64_t maxLineLength, bool index);
    ~XLineReaderDA() override;
    XLineReaderDA(const XLineReaderDA &) = delete;
    XLineReaderDA &operator=(const XLineReaderDA &) = delete;

    // Maps the file and, with index, builds the line index. A reader opens
    // one file in its life; false for a second call, a maximum below 2, a
    // file that cannot be mapped, an empty file, one truncated while read, or
    // anything but a regular file (FIFOs and devices are refused unopened).
    // Paths longer than PATH_MAX are opened folder by folder. A control lets
    // another thread follow and cancel the index build; a cancelled build
    // gives false and leaves no index and no file (logged at DEBUG).
    bool openFile(const QString &name, std::uint64_t maxLineLength, bool index,
                  XLineIndexControl *control = nullptr);
    bool openFile(const QFileInfo &file, std::uint64_t maxLineLength, bool index,
                  XLineIndexControl *control = nullptr);
    // The system's reason ("Permission denied") when the last openFile could
    // not open or read the file; that failure was logged once with it. Empty
    // for every other outcome.
    const QString &failure() const { return m_failure; }
    // Reads a block instead of a file; the index is built by re_load.
    bool setMemory(AbstractMemory *mem, std::uint64_t maxLineLength);
    // Rebuilds the index from the start; a maximum below 2 keeps the old one.
    // False (and no index) when cancelled through the control, the data
    // became unreadable or the file is closed.
    bool re_load(std::uint64_t maxLineLength, XLineIndexControl *control = nullptr);

    // Records from the read position to the end (not rewinding first); empty
    // when cancelled through the control.
    std::vector<XLineInfo> createLineInfos(bool wrap, XLineIndexControl *control = nullptr);
    std::uint64_t create_internal_line_infos();
    void seekHome();
    void closeFile();

    bool isOpen() const;
    const char *getMemory() const;
    std::uint64_t getMemorySize() const { return lineReader.length(); }
    std::uint64_t countAllBytes() const override;
    std::uint64_t countLines() const override { return arLines.size(); }
    const std::vector<XLineInfo> &lineInfos() const { return arLines; }
    std::vector<XLineInfo>::const_iterator begin() const { return arLines.begin(); }
    std::vector<XLineInfo>::const_iterator end() const { return arLines.end(); }
    // The record, or a shared default record for an index out of range.
    const XLineInfo &lineInfoAt(std::uint64_t index) const;

    // A display line; for binary data control and high bytes show as ".".
    QString lineAt(std::uint64_t index) const override;
    // A display line of binary data: printable ASCII stays, every other byte shows as ".".
    static QString binaryDisplayText(const QByteArray &bytes);
    // The UTF-8 text of a record.
    QString lineAt(const XLineInfo &li) const override;
    QString paragraphAt(std::uint64_t index) const override { return lineAt(index); }
    QString lineAtRamPos(std::int64_t pos) const override;
    XLineInfo lineInfoAtRamPos(std::int64_t pos) const override;
    // The index of the first record whose closed range [start, start + len]
    // holds pos (a binary search), or -1.
    std::int64_t lineIndexAtRamPos(std::int64_t pos) const;
    // The record's bytes up to a NUL, in a buffer of the reader valid until
    // the next cStringAt, re_load or setMemory.
    const char *cStringAt(const XLineInfo &li) const;
    QString midString(std::uint64_t start, std::uint64_t end) const override;

    std::uint64_t longestLine() const override;
    // The physical line of a display line, -1 (logged) out of range.
    std::int64_t file_to_screen(std::uint64_t index) const;
    bool isWrappedUTF8Extended() const { return wrappedUTF8Extended; }
    bool isBinaryFile() const { return binaryFile.load(); }
    // The binary rule the index build applies to its data: a byte below 32
    // other than backspace, tab, line feed or carriage return among the
    // first 1024. Plain byte loop (callers run it under the fault guard).
    static bool isBinaryData(const char *data, std::uint64_t size);
    // Whether the index was built since the data was taken (openFile with
    // index, re_load, create_internal_line_infos or the block constructor).
    bool isIndexed() const { return indexed; }
    // True once a read hit a truncated mapping: the data is unreadable.
    bool isFaulted() const { return lineReader.faulted(); }
    // Copies the bytes [pos, pos + len) into `out`; false when the range is
    // not inside the data or the file became unreadable (then isFaulted()).
    // Logs nothing: the caller reports the file once.
    bool readBytes(std::int64_t pos, std::uint64_t len, QByteArray &out) const;
    // Runs a plain read of the data (a byte loop, nothing to destroy) under
    // the fault guard when the data is a mapped file; a fault makes the
    // reader faulted and gives false.
    template <typename F>
    bool readData(F &&read) const
    {
        if (lineReader.faulted())
            return false;
        if (lineReader.readBlock(read))
            return true;
        lineReader.m_faulted = true;
        return false;
    }
    XUTF8_Detector detect_UTF8(std::uint64_t n) const { return lineReader.detect_UTF8(n); }
    const QString &getFile() const { return fileName; }
    std::uint64_t maxLineLength() const { return lineReader.maxLineLength(); }
    QString toString(bool detailed) const override;

private:
    // Copies the record's bytes under the fault guard; false when unreadable.
    bool copyOut(const XLineInfo &li, const char *what) const;
    bool checkRecord(const XLineInfo &li, const char *msgA, const char *msgB, bool withRecord) const;

    // Reads `size` bytes of the open descriptor into fileBytes.
    bool readWhole(int fd, std::uint64_t size);
    bool isFileOpen() const { return fileMapper.isMapped() || fileRead; }
    // Builds arLines; false when cancelled or the data became unreadable.
    bool buildIndex(XLineIndexControl *control);
    void releaseFile();

    QString fileName;
    XFileMapper fileMapper;
    FileReadBuffer *fileBytes = nullptr; // a small file read whole (the thread's kept storage)
    bool fileRead = false;
    XLineReader lineReader;
    std::vector<XLineInfo> arLines;
    mutable std::atomic<std::uint64_t> longestLineCache{0};
    std::atomic<bool> fromFile{false};
    std::atomic<bool> binaryFile{false};
    std::uint64_t lineCount = 0;
    std::uint64_t wrapCount = 0;
    bool wrappedUTF8Extended = false;
    bool indexed = false;
    bool buildCancelled = false; // the last createLineInfos was cancelled
    mutable QByteArray m_bytes;   // bytes of the last record read
    mutable QByteArray m_cString; // the text of cStringAt
    QString m_failure;
};

} // namespace qel
