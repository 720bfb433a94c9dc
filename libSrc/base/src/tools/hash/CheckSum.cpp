#include "qel/CheckSum.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"
#include "qel/QelTime.h"
#include "qel/QtToString.h"

#include <QFile>

#include <openssl/evp.h>

#include <algorithm>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qel {

std::atomic<bool> CheckSum::atomicFlagDebug{false};

// The digest engine: OpenSSL's libcrypto, measured fastest here for all three
// algorithms (bench/checksum).
class CheckSum::Engine
{
public:
    explicit Engine(ALGO algo) : m_algo(algo), m_ctx(EVP_MD_CTX_new()) { reset(); }
    ~Engine() { EVP_MD_CTX_free(m_ctx); }
    Engine(const Engine &) = delete;
    Engine &operator=(const Engine &) = delete;

    ALGO algo() const { return m_algo; }

    void reset() { m_ok = m_ctx && EVP_DigestInit_ex(m_ctx, type(), nullptr) == 1; }

    void add(const char *data, std::size_t count)
    {
        if (m_ok)
            m_ok = EVP_DigestUpdate(m_ctx, data, count) == 1;
    }

    // The digest; empty when the engine failed. Ends the engine's run: the
    // next use starts with reset().
    QByteArray result()
    {
        unsigned char out[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        const bool done = m_ok && EVP_DigestFinal_ex(m_ctx, out, &length) == 1;
        m_ok = false;
        return done ? QByteArray(reinterpret_cast<const char *>(out), int(length)) : QByteArray();
    }

private:
    // Fetched once per process: an implicit fetch on every init costs more
    // than hashing a small file.
    const EVP_MD *type() const
    {
        static EVP_MD *const md5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
        static EVP_MD *const sha1 = EVP_MD_fetch(nullptr, "SHA1", nullptr);
        static EVP_MD *const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
        switch (m_algo) {
        case ALGO::SHA1:
            return sha1;
        case ALGO::SHA256:
            return sha256;
        default:
            return md5;
        }
    }

    ALGO m_algo;
    EVP_MD_CTX *m_ctx;
    bool m_ok = false;
};

namespace {

constexpr std::uint64_t kBlock = 65536;

CheckSum::ALGO engineAlgo(CheckSum::ALGO algo)
{
    switch (algo) {
    case CheckSum::ALGO::MD5:
    case CheckSum::ALGO::SHA1:
    case CheckSum::ALGO::SHA256:
        return algo;
    default:
        logError("CheckSum::map_algo, algo ???? - set to MD5");
        return CheckSum::ALGO::MD5;
    }
}

QString hexText(const QByteArray &bytes, bool spaced)
{
    static const char digits[] = "0123456789ABCDEF";
    QString text;
    text.reserve(bytes.size() * 3);
    for (int i = 0; i < bytes.size(); ++i) {
        if (spaced && i > 0)
            text += QLatin1Char(' ');
        const auto b = static_cast<unsigned char>(bytes.at(i));
        text += QLatin1Char(digits[b >> 4]);
        text += QLatin1Char(digits[b & 0x0F]);
    }
    return text;
}

bool isRegularFile(const QString &path, bool &exists)
{
    struct stat st;
    exists = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    return exists && S_ISREG(st.st_mode);
}

// The file is read block by block, never mapped: on this platform faulting
// in mapped pages and unmapping them (a flush of every core's address cache)
// cost twice the time of reading a large file, and five times md5sum's for a
// folder of small files hashed one by one (bench/checksum). Reading also
// leaves nothing for a shrinking file to fault on: it simply ends early.
class HashSource
{
public:
    HashSource() = default;
    HashSource(const HashSource &) = delete;
    HashSource &operator=(const HashSource &) = delete;
    ~HashSource()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }

    // False for anything but a regular file that opens. Non-blocking open:
    // a name swapped to a FIFO since it was checked does not hold us; the
    // type is checked again on what was opened.
    bool open(const QString &path)
    {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        struct stat st;
        if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        m_length = std::uint64_t(st.st_size);
        m_buffer.reset(new char[std::size_t(std::min(m_length, kBlock)) + 1]);
        ::posix_fadvise(m_fd, 0, 0, POSIX_FADV_SEQUENTIAL);
        return true;
    }

    // The length when opened: what is hashed, whatever the file does meanwhile.
    std::uint64_t length() const { return m_length; }

    // Bytes [at, at + count), count at most one block, read into the buffer.
    // Null when the read ends early or fails: the file shrank or went bad.
    const char *bytes(std::uint64_t at, std::size_t count)
    {
        std::size_t got = 0;
        while (got < count) {
            const ssize_t r = ::pread(m_fd, m_buffer.get() + got, count - got, off_t(at + got));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                return nullptr;
            got += std::size_t(r);
        }
        return m_buffer.get();
    }

private:
    int m_fd = -1;
    std::uint64_t m_length = 0;
    std::unique_ptr<char[]> m_buffer;
};

} // namespace

