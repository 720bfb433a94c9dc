#pragma once

#include "qel/BaseExport.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace qel {

// RFC 1321 message digest: feed bytes, then finalize. A plain value, no heap,
// no shared state; callers rely on the result being bit-exact MD5.
class BASE_EXPORT MD5
{
public:
    MD5();
    // Digest of the text's UTF-8 bytes, finalized.
    explicit MD5(const QString &text);
    // Digest of `length` bytes, finalized; a null buffer is fatal.
    MD5(const unsigned char *buf, unsigned int length);
    MD5(const void *buf, unsigned int length);
    // Takes 16 bytes as an already finished digest.
    explicit MD5(const unsigned char *digest16);

    MD5(const MD5 &) = default;
    MD5(MD5 &&) = default;
    MD5 &operator=(const MD5 &) = default;
    MD5 &operator=(MD5 &&) = default;

    void update(const unsigned char *input, unsigned int length);
    void update(const char *input, unsigned int length);
    void update(char c);
    // Latin-1 bytes of the text (not UTF-8); an empty text feeds nothing.
    void updateString(const QString &text);
    // Bytes up to the terminating zero; null feeds nothing.
    void updateString(const char *text);
    void updateFile(const char *path);
    MD5 &finalize();

    const unsigned char *getDigest() const { return m_digest; }
    bool isValid() const;
    explicit operator bool() const { return isValid(); }
    bool isSame(const MD5 &other) const;
    bool operator==(const MD5 &other) const { return isSame(other); }
    bool operator!=(const MD5 &other) const { return !isSame(other); }
    bool isFinalized() const { return m_finalized; }
    void setInvalid();

    QString hexdigest(bool upperCase, bool spaced) const;
    QByteArray hexDigest(bool spaced) const;
    QString toString() const;

    static QString md5FromBuffer(const unsigned char *pBuffer, unsigned int length);
    static MD5 md5_from_Buffer(const unsigned char *pBuffer, unsigned int length);
    static QString md5FromString(QString text);
    static QByteArray md5FromQByteArray(const QByteArray &bytes, bool unused);
    static QByteArray md5_16(const QByteArray &bytes);
    // Hex digest of a regular file; an empty text (and an ERROR line) when it
    // cannot be read whole.
    static QString md5FromFile(const char *pFile);
    static QString md5FromFile(const QString &path);
    // Feeds the file's bytes into `md5` without finalizing; a missing or
    // unreadable file feeds nothing.
    static void addMD5FromFile(const char *pFile, MD5 &md5);
    static QString bytes16AsHex(const char *digest);

    // Feeds any byte count (the unsigned-int forms above cap at 4 GiB).
    void update64(const unsigned char *input, std::uint64_t length);

private:
    void transform(const unsigned char *block);
    void transformBlocks(const unsigned char *data, std::size_t blocks);

    bool m_finalized = false;
    unsigned char m_buffer[64];
    std::uint32_t m_count[2];
    std::uint32_t m_state[4];
    unsigned char m_digest[16];
};

} // namespace qel
