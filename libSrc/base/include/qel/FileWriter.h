#pragma once

#include "qel/BaseExport.h"
#include "qel/FileReader.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace qel {

class BASE_EXPORT AbstractWriter
{
public:
    virtual ~AbstractWriter();
    virtual bool write(const char *values, std::uint64_t count) = 0;
    virtual bool writeString(const QString &text) = 0;
    virtual bool writeLONG(std::int64_t value) = 0;
    virtual bool writeUINT(std::uint32_t value) = 0;
    virtual bool writeBool(bool value) = 0;
    virtual std::int64_t tell() = 0;
};

// Writes a file through a buffered C stream, numbers in the machine's byte
// order. A failed write closes the file and returns false; the stream's
// buffer means some failures (a full disk) only show at close(), which then
// returns false. Writing without an open file is fatal.
class BASE_EXPORT FileWriter : public XAbstractFile, public AbstractWriter
{
public:
    FileWriter();
    ~FileWriter() override;

    // Creates or truncates the file.
    bool open(const QString &path) override;
    bool isOpen() override { return XAbstractFile::isOpen(); }
    std::int64_t tell() override { return XAbstractFile::tell(); }
    bool close() override { return XAbstractFile::close(); }

    bool write(const QByteArray &bytes);
    bool write(const char *values, std::uint64_t count) override;
    // Pushes buffered bytes to the system; false when that fails.
    bool flush();

    bool writeChar(char value);
    bool writeShort(short value);
    bool writeInt(int value);
    bool writeUINT(std::uint32_t value) override;
    bool writeLONG(std::int64_t value) override;
    bool writeFloat(float value);
    bool writeDouble(double value);
    bool writeBool(bool value) override;
    // The Latin-1 bytes, no length, no terminator.
    bool writeString(const QString &text) override;
    // The Latin-1 bytes and a line feed.
    bool writeLineAscii(const QString &text);
};

} // namespace qel