CheckSum::CheckSum() : m_timeStart(getMicroseconds()), m_timeEnd(m_timeStart) {}

CheckSum::CheckSum(const QFileInfo &file, ALGO algo) : CheckSum() { set_file_algo(file, algo); }

CheckSum::~CheckSum() = default;

CheckSum::CheckSum(const CheckSum &other)
    : m_timeStart(other.m_timeStart), m_timeEnd(other.m_timeEnd),
      m_engine(other.m_engine ? std::make_unique<Engine>(other.m_engine->algo()) : nullptr), m_file(other.m_file),
      m_algo(other.m_algo), m_checksum(other.m_checksum), m_err(other.m_err)
{
}

CheckSum &CheckSum::operator=(const CheckSum &other)
{
    if (this == &other)
        return *this;
    m_timeStart = other.m_timeStart;
    m_timeEnd = other.m_timeEnd;
    m_engine = other.m_engine ? std::make_unique<Engine>(other.m_engine->algo()) : nullptr;
    m_file = other.m_file;
    m_algo = other.m_algo;
    m_checksum = other.m_checksum;
    m_err = other.m_err;
    return *this;
}

QString CheckSum::algo_to_string(ALGO algo)
{
    switch (algo) {
    case ALGO::NOT_DEFINED:
        return QStringLiteral("NOT_DEFINED");
    case ALGO::MD5:
        return QStringLiteral("MD5");
    case ALGO::SHA1:
        return QStringLiteral("SHA1");
    case ALGO::SHA256:
        return QStringLiteral("SHA256");
    }
    return QStringLiteral("unknown-algo");
}

QString CheckSum::err_to_string(ERR err)
{
    switch (err) {
    case ERR::NO_ERROR:
        return QStringLiteral("NO_ERROR");
    case ERR::ALGO_NO_DEFINED:
        return QStringLiteral("ALGO_NO_DEFINED");
    case ERR::STILL_CALCULATING:
        return QStringLiteral("STILL_CALCULATING");
    case ERR::CANCELLED:
        return QStringLiteral("CANCELLED");
    case ERR::FILE_NOT_EXIST:
        return QStringLiteral("FILE_NOT_EXIST");
    case ERR::FILE_OPEN:
        return QStringLiteral("FILE_OPEN");
    case ERR::CALCULATION:
        return QStringLiteral("CALCULATION");
    }
    return QStringLiteral("unknown-err");
}

void CheckSum::prepare(ALGO algo)
{
    m_engine = std::make_unique<Engine>(engineAlgo(algo));
    m_err = ERR::STILL_CALCULATING;
    m_timeStart = getMicroseconds();
}

void CheckSum::set_file(const QFileInfo &file)
{
    m_file = file;
    m_engine.reset();
    // A file shown but never calculated is normal for a properties window
    // that moves on: the new file is prepared all the same.
    if (m_err == ERR::STILL_CALCULATING)
        logError("CheckSum::set_file_algo, <<<$>>> err == ERR::UNFINIHED", qt::toString(file));
    if (m_algo == ALGO::NOT_DEFINED) {
        logError("CheckSum::set_file, algo == ALGO::NOT_DEFINED");
        return;
    }
    prepare(m_algo);
}

void CheckSum::set_file_algo(const QFileInfo &file, ALGO algo)
{
    m_engine.reset();
    if (m_err == ERR::STILL_CALCULATING)
        logError("CheckSum::set_file_algo, <<<$>>> err == ERR::UNFINIHED", qt::toString(file));
    prepare(algo);
    m_file = file;
    m_algo = algo;
}

void CheckSum::reset()
{
    m_err = ERR::NO_ERROR;
    if (m_engine)
        m_engine->reset();
}

