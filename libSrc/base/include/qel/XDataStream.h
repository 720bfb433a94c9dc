#pragma once

// The binary stream of typed value trees: a Qt data stream (version 17,
// big-endian, floats as 8-byte doubles) bound to the type supporter that
// writes and reads each value type. Its primitives are counts (8 bytes), long
// strings (8-byte byte count + UTF-8), short strings (1-byte count + UTF-8)
// and big data (raw bytes in 1 MiB pieces).
//
// Streams are outside input: every count and length read is checked against
// the bytes that remain before anything is allocated. The first damage found
// logs one ERROR line and marks the stream (ReadCorruptData or ReadPastEnd);
// readers then stop and report false. Writers report false and leave the
// stream WriteFailed when the device does not take every byte.
//
// A stream belongs to one thread at a time; the device or byte array and the
// supporter belong to the caller and must outlive it.

#include "qel/BaseExport.h"
#include "qel/XAtomic.h"
#include "qel/XTypeSupporter.h"

#include <QDataStream>
#include <QIODevice>
#include <QString>

#include <cstdint>

class QByteArray;

namespace qel {

class XMem;
class XVal;

class BASE_EXPORT XDataStream : public QDataStream
{
public:
    // Trees nested deeper than this in a stream are damage.
    static constexpr int maxNesting = 1000;
    // Big data moves in pieces of this size; skipping in pieces of 1 GiB.
    static constexpr qint64 bigDataPiece = 0x100000;
    static constexpr qint64 skipPiece = 0x40000000;

    // Without a supporter the standard one (XTypeSupporter::basicTypes()).
    explicit XDataStream(const XTypeSupporter &supporter = XTypeSupporter::basicTypes());
    // Reads a constant byte array.
    explicit XDataStream(const QByteArray &bytes, const XTypeSupporter &supporter = XTypeSupporter::basicTypes());
    XDataStream(QByteArray *bytes, QIODevice::OpenMode mode,
                const XTypeSupporter &supporter = XTypeSupporter::basicTypes());
    // An open device.
    explicit XDataStream(QIODevice *device, const XTypeSupporter &supporter = XTypeSupporter::basicTypes());
    ~XDataStream();

    XDataStream(const XDataStream &) = delete;
    XDataStream &operator=(const XDataStream &) = delete;

    const XTypeSupporter &typeSupporter() const { return *m_supporter; }

    void writeCount(qint64 n);
    qint64 readCount();
    // A long string; false when the device did not take it whole.
    bool write_UTF8_String(const QString &text);
    QString readString();
    // A short string: longer texts are cut at the last character boundary
    // within 254 bytes (WARN line).
    bool write_short_UTF8_String(const QString &text);
    QString readShortString();
    // Qt's own text form (byte count, UTF-16 big-endian), with the count
    // checked against the bytes left; ok is false on damage.
    QString readQtText(bool &ok);

    // Bytes written, read or skipped, or -1 when a piece failed.
    qint64 writeBigData(const void *pData, qint64 len);
    qint64 writeBigData(const XMem &block);
    qint64 readBigData(void *pData, qint64 len);
    // A block of len bytes from the stream; empty when fewer bytes are left.
    XMem readBigData(qint64 len);
    qint64 skipBigData(qint64 len);

    // A value frame: category byte, type name (short string), payload.
    bool writeVal(const XVal &value);
    // Reads one value frame; on damage or an unknown type the value is left
    // unchanged and false is returned.
    bool readVal(XVal &value);

    // --- guards for readers -----------------------------------------------
    // Bytes between the read position and the end of the data (buffered
    // bytes only, for a sequential device).
    qint64 remaining() const;
    // True when count elements of at least elementSize bytes each can still
    // follow; otherwise the stream is marked corrupt (ERROR line naming what).
    bool checkCount(qint64 count, qint64 elementSize, const char *what);
    // Marks the stream as damaged (once: the first failure is logged, later
    // ones are not) and returns false.
    bool failRead(const QString &text, Status status = ReadCorruptData);
    // True while the stream is fine; else logs where it failed (once).
    bool checkRead(const char *where);
    // Counts one more nested tree; false (and corrupt) beyond maxNesting.
    bool enterNesting();
    void leaveNesting() { --m_nesting; }

    void setSkipReading(bool on) { m_skipReading = on; }
    bool isSkipReading() const { return m_skipReading; }

    static void setDebug(bool on) { atomicFlagDebug = on; }
    static bool isDebug() { return atomicFlagDebug; }
    static XAtomic<bool> atomicFlagDebug;
    // Arrays of simple values element by element (true) instead of one raw block.
    static XAtomic<bool> atomicConsiderByteOrder;

protected:
    qint64 write_void(const void *pData, qint64 len) { return writeBigData(pData, len); }
    qint64 read_void(void *pData, qint64 len) { return readBigData(pData, len); }

private:
    // Qt's raw-data calls bypass the piece logic; they are replaced here.
    int writeRawData(const char *s, int len);
    int readRawData(char *s, int len);
    int skipRawData(int len);

    void setUp();
    bool failWrite();

    const XTypeSupporter *m_supporter = nullptr;
    XAtomic<bool> m_skipReading{false};
    int m_nesting = 0;
    bool m_failureLogged = false;
};

} // namespace qel
