#pragma once

#include "qel/AbstractMemory.h"
#include "qel/BaseExport.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace qel {

// A Qt byte array that is also a block of the library, with big-endian
// integer writers and readers, text searches, file load and save, and the
// checksummed compressed form: 16 bytes of MD5 over the rest, then Qt's
// compressed data (a 4-byte big-endian length and a zlib stream).
class BASE_EXPORT XByteArray : public QByteArray, public AbstractMemory
{
public:
    XByteArray() = default;
    XByteArray(int size, char ch);
    // size -1 copies up to the first zero byte.
    XByteArray(const char *data, int size);
    XByteArray(const QByteArray &bytes);
    XByteArray(QByteArray &&bytes) noexcept;
    XByteArray(const XByteArray &other) = default;
    XByteArray(XByteArray &&other) noexcept;
    ~XByteArray() override;

    XByteArray &operator=(const XByteArray &other);
    XByteArray &operator=(XByteArray &&other) noexcept;
    XByteArray &operator=(const QByteArray &bytes);
    XByteArray &operator=(QByteArray &&bytes) noexcept;

    // Views the caller's bytes without copying until the array changes; the
    // caller keeps them alive meanwhile. Counts above 2 GiB give an empty
    // array with error 170.
    static XByteArray fromMem(const char *data, std::uint64_t count);
    static XByteArray fromStringLines(const std::vector<QString> &lines, bool cr);
    static XByteArray from_QString_UTF8(const QString &text);
    static XByteArray load(const QString &name);
    static XByteArray compress(const XByteArray &input);
    // Damaged input gives an empty array with a framework error in its error
    // word (and a log line); an intact empty packing gives an empty array
    // with a zero error word.
    static XByteArray unCompress(const XByteArray &input);

    void writeUInt8(unsigned char value);
    void writeUInt16(unsigned short value);
    void writeUInt32(unsigned int value);
    void writePadByte();
    void writePadBytes(unsigned int count);
    void writeQStringUTF8(const QString &text, bool newline);
    void appendStdString(const std::string &text);
    XByteArray &operator+=(const std::string &text);
    XByteArray &operator+=(const QString &text);
    void setMemory(const void *pMem, std::uint64_t count);
    void erase(int position, int count);

    unsigned short readUInt16() const;
    unsigned int readUInt32() const;

    using AbstractMemory::mem;
    const char *mem() const override { return constData(); }
    char *mem() override { return data(); }
    std::uint64_t length() const override { return std::uint64_t(size()); }
    XByteArray createByteArray() const override;
    // The block's fill (every byte); Qt's resizing fill stays reachable through QByteArray.
    void fill(char c) override { AbstractMemory::fill(c); }
    bool empty() const { return size() <= 0; }
    explicit operator bool() const { return size() > 0 && isOK(); }
    // Beats the bases' conversions to pointers.
    explicit operator bool() { return size() > 0 && isOK(); }
    bool operator==(const XByteArray &other) const;
    bool operator!=(const XByteArray &other) const { return !(*this == other); }

    QString toQString() const;
    std::string toStdString() const;
    using AbstractMemory::toStdString;
    using AbstractMemory::toString;
    std::string substr(int position, int count) const;
    std::size_t find(const QString &text) const;
    std::size_t rfind(const QString &text) const;
    std::size_t find_first_not_of(const QString &text) const;
    std::vector<XByteArray> splitX(const QString &delimiters) const;
    QString md5String() const;

    bool loadFromFile(const QString &name, std::uint64_t partSize);
    // Writes a temporary file beside the target and renames it.
    bool saveToFile(const QString &name, std::uint64_t partSize);
};

} // namespace qel