void CheckSum::calc(XAtomic<bool> &run, XAtomic<int> &percent)
{
    if (!m_engine) {
        logError("CheckSum::calc, pHash == nullptr");
        m_err = ERR::ALGO_NO_DEFINED;
        run = false;
        return;
    }
    run = true;
    percent = 0;
    m_timeStart = m_timeEnd = getMicroseconds();
    if (m_err != ERR::NO_ERROR && m_err != ERR::STILL_CALCULATING) {
        logDebug("CheckSum::calc, err != ERR::STILL_CALCULATING, err:$", err_to_string(m_err));
        run = false;
        return;
    }
    const bool debug = isDebug();

    // Opened once; a file we cannot open (missing, unreadable, no regular
    // file) leaves no checksum behind, never the previous file's.
    const QString path = m_file.absoluteFilePath();
    bool exists = false;
    HashSource source;
    // FIFOs and devices are never opened: the open alone could block or act.
    if (!isRegularFile(path, exists) || !source.open(path)) {
        logError("CheckSum::calc, problems mapping file");
        m_err = exists ? ERR::FILE_OPEN : ERR::FILE_NOT_EXIST;
        m_checksum.clear();
        run = false;
        m_timeEnd = getMicroseconds();
        return;
    }
    const std::uint64_t length = source.length();
    if (debug)
        logDebug("CheckSum::calc, <<<$>>>, algo:$, len:$", qt::toString(m_file), algo_as_string(),
                 format1000(std::int64_t(length)));

    // Each calculation hashes from an empty state, so a second calc without
    // reset gives the file's checksum again, not that of the file twice.
    m_engine->reset();
    std::uint64_t done = 0;
    std::uint64_t blocks = 0;
    int lastTenth = 0;
    bool readable = true;
    while (run.load() && done < length) {
        const std::uint64_t count = std::min(kBlock, length - done);
        const char *data = source.bytes(done, std::size_t(count));
        if (!data) {
            readable = false;
            break;
        }
        m_engine->add(data, std::size_t(count));
        done += count;
        ++blocks;
        percent = int(double(done) / double(length) * 100.0);
        if (debug) {
            const int tenth = percent.load() / 10;
            if (tenth != lastTenth) {
                logDebug("CheckSum::calc, step:$", tenth);
                xSleep(200);
            }
            lastTenth = tenth;
        }
    }

    if (!readable) {
        logError("CheckSum::calc, <<<$>>> shrank while being hashed", path);
        m_err = ERR::CALCULATION;
        m_checksum.clear();
        m_engine->reset();
        percent = -1;
    } else if (run.load()) {
        m_checksum = m_engine->result();
        if (m_checksum.isEmpty()) {
            logError("CheckSum::calc, the digest engine failed on <<<$>>>", path);
            m_err = ERR::CALCULATION;
            percent = -1;
        } else {
            m_err = ERR::NO_ERROR;
            percent = 100;
        }
    } else {
        logDebug("CheckSum::calc, cancelled, percent == -1");
        m_err = ERR::CANCELLED;
        percent = -1;
    }
    if (debug) {
        logDebug("CheckSum::calc, atomicRun:$", run.load() ? "true" : "false");
        logDebug("CheckSum::calc, countBlocks:$", blocks);
        logDebug("CheckSum::calc, crc:$", toString(true));
    }
    run = false;
    m_timeEnd = getMicroseconds();
    if (debug)
        logDebug("CheckSum::~calc, err:$", err_to_string(m_err));
}

QString CheckSum::toString(bool spaced) const
{
    if (!isValid())
        return QStringLiteral("err:") + err_to_string(m_err);
    return hexText(m_checksum, spaced);
}

QString CheckSum::toStringFull(bool spaced) const
{
    if (!isValid())
        return QStringLiteral("err:") + err_to_string(m_err);
    return xformat("$ [$] = {$} in $ sec", algo_as_string(), m_checksum.size(), hexText(m_checksum, spaced),
                   formatMicrosecond_as_Sec(get_elapsed_time()));
}

CheckSum CheckSum::get_checksum(const QString &path, ALGO algo)
{
    CheckSum result;
    result.m_file = QFileInfo(path);
    result.m_algo = algo;
    if (algo != ALGO::MD5 && algo != ALGO::SHA1 && algo != ALGO::SHA256)
        return result;
    bool exists = false;
    const bool regular = isRegularFile(path, exists);
    QFile file(path);
    if (!exists) {
        result.m_err = ERR::FILE_NOT_EXIST;
        logError("CheckSum::get_checksum, problems with File <<<$>>> exist ?", path);
        return result;
    }
    // FIFOs and devices are never opened: the open alone could block.
    if (!regular || !file.open(QIODevice::ReadOnly)) {
        result.m_err = ERR::FILE_OPEN;
        logError("CheckSum::get_checksum, problems with open <<<$>>>", path);
        return result;
    }
    Engine engine(algo);
    QByteArray buffer(int(kBlock), Qt::Uninitialized);
    bool failed = false;
    for (;;) {
        const qint64 got = file.read(buffer.data(), buffer.size());
        if (got < 0) {
            failed = true;
            break;
        }
        if (got == 0)
            break;
        engine.add(buffer.constData(), std::size_t(got));
    }
    const QByteArray digest = failed ? QByteArray() : engine.result();
    if (digest.isEmpty()) {
        result.m_err = ERR::CALCULATION;
        logError("CheckSum::get_checksum, problems with CRC <<<$>>>", path);
        return result;
    }
    result.m_checksum = digest;
    result.m_timeEnd = getMicroseconds();
    return result;
}

CheckSum CheckSum::get_checksum(const QFileInfo &file, ALGO algo) { return get_checksum(file.absoluteFilePath(), algo); }

} // namespace qel
