#pragma once

#include "qel/BaseExport.h"
#include "qel/MD5.h"
#include "qel/XRamInfo.h"

#include <QIODevice>
#include <QString>

#include <cstdint>

namespace qel {

// A device that accepts every write, discards the bytes and counts them,
// feeding them into an MD5 when asked: it tells the size (and digest) of a
// binary form before anything is allocated for it. Opens itself; call
// finalizeWriting once after the last write, then ramInfo.
class BASE_EXPORT XNullDevice : public QIODevice
{
public:
    explicit XNullDevice(bool withDigest);
    ~XNullDevice() override;

    qint64 size() const override;
    qint64 bytesAvailable() const override;
    qint64 bytesToWrite() const override;
    // Bytes already counted and digested cannot be taken back, so writers
    // must not seek back to patch what they wrote.
    bool isSequential() const override { return true; }

    void finalizeWriting();
    XRamInfo ramInfo() const;
    qint64 total() const { return m_total; }
    // "<count with thousands grouping> => <formatted bytes>"
    QString toString() const;

protected:
    // There is nothing to read: -1 and an ERROR line.
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *data, qint64 count) override;

private:
    MD5 m_digest;
    qint64 m_total = 0;
    std::uint64_t m_time = 0;
    bool m_withDigest = false;
};

} // namespace qel
