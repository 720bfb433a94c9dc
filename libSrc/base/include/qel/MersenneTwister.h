#pragma once

#include "qel/BaseExport.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <cstdint>

namespace qel {

// The MT19937 generator with the interface of its reference implementation,
// plus ranges, letters, characters, byte fills and random strings written
// into an internal buffer. Seeded generators are reproducible: outputs depend
// only on the seeding and the order of the draws. Not synchronised: one
// thread at a time. Ranges that cannot be drawn from (empty, reversed, a
// full 32-bit span) give their low bound and an ERROR line.
class BASE_EXPORT MersenneTwister
{
public:
    static constexpr int N = 624;
    static constexpr int M = 397;
    static constexpr std::uint32_t MATRIX_A = 0x9908B0DFu;
    static constexpr std::uint32_t UPPER_MASK = 0x80000000u;
    static constexpr std::uint32_t LOWER_MASK = 0x7FFFFFFFu;

    // Seeds with the reference key 0x123, 0x234, 0x345, 0x456; with
    // seedFromClock true then from the microsecond clock.
    explicit MersenneTwister(bool seedFromClock = false, std::uint64_t stringBufferSize = 65536);
    MersenneTwister(const MersenneTwister &) = delete;
    MersenneTwister &operator=(const MersenneTwister &) = delete;
    virtual ~MersenneTwister();

    // The generator of the process (reference key, not clock-seeded). Shared:
    // callers on several threads serialise their use of it.
    static MersenneTwister processWide;

    void init();
    void init_genrand(std::uint32_t seed);
    void init_by_array(const std::uint32_t *key, int length);

    std::uint32_t genrand_int32()
    {
        if (index >= N)
            refill();
        std::uint32_t y = mt_[index++];
        y ^= (y >> 11);
        y ^= (y << 7) & 0x9D2C5680u;
        y ^= (y << 15) & 0xEFC60000u;
        y ^= (y >> 18);
        return y;
    }
    std::int32_t genrand_int31() { return static_cast<std::int32_t>(genrand_int32() >> 1); }
    double genrand_real1() { return genrand_int32() * (1.0 / 4294967295.0); }
    double genrand_real2() { return genrand_int32() * (1.0 / 4294967296.0); }
    double genrand_real3() { return (double(genrand_int32()) + 0.5) * (1.0 / 4294967296.0); }
    double genrand_res53();

    std::int32_t nextInt() { return genrand_int31(); }
    double nextDouble() { return genrand_real1(); }
    // int31 modulo n; n not above 0 gives 0.
    std::int32_t nextInt(std::int32_t n);
    std::uint32_t nextUINTRange(std::uint32_t low, std::uint32_t high);
    std::int32_t nextIntRange(std::int32_t low, std::int32_t high);
    // True with probability 5/11.
    bool nextBool() { return genrand_int31() % 11 > 5; }
    double nextDoublePlusMinus();
    double nextDoubleRange(double low, double high) { return genrand_real1() * (high - low) + low; }
    char nextAsciiLetter(bool capital);
    QChar next_chin_char(bool small);
    QChar next_greek_char();
    QChar next_unicode_char(QChar first, QChar last);
    QChar next_word_delimiter(const QString &text);
    QChar next_sentence_delimiter(const QString &text) { return next_word_delimiter(text); }

    // n - 1 bytes in [low, high], then a zero byte (n counts the zero).
    void fillCharArray(char *buffer, std::uint64_t n, std::uint32_t low, std::uint32_t high);
    void fillQByteArray(QByteArray &bytes, std::uint64_t count, std::uint32_t low, std::uint32_t high);
    QByteArray randQByteArray(std::uint64_t count, std::uint32_t low, std::uint32_t high);

    // Capital letters into the string buffer; valid until the next call.
    const char *randString(std::uint64_t length);
    // A line of words into the string buffer; valid until the next call.
    const char *randLine(std::uint64_t length, std::uint32_t maxWordLength, bool capital, char endChar);
    void resizeInternalStringBuffer(std::uint64_t size);
    std::uint64_t stringBufferSize() const { return bufSize; }

private:
    void refill();
    // The value low + int31 % (high - low + 1) with signed 32-bit division.
    std::uint32_t rangeValue(std::uint32_t low, std::uint32_t high, const char *caller);
    bool rangeOK(std::int64_t low, std::int64_t high, const char *caller) const;
    std::uint64_t cutLength(std::uint64_t length) const;
    void allocateBuffer(std::uint64_t size);

    std::uint64_t bufSize = 0;
    std::uint32_t *mt_ = nullptr;
    int index = N + 1;
    std::uint32_t *init_key_ = nullptr;
    int keyLength = 0;
    char *bufRandString = nullptr;
};

// Thin wrappers of the C runtime's rand (shared, process-wide state).
BASE_EXPORT void gRandIni();
// rand % n; n not above 0 gives 0 with an ERROR line.
BASE_EXPORT int gRand(int n);
// low + rand % (high - low): high is never reached; high not above low gives low.
BASE_EXPORT int gRand(int low, int high);
// Bytes rand % 255: never 255.
BASE_EXPORT void gRandBuffer(unsigned char *buffer, std::uint64_t length);
BASE_EXPORT QString gRandString(int count);

} // namespace qel
