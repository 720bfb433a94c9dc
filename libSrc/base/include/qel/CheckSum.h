#pragma once

#include "qel/BaseExport.h"
#include "qel/XAtomic.h"

#include <QByteArray>
#include <QFileInfo>
#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>

namespace qel {

// The MD5, SHA-1 or SHA-256 checksum of one file. calc reads and hashes
// the file in 64 KiB blocks on a worker thread while another thread reads the
// percentage and may cancel through the run flag; get_checksum is the
// one-shot form without progress. No lock: while calc runs, no other member
// of the same object is called. Only regular files are hashed.
class BASE_EXPORT CheckSum
{
public:
    enum class ALGO { NOT_DEFINED = 0, MD5 = 1, SHA1 = 2, SHA256 = 3 };
    enum class ERR {
        NO_ERROR = 0,
        ALGO_NO_DEFINED = 1,
        STILL_CALCULATING = 2,
        CANCELLED = 3,
        FILE_NOT_EXIST = 4,
        FILE_OPEN = 5,
        CALCULATION = 6,
    };

    CheckSum();
    CheckSum(const QFileInfo &file, ALGO algo);
    virtual ~CheckSum();
    // A copy gets an engine of its own (fresh) when the source holds one.
    CheckSum(const CheckSum &other);
    CheckSum &operator=(const CheckSum &other);

    bool isValid() const { return m_err == ERR::NO_ERROR && m_algo != ALGO::NOT_DEFINED; }
    explicit operator bool() const { return isValid(); }

    void set_algo(ALGO algo) { m_algo = algo; }
    ALGO get_algo() const { return m_algo; }
    QString algo_as_string() const { return algo_to_string(m_algo); }
    static QString algo_to_string(ALGO algo);
    static QString err_to_string(ERR err);

    // Prepares the file with the stored algorithm.
    void set_file(const QFileInfo &file);
    void set_file_algo(const QFileInfo &file, ALGO algo);
    QFileInfo get_file() const { return m_file; }
    // Back to NO_ERROR with an empty engine; checksum and times stay.
    void reset();

    // Hashes the prepared file; ends with NO_ERROR, the checksum and percent
    // 100, or CANCELLED and percent -1 when the run flag was cleared.
    void calc(XAtomic<bool> &run, XAtomic<int> &percent);

    QByteArray get_checksum() const { return m_checksum; }
    ERR get_error() const { return m_err; }
    bool is_error(ERR err) const { return m_err == err; }
    bool is_cancelled() const { return m_err == ERR::CANCELLED; }
    std::uint64_t get_elapsed_time() const { return m_timeEnd - m_timeStart; }

    // Upper-case hex bytes, or "err:<name>".
    QString toString(bool spaced) const;
    // "<algo> [<bytes>] = {<hex>} in <seconds> sec", or "err:<name>".
    QString toStringFull(bool spaced) const;

    static CheckSum get_checksum(const QString &path, ALGO algo);
    static CheckSum get_checksum(const QFileInfo &file, ALGO algo);

    static bool isDebug() { return atomicFlagDebug.load(); }
    static void setDebug(bool on) { atomicFlagDebug.store(on); }
    static std::atomic<bool> atomicFlagDebug;

private:
    class Engine;
    void prepare(ALGO algo);

    std::uint64_t m_timeStart = 0;
    std::uint64_t m_timeEnd = 0;
    std::unique_ptr<Engine> m_engine;
    QFileInfo m_file;
    ALGO m_algo = ALGO::NOT_DEFINED;
    QByteArray m_checksum;
    ERR m_err = ERR::NO_ERROR;
};

} // namespace qel
