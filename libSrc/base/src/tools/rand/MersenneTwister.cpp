/*
 * Produces pseudo-random numbers from a Mersenne Twister state array and shapes them into ranged
 * integers, doubles, letters, Unicode characters, byte arrays and text lines. The constructor
 * seeds from a fixed key and can reseed from the microsecond clock; refill regenerates the whole
 * array and resets index to 0. The ranged helpers first check through rangeOK that high - low + 1
 * is a usable 32-bit span, and when it is not they log and return low. Text results are written
 * into the one owned bufRandString, so each call overwrites the previous result. The free gRand
 * functions use the C runtime generator instead.
 */
#include "qel/MersenneTwister.h"

#include "qel/Logger.h"
#include "qel/QelTime.h"
#include "qel/XError.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <new>

namespace qel {

namespace {
const std::uint32_t referenceKey[4] = {0x123, 0x234, 0x345, 0x456};
}

MersenneTwister::MersenneTwister(bool seedFromClock, std::uint64_t stringBufferSize)
{
    // Allocated without exceptions and checked right after, so a failed allocation goes through
    // QEL_CHECK_NULL.
    mt_ = new (std::nothrow) std::uint32_t[N];
    QEL_CHECK_NULL(mt_);
    // Seeding from the fixed key first makes the sequence repeatable when seedFromClock is false;
    // a clock seed then replaces that state completely, because init_genrand rewrites all N words.
    init_by_array(referenceKey, 4);
    if (seedFromClock)
        init();
    allocateBuffer(stringBufferSize);
}

MersenneTwister::~MersenneTwister()
{
    if (mt_ == nullptr)
        nullPointerHandling(__FILE__, __LINE__, "mt_ == NULL");
    if (init_key_ == nullptr)
        nullPointerHandling(__FILE__, __LINE__, "init_key_ == NULL");
    if (bufRandString == nullptr)
        nullPointerHandling(__FILE__, __LINE__, "bufRandString == NULL");
    delete[] mt_;
    delete[] init_key_;
    delete[] bufRandString;
}

void MersenneTwister::allocateBuffer(std::uint64_t size)
{
    // The zero byte after the longest text always has room, even when a
    // caller asks for a buffer too small to hold any text.
    char *buffer = new (std::nothrow) char[std::max<std::uint64_t>(size, 2)];
    QEL_CHECK_NULL(buffer);
    // The buffer starts as an empty text, so a read before any fill sees a terminated string.
    buffer[0] = '\0';
    // The old buffer is released only after the new one exists.
    delete[] bufRandString;
    bufRandString = buffer;
    bufSize = size;
}

void MersenneTwister::resizeInternalStringBuffer(std::uint64_t size)
{
    if (bufRandString == nullptr)
        nullPointerHandling(__FILE__, __LINE__, "bufRandString == NULL");
    allocateBuffer(size);
}

void MersenneTwister::init()
{
    init_genrand(static_cast<std::uint32_t>(getMicroseconds()));
}

void MersenneTwister::init_genrand(std::uint32_t seed)
{
    mt_[0] = seed;
    for (int i = 1; i < N; ++i)
        mt_[i] = 1812433253u * (mt_[i - 1] ^ (mt_[i - 1] >> 30)) + std::uint32_t(i);
    // Index N makes the whole state count as used, so nothing of the old sequence is drawn after
    // reseeding.
    index = N;
}

void MersenneTwister::init_by_array(const std::uint32_t *key, int length)
{
    // A negative length, or a positive length without a key, is logged and treated as an empty
    // key.
    if (length < 0 || (length > 0 && key == nullptr)) {
        logError("MersenneTwister::init_by_array, no key, length:$", length);
        length = 0;
    }
    // At least one word is allocated, so a zero-length key still gets a buffer; the copy is kept
    // with keyLength.
    std::uint32_t *copy = new (std::nothrow) std::uint32_t[std::max(length, 1)];
    QEL_CHECK_NULL(copy);
    std::copy(key, key + length, copy);
    delete[] init_key_;
    init_key_ = copy;
    keyLength = length;

    init_genrand(19650218u);
    int i = 1;
    int j = 0;
    // Runs max(N, length) steps, mixing key[j] + j into each word while j cycles through the key;
    // when i passes N - 1, the last word is copied into mt_[0] and i restarts at 1.
    for (int k = std::max(N, length); k > 0; --k) {
        // A key of length 0 adds nothing.
        const std::uint32_t keyWord = length > 0 ? key[j] + std::uint32_t(j) : 0;
        mt_[i] = (mt_[i] ^ ((mt_[i - 1] ^ (mt_[i - 1] >> 30)) * 1664525u)) + keyWord;
        ++i;
        ++j;
        if (i >= N) {
            mt_[0] = mt_[N - 1];
            i = 1;
        }
        if (j >= length)
            j = 0;
    }
    // A second pass of N - 1 steps stirs the state again without the key, using the same wrap of
    // i.
    for (int k = N - 1; k > 0; --k) {
        mt_[i] = (mt_[i] ^ ((mt_[i - 1] ^ (mt_[i - 1] >> 30)) * 1566083941u)) - std::uint32_t(i);
        ++i;
        if (i >= N) {
            mt_[0] = mt_[N - 1];
            i = 1;
        }
    }
    // Setting the top bit of mt_[0] keeps the state from being all zero.
    mt_[0] = 0x80000000u;
    index = N;
}

void MersenneTwister::refill()
{
    // An index of N + 1 leads to seeding with the fixed value 5489 before the state is
    // regenerated.
    if (index == N + 1)
        init_genrand(5489u);
    std::uint32_t *mt = mt_;
    int kk = 0;
    // Words below N - M take their partner M places ahead; the next loop wraps that partner around
    // with kk + M - N, and the last word pairs with mt[0].
    for (; kk < N - M; ++kk) {
        const std::uint32_t y = (mt[kk] & UPPER_MASK) | (mt[kk + 1] & LOWER_MASK);
        mt[kk] = mt[kk + M] ^ (y >> 1) ^ ((y & 1u) ? MATRIX_A : 0u);
    }
    for (; kk < N - 1; ++kk) {
        const std::uint32_t y = (mt[kk] & UPPER_MASK) | (mt[kk + 1] & LOWER_MASK);
        mt[kk] = mt[kk + (M - N)] ^ (y >> 1) ^ ((y & 1u) ? MATRIX_A : 0u);
    }
    const std::uint32_t y = (mt[N - 1] & UPPER_MASK) | (mt[0] & LOWER_MASK);
    mt[N - 1] = mt[M - 1] ^ (y >> 1) ^ ((y & 1u) ? MATRIX_A : 0u);
    index = 0;
}

double MersenneTwister::genrand_res53()
{
    const std::uint32_t a = genrand_int32() >> 5;
    const std::uint32_t b = genrand_int32() >> 6;
    // a keeps 27 bits and b keeps 26, so a * 2^26 + b is a 53-bit integer, and dividing by 2^53
    // gives a double in [0, 1).
    return (a * 67108864.0 + b) * (1.0 / 9007199254740992.0);
}

std::int32_t MersenneTwister::nextInt(std::int32_t n)
{
    if (n <= 0) {
        logError("MersenneTwister::nextInt, n:$ is no range", n);
        return 0;
    }
    // The modulo maps the draw into 0..n-1.
    return genrand_int31() % n;
}

bool MersenneTwister::rangeOK(std::int64_t low, std::int64_t high, const char *caller) const
{
    // high - low + 1 must be a non-zero 32-bit divisor.
    const std::int64_t span = high - low + 1;
    // Only the low 32 bits of the span count; e.g. low 0 and high 0xFFFFFFFF give a span of 2^32,
    // whose low word is 0, so that range is refused just like high < low.
    if (high < low || std::int32_t(std::uint32_t(span)) == 0) {
        logError("MersenneTwister::$, no range low:$, high:$", caller, low, high);
        return false;
    }
    return true;
}

// Shared by the unsigned and character helpers; a refused range returns low unchanged.
std::uint32_t MersenneTwister::rangeValue(std::uint32_t low, std::uint32_t high, const char *caller)
{
    if (!rangeOK(low, high, caller))
        return low;
    const std::int32_t span = std::int32_t(high - low + 1);
    return low + std::uint32_t(genrand_int31() % span);
}

std::uint32_t MersenneTwister::nextUINTRange(std::uint32_t low, std::uint32_t high)
{
    return rangeValue(low, high, "nextUINTRange");
}

std::int32_t MersenneTwister::nextIntRange(std::int32_t low, std::int32_t high)
{
    if (!rangeOK(low, high, "nextIntRange"))
        return low;
    // The span is computed in 64 bits before being cut to 32; e.g. low -5 and high 5 give a span
    // of 11 and results from -5 to 5.
    const std::int32_t span = std::int32_t(std::uint32_t(std::int64_t(high) - std::int64_t(low) + 1));
    return std::int32_t(std::uint32_t(low) + std::uint32_t(genrand_int31() % span));
}

double MersenneTwister::nextDoublePlusMinus()
{
    // Six of the 11 residues give a negative sign.
    const bool negative = genrand_int31() % 11 < 6;
    const double magnitude = genrand_real1();
    return negative ? -magnitude : magnitude;
}

char MersenneTwister::nextAsciiLetter(bool capital)
{
    if (capital)
        return char('A' + genrand_int31() % 26);
    // Without capital, 5 of the 11 residues choose uppercase, and the letter itself takes a second
    // draw.
    const bool upper = genrand_int31() % 11 > 5;
    return char((upper ? 'A' : 'a') + genrand_int31() % 26);
}

QChar MersenneTwister::next_chin_char(bool small)
{
    if (small)
        return QChar(ushort(0x4F00 + genrand_int31() % 784));
    return QChar(ushort(0x0400 + genrand_int31() % 39936));
}

QChar MersenneTwister::next_greek_char()
{
    // 57 code units, from 0x0391 up to 0x03C9.
    return QChar(ushort(0x0391 + genrand_int31() % 57));
}

QChar MersenneTwister::next_unicode_char(QChar first, QChar last)
{
    // Goes through rangeValue, so first > last yields first.
    return QChar(ushort(rangeValue(first.unicode(), last.unicode(), "next_unicode_char")));
}

QChar MersenneTwister::next_word_delimiter(const QString &text)
{
    if (text.isEmpty()) {
        logError("MersenneTwister::next_word_delimiter, empty text");
        return QChar();
    }
    return text.at(genrand_int31() % text.size());
}

// Writes n - 1 drawn bytes and then a closing zero; e.g. n = 4 gives three characters. A refused
// range fills every byte with low.
void MersenneTwister::fillCharArray(char *buffer, std::uint64_t n, std::uint32_t low, std::uint32_t high)
{
    if (buffer == nullptr || n == 0) {
        logError("MersenneTwister::fillCharArray, no room for the zero byte, n:$", n);
        return;
    }
    const bool ok = rangeOK(low, high, "fillCharArray");
    const std::int32_t span = ok ? std::int32_t(high - low + 1) : 1;
    for (std::uint64_t i = 0; i + 1 < n; ++i)
        buffer[i] = char(ok ? low + std::uint32_t(genrand_int31() % span) : low);
    buffer[n - 1] = '\0';
}

void MersenneTwister::fillQByteArray(QByteArray &bytes, std::uint64_t count, std::uint32_t low, std::uint32_t high)
{
    const int start = bytes.size();
    // The limit is measured from the array's current size, so appending never takes the size past
    // the largest int.
    if (count > std::uint64_t(0x7FFFFFFF - start)) {
        logError("MersenneTwister::fillQByteArray, count:$ does not fit a byte array", count);
        return;
    }
    const bool ok = rangeOK(low, high, "fillQByteArray");
    const std::int32_t span = ok ? std::int32_t(high - low + 1) : 1;
    // Only the new tail is filled, so the bytes already in the array stay.
    bytes.resize(start + int(count));
    char *p = bytes.data() + start;
    for (std::uint64_t i = 0; i < count; ++i)
        p[i] = char(ok ? low + std::uint32_t(genrand_int31() % span) : low);
}

QByteArray MersenneTwister::randQByteArray(std::uint64_t count, std::uint32_t low, std::uint32_t high)
{
    QByteArray bytes;
    fillQByteArray(bytes, count, low, high);
    return bytes;
}

// Caps a length at bufSize - 1 so that the zero byte fits; e.g. bufSize 100 turns a length of 150
// into 99, and a length of exactly 99 also logs the warning but stays 99.
std::uint64_t MersenneTwister::cutLength(std::uint64_t length) const
{
    if (bufSize == 0 || length >= bufSize - 1) {
        logWarn("MersenneTwister::randString, len > MAX_RAND_STRING, cut to:$", bufSize);
        return bufSize == 0 ? 0 : bufSize - 1;
    }
    return length;
}

const char *MersenneTwister::randString(std::uint64_t length)
{
    // Even with bufSize 0, the two-byte minimum allocation holds the zero byte.
    if (bufSize < 1) {
        logError("MersenneTwister::randString, string buffer size $ is below 1", bufSize);
        bufRandString[0] = '\0';
        return bufRandString;
    }
    // A length of 0 skips cutLength and gives an empty text.
    if (length > 0)
        length = cutLength(length);
    for (std::uint64_t i = 0; i < length; ++i)
        bufRandString[i] = char('A' + genrand_int31() % 26);
    bufRandString[length] = '\0';
    return bufRandString;
}

const char *MersenneTwister::randLine(std::uint64_t length, std::uint32_t maxWordLength, bool capital, char endChar)
{
    bufRandString[0] = '\0';
    // Needs room for at least one character and the zero byte, a non-empty line, and a word length
    // that fits int32 for the modulo.
    if (bufSize < 2 || length < 1 || maxWordLength == 0 || maxWordLength > 0x7FFFFFFFu) {
        logError("MersenneTwister::randLine, no line of length:$, word length:$, buffer size:$", length,
                 maxWordLength, bufSize);
        return bufRandString;
    }
    const std::uint64_t n = cutLength(length);
    const std::int32_t w = std::int32_t(maxWordLength);
    // c is the current word length, from 1 to maxWordLength. A space goes wherever the position is
    // a non-zero multiple of the current c, and c is then redrawn.
    std::uint64_t c = std::uint64_t(genrand_int31() % w + 1);
    for (std::uint64_t i = 0; i + 1 < n; ++i) {
        if (i != 0 && i % c == 0) {
            bufRandString[i] = ' ';
            c = std::uint64_t(genrand_int31() % w + 1);
            continue;
        }
        const std::int32_t d = genrand_int31();
        if (capital)
            bufRandString[i] = char('A' + d % 26);
        else if (d % 11 < 6)
            bufRandString[i] = char('a' + genrand_int31() % 26);
        else
            bufRandString[i] = char('A' + genrand_int31() % 26);
    }
    // The last of the n characters becomes endChar, and the zero byte follows at n, which
    // cutLength keeps below bufSize.
    bufRandString[n - 1] = endChar;
    bufRandString[n] = '\0';
    return bufRandString;
}

// --- C runtime wrappers ------------------------------------------------------

void gRandIni()
{
    // Seeds the C runtime generator with the current time in seconds.
    std::srand(static_cast<unsigned>(std::time(nullptr)));
}

int gRand(int n)
{
    if (n <= 0) {
        logError("gRand, n:$ is no range", n);
        return 0;
    }
    return std::rand() % n;
}

int gRand(int low, int high)
{
    // Here high is exclusive: results run from low to high - 1. An empty, negative or over-wide
    // range gives low.
    if (std::int64_t(high) - std::int64_t(low) <= 0 || std::int64_t(high) - std::int64_t(low) > 0x7FFFFFFF) {
        logError("gRand, no range low:$, high:$", low, high);
        return low;
    }
    return low + std::rand() % (high - low);
}

void gRandBuffer(unsigned char *buffer, std::uint64_t length)
{
    if (buffer == nullptr)
        return;
    // Each byte is rand() % 255, so the values run from 0 to 254.
    for (std::uint64_t i = 0; i < length; ++i)
        buffer[i] = static_cast<unsigned char>(std::rand() % 255);
}

QString gRandString(int count)
{
    QString text;
    // A count of 0 or below gives an empty string.
    for (int i = 0; i < count; ++i)
        text += QLatin1Char(char('A' + std::rand() % 26));
    return text;
}

} // namespace qel
