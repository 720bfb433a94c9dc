#pragma once

#include "qel/BaseExport.h"
#include "qel/LogMessage.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace qel {

class Vector3;

// Static helpers on byte arrays: self-delimiting frames for byte streams
// (a zero byte, the payload in COBS, a zero byte; optionally with an MD5
// tag), removal from receive buffers, and hex / decimal / binary / character
// dumps. No state; any thread. Malformed input gives an empty result or
// false, never a write outside a buffer.
class BASE_EXPORT ArrayTools
{
public:
    ArrayTools() = delete;

    // --- framing and stuffing ------------------------------------------------
    static QByteArray frameQByteArray(const QByteArray &data);
    static QByteArray frameQByteArray_MD5(const QByteArray &data);
    static QByteArray unFrameQByteArray(const QByteArray &framed);
    // Appends the data to `out` when the tag matches.
    static bool unFrameQByteArray_MD5(const QByteArray &framed, QByteArray &out);
    // The destination must hold length + 1 + length / 254 bytes.
    static std::uint64_t stuffData(const unsigned char *src, std::uint64_t length, unsigned char *dst);
    // The destination must hold `length` bytes; the result is never longer.
    static std::uint64_t unStuffData(const unsigned char *src, std::uint64_t length, unsigned char *dst);
    static void stuffToQByteArray(const QByteArray &src, QByteArray &dst);
    static void unStuffQData(const QByteArray &src, QByteArray &dst);
    // The 32-character tag of the data: digest bytes 1 to 10 as "XX ", then byte 16.
    static QByteArray md5Tag(const QByteArray &data);

    // --- buffers ---------------------------------------------------------------
    static void addChecksumByte(QByteArray &ar);
    static std::uint32_t countCharsOf(const QByteArray &ar, char byte);
    static QByteArray createQByteArrayABC(std::uint64_t count);
    // From the process-wide generator.
    static QByteArray randQByteArray(std::uint64_t count, std::uint32_t low, std::uint32_t high);
    static void randomfillQByteArray(QByteArray &ar, std::uint64_t count, std::uint32_t low, std::uint32_t high);
    static bool canRemove(const QByteArray &ar, std::uint32_t pos, std::uint32_t len);
    static bool canRemoveFromBegin(const QByteArray &ar, std::uint32_t len) { return canRemove(ar, 0, len); }
    // The removed bytes; a range that canRemove refuses gives an empty array.
    static QByteArray arRemove(QByteArray &ar, std::uint32_t pos, std::uint32_t len);
    static QByteArray arRemoveFromBegin(QByteArray &ar, std::uint32_t len) { return arRemove(ar, 0, len); }
    static QByteArray arRemoveAll(QByteArray &ar);

    // --- dumps -------------------------------------------------------------------
    // Flag bits of show / show_array.
    enum : std::uint32_t { SHOW_HEX = 0x2, SHOW_ASC = 0x4, SHOW_DEC = 0x8, SHOW_BIN = 0x10, SHOW_MD5 = 0x20 };

    static QString qByteArrayToString(const QByteArray &ar, std::uint64_t head, std::uint64_t tail, bool chars,
                                      bool hex, bool md5, std::uint64_t maxBytes, std::uint32_t groupSize,
                                      const QString &groupSeparator);
    static QString qByteArray_to_hex_string(const QByteArray &ar, std::uint64_t head, std::uint64_t tail,
                                            std::uint64_t maxBytes);
    static void showQByteArray(unsigned indentation, const QByteArray &ar, std::uint64_t head, std::uint64_t tail,
                               bool chars, bool hex, bool md5, std::uint32_t groupSize, const QString &groupSeparator);
    static void showQByteArray(const QByteArray &ar, std::uint64_t head, std::uint64_t tail, bool chars, bool hex,
                               bool md5, std::uint32_t groupSize, const QString &groupSeparator)
    {
        showQByteArray(0, ar, head, tail, chars, hex, md5, groupSize, groupSeparator);
    }
    static void showArray(unsigned indentation, const void *mem, std::uint64_t length, std::uint64_t head,
                          std::uint64_t tail, bool chars, bool hex, bool md5, std::uint32_t groupSize,
                          const QString &groupSeparator);
    static void showArray(const void *mem, std::uint64_t length, std::uint64_t head, std::uint64_t tail, bool chars,
                          bool hex, bool md5, std::uint32_t groupSize, const QString &groupSeparator)
    {
        showArray(0, mem, length, head, tail, chars, hex, md5, groupSize, groupSeparator);
    }
    static void show_array(unsigned indentation, const void *mem, std::uint64_t length, std::uint64_t head,
                           std::uint64_t tail, std::uint32_t flags, std::uint32_t groupSize,
                           const QString &groupSeparator);
    static void show_array(const void *mem, std::uint64_t length, std::uint64_t head, std::uint64_t tail,
                           std::uint32_t flags, std::uint32_t groupSize, const QString &groupSeparator)
    {
        show_array(0, mem, length, head, tail, flags, groupSize, groupSeparator);
    }
    // The multi-part dump (ASC, HEX, DEC, BIN, MD5 by flag bits) at a level.
    static void show(unsigned indentation, std::uint32_t levelBit, const QByteArray &ar, std::uint32_t flags,
                     std::uint64_t head, std::uint64_t tail);
    static void show(const QByteArray &ar, std::uint32_t flags, std::uint64_t head, std::uint64_t tail)
    {
        show(0, LOG_LEVEL_TEST, ar, flags, head, tail);
    }
    static void show(unsigned indentation, const QByteArray &ar, std::uint32_t flags, std::uint64_t head,
                     std::uint64_t tail)
    {
        show(indentation, LOG_LEVEL_TEST, ar, flags, head, tail);
    }

    // The vector's short text form.
    static QString toStringHelper(const Vector3 &v);
};

} // namespace qel
