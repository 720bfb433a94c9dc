#pragma once

#include "qel/BaseExport.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <vector>

namespace qel {

class XByteArray;

// A C stream with its file name and a lock; base of the binary reader and writer.
class BASE_EXPORT XAbstractFile
{
public:
    XAbstractFile() = default;
    XAbstractFile(const XAbstractFile &) = delete;
    XAbstractFile &operator=(const XAbstractFile &) = delete;
    virtual ~XAbstractFile();

    virtual bool open(const QString &path) = 0;
    virtual bool isOpen();
    // Byte offset of the stream (64-bit); a call without an open stream is fatal.
    virtual std::int64_t tell();
    // False when closing reported an error (for a writer: data not written).
    virtual bool close();

    QString getFileName() const { return m_fileName; }

protected:
    bool closeLocked();

    FILE *m_fp = nullptr;
    QString m_fileName;
    std::recursive_mutex m_mutex;
};

class BASE_EXPORT AbstractReader
{
public:
    virtual ~AbstractReader();
    virtual std::uint64_t readBytes(char *values, std::uint64_t count) = 0;
    virtual bool seek(std::int64_t position) = 0;
    virtual std::int64_t readLONG() = 0;
    virtual std::uint32_t readUINT() = 0;
    virtual std::int64_t getLenOfBlock() = 0;
    virtual std::int64_t tell() = 0;
    virtual QString readString() = 0;
    virtual bool readBool() = 0;

    bool canReadMore() { return tell() < getLenOfBlock(); }
};

// Reads a file through a buffered C stream: raw blocks, numbers in the
// machine's byte order (little-endian), zero-terminated texts and text lines.
// One lock per object keeps single reads whole when threads share a reader.
class BASE_EXPORT FileReader : public XAbstractFile, public AbstractReader
{
public:
    FileReader();
    explicit FileReader(const QString &path);
    explicit FileReader(const char *path);
    ~FileReader() override;

    bool open(const QString &path) override;
    bool open(const char *pFileName);
    bool isOpen() override { return XAbstractFile::isOpen(); }
    std::int64_t tell() override { return XAbstractFile::tell(); }
    bool close() override { return XAbstractFile::close(); }
    virtual QString toString();

    // Up to count bytes; the number read. At the end of the file (or on an
    // error) the file is closed and 0 returned.
    std::uint64_t readBytes(char *values, std::uint64_t count) override;
    bool seek(std::int64_t position) override;
    std::int64_t readLONG() override;
    std::uint32_t readUINT() override;
    std::int64_t getLenOfBlock() override { return m_fileLength; }
    QString readString() override;
    bool readBool() override;

    unsigned char readUChar();
    char readChar();
    unsigned short readUShort();
    short readShort();
    unsigned int readUInt();
    int readInt();
    std::uint64_t readULONG();
    float readFloat();
    double readDouble();
    std::int64_t readLastLONG();

    // False once the file was closed (a read at its end closes it), where
    // tell() would end the process.
    bool canReadMore() { return isOpen() && tell() < m_fileLength; }
    std::int64_t getReadPos();
    std::int64_t getFileLen() const { return m_fileLength; }
    bool isEOF() const { return m_eof; }

    // One line of at most maxLen - 3 bytes, without LF and a CR before it,
    // read as Latin-1; longer lines come in pieces.
    QString readAsciiLine(std::uint32_t maxLen);
    // Flags: 2 trims, 4 drops empty lines, 8 drops lines starting with '#'.
    std::uint32_t readAllAsciiLines(std::vector<QString> &lines, std::uint32_t maxLen, int flags);

    // The whole file in a new[] buffer the caller frees; null and length 0
    // when missing, longer than maxLen, or not read completely.
    static char *readBufferFromFile(const QString &path, std::int64_t &length, std::int64_t maxLen);
    // The whole file as a byte array; empty when missing, longer than maxLen
    // or not read completely (error 170 in its word when over 2 GiB).
    static XByteArray readXByteArrayFromFile(const QString &path, std::int64_t maxLen);

private:
    std::uint64_t readStep(char *values, std::uint64_t count);
    template <typename T> T readValue();

    bool m_eof = false;
    std::int64_t m_fileLength = 0;
};

} // namespace qel
