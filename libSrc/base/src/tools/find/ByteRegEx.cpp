#include "tools/find/ByteRegEx.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

namespace qel {
namespace find {

namespace {

std::uint32_t pcreOptions(QRegularExpression::PatternOptions options)
{
    std::uint32_t out = PCRE2_UTF;
    if (options & QRegularExpression::CaseInsensitiveOption)
        out |= PCRE2_CASELESS;
    if (options & QRegularExpression::DotMatchesEverythingOption)
        out |= PCRE2_DOTALL;
    if (options & QRegularExpression::MultilineOption)
        out |= PCRE2_MULTILINE;
    if (options & QRegularExpression::ExtendedPatternSyntaxOption)
        out |= PCRE2_EXTENDED;
    if (options & QRegularExpression::InvertedGreedinessOption)
        out |= PCRE2_UNGREEDY;
    if (options & QRegularExpression::DontCaptureOption)
        out |= PCRE2_NO_AUTO_CAPTURE;
    if (options & QRegularExpression::UseUnicodePropertiesOption)
        out |= PCRE2_UCP;
    return out;
}

} // namespace

// What one thread needs to match: a match block for the whole match and a
// JIT stack of the size Qt gives its own (32 KiB growing to 512 KiB).
struct ByteRegEx::ThreadMatch
{
    pcre2_match_data *data = nullptr;
    pcre2_match_context *context = nullptr;
    pcre2_jit_stack *stack = nullptr;
    // A subject that is not UTF-8, each stray byte as U+FFFD, and where each
    // U+FFFD starts in it; kept with the match block, so that one look-up of
    // the thread's storage serves a whole match.
    std::string repaired;
    std::vector<std::size_t> replaced;

    ThreadMatch()
    {
        data = pcre2_match_data_create(1, nullptr);
        context = pcre2_match_context_create(nullptr);
        stack = pcre2_jit_stack_create(32 * 1024, 512 * 1024, nullptr);
        if (context && stack)
            pcre2_jit_stack_assign(context, nullptr, stack);
    }
    ~ThreadMatch()
    {
        pcre2_jit_stack_free(stack);
        pcre2_match_context_free(context);
        pcre2_match_data_free(data);
    }
    ThreadMatch(const ThreadMatch &) = delete;
    ThreadMatch &operator=(const ThreadMatch &) = delete;
};

namespace {

ByteRegEx::ThreadMatch &threadMatch()
{
    thread_local ByteRegEx::ThreadMatch match;
    return match;
}

// Conservatively: false for anything that may look outside the match.
bool assertsNothingOutside(const QString &pattern)
{
    const int n = pattern.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('\\')) {
            if (i + 1 < n && QByteArrayLiteral("AzZGK").contains(char(pattern.at(i + 1).unicode())))
                return false;
            ++i;
            continue;
        }
        if (c == QLatin1Char('$'))
            return false;
        if (c == QLatin1Char('^') && !(i > 0 && pattern.at(i - 1) == QLatin1Char('[')
                                       && !(i > 1 && pattern.at(i - 2) == QLatin1Char('\\'))))
            return false;
        if (c == QLatin1Char('(') && i + 1 < n
            && (pattern.at(i + 1) == QLatin1Char('?') || pattern.at(i + 1) == QLatin1Char('*')))
            return false;
        if (c == QLatin1Char('+') && i > 0
            && QByteArrayLiteral("*+?}").contains(char(pattern.at(i - 1).unicode())))
            return false;
    }
    return true;
}

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

constexpr std::size_t kKeepRepaired = std::size_t(1) << 20;

// 0 for ASCII, 1 for a byte that starts no strict sequence (a continuation
// byte, C0, C1, F5 to FF), else the length of the sequence it may start.
struct ByteClasses
{
    unsigned char of[256];
    constexpr ByteClasses() : of()
    {
        for (int b = 0; b < 256; ++b)
            of[b] = b < 0x80 ? 0 : b < 0xC2 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : b < 0xF5 ? 4 : 1;
    }
};
constexpr ByteClasses kByteClass;

// Where the first byte at or after i that starts no strict UTF-8 sequence
// lies, n for none: the same rule the matcher checks a subject by, ASCII
// passed eight bytes at a time.
std::size_t firstStrayByte(const unsigned char *s, std::size_t i, std::size_t n)
{
    while (i < n) {
        for (; i + 8 <= n; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, s + i, 8);
            if (word & 0x8080808080808080ULL)
                break;
        }
        if (i >= n)
            break;
        if (s[i] < 0x80) {
            ++i;
            continue;
        }
        const std::uint32_t len = strictUtf8Length(s, i, n);
        if (len == 0)
            return i;
        i += len;
    }
    return n;
}

} // namespace

std::shared_ptr<const ByteRegEx> ByteRegEx::compile(const QRegularExpression &regEx)
{
    const QString pattern = regEx.pattern();
    // \C is one code unit: a byte here, a UTF-16 unit in the Qt form.
    if (!regEx.isValid() || pattern.contains(QLatin1String("\\C")))
        return nullptr;
    const QByteArray utf8 = pattern.toUtf8();
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code *code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(utf8.constData()), PCRE2_SIZE(utf8.size()),
                                     pcreOptions(regEx.patternOptions()), &error, &errorOffset, nullptr);
    if (!code)
        return nullptr;
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE); // without JIT the interpreter matches
    std::shared_ptr<ByteRegEx> out(new ByteRegEx());
    out->m_code = code;
    out->m_pattern = pattern;
    out->m_options = regEx.patternOptions();
    // \b and \B see a line feed (or nothing) around a line: not a word
    // character either way, so they may stay.
    out->m_anywhere = assertsNothingOutside(pattern)
                      && !(regEx.patternOptions() & QRegularExpression::ExtendedPatternSyntaxOption);
    std::uint32_t newline = 0;
    pcre2_pattern_info(code, PCRE2_INFO_NEWLINE, &newline);
    out->m_crlfNewline = newline == PCRE2_NEWLINE_CRLF || newline == PCRE2_NEWLINE_ANY
                         || newline == PCRE2_NEWLINE_ANYCRLF;
    // The library does not say whether its literal is caseless: only
    // patterns without case options, inline or given, use it.
    if (!(regEx.patternOptions() & QRegularExpression::CaseInsensitiveOption)
        && !pattern.contains(QLatin1String("(?"))) {
        for (const auto &info : {std::make_pair(PCRE2_INFO_LASTCODETYPE, PCRE2_INFO_LASTCODEUNIT),
                                 std::make_pair(PCRE2_INFO_FIRSTCODETYPE, PCRE2_INFO_FIRSTCODEUNIT)}) {
            std::uint32_t type = 0;
            std::uint32_t unit = 0;
            if (pcre2_pattern_info(code, info.first, &type) == 0 && type == 1
                && pcre2_pattern_info(code, info.second, &unit) == 0 && unit < 0x80) {
                out->m_required = int(unit);
                break;
            }
        }
    }
    return out;
}

ByteRegEx::~ByteRegEx()
{
    pcre2_code_free(static_cast<pcre2_code *>(m_code));
}

ByteRegEx::ThreadMatch &ByteRegEx::threadStorage()
{
    return threadMatch();
}

ByteRegEx::Outcome ByteRegEx::matchAll(const char *subject, std::size_t size, std::uint64_t cap,
                                       std::vector<std::pair<std::size_t, std::size_t>> &out) const
{
    return matchAll(threadMatch(), subject, size, cap, out);
}

ByteRegEx::Outcome ByteRegEx::matchAll(ThreadMatch &tm, const char *subject, std::size_t size, std::uint64_t cap,
                                       std::vector<std::pair<std::size_t, std::size_t>> &out) const
{
    out.clear();
    if (!tm.data)
        return Outcome::NotUtf8; // no match block: let the text form match
    // The subject is checked here, once, instead of by the matcher, which
    // would check it again before refusing it.
    const auto *s = reinterpret_cast<const unsigned char *>(subject);
    std::size_t stray = firstStrayByte(s, 0, size);
    if (stray == size) {
        matchFrom(tm, subject, size, cap, out, PCRE2_NO_UTF_CHECK);
        return Outcome::Matched;
    }

    // Not UTF-8: each stray byte becomes U+FFFD's three bytes, the copy is
    // matched, and the ranges move back onto the subject's bytes. Binary data
    // is stray byte after stray byte: the copy is written in place, at most
    // three bytes for one.
    std::string &repaired = tm.repaired;
    std::vector<std::size_t> &replaced = tm.replaced;
    if (repaired.size() < 3 * size)
        repaired.resize(3 * size);
    if (replaced.size() < size)
        replaced.resize(size);
    char *const into = &repaired[0];
    std::size_t *const at = replaced.data(); // [0, count): where each U+FFFD starts in the copy
    std::size_t count = 0;
    char *o = into;
    std::memcpy(o, subject, stray);
    o += stray;
    std::size_t i = stray;
    while (i < size) {
        const unsigned char c = s[i];
        const unsigned k = kByteClass.of[c];
        if (k <= 1) {
            // An ASCII byte as it is, a byte that starts no sequence as
            // U+FFFD, without a branch on which (random bytes defeat the
            // prediction); the slot and the two tail bytes are overwritten
            // after an ASCII byte.
            at[count] = std::size_t(o - into);
            count += k;
            o[0] = k ? char(0xEF) : char(c);
            o[1] = char(0xBF);
            o[2] = char(0xBD);
            o += 1 + 2 * k;
            ++i;
            continue;
        }
        const std::uint32_t len = strictUtf8Length(s, i, size);
        if (len != 0) {
            std::memcpy(o, s + i, len);
            o += len;
            i += len;
            continue;
        }
        at[count++] = std::size_t(o - into);
        o[0] = char(0xEF);
        o[1] = char(0xBF);
        o[2] = char(0xBD);
        o += 3;
        ++i;
    }
    const std::size_t repairedSize = std::size_t(o - into);
    out.clear();
    // Valid UTF-8 by construction: whole sequences and U+FFFD.
    const int rc = matchFrom(tm, into, repairedSize, cap, out, PCRE2_NO_UTF_CHECK);
    if (rc == 0) {
        const auto back = [at, count](std::size_t pos) {
            // Ranges end on character boundaries, never inside a U+FFFD.
            const std::size_t before = std::size_t(std::lower_bound(at, at + count, pos) - at);
            return pos - 2 * before;
        };
        for (auto &range : out) {
            range.first = back(range.first);
            range.second = back(range.second);
        }
    }
    // The copies of a long line go back to the system; short ones are kept.
    if (replaced.size() * sizeof(std::size_t) > kKeepRepaired) {
        std::string().swap(repaired);
        std::vector<std::size_t>().swap(replaced);
    }
    return rc == 0 ? Outcome::Matched : Outcome::NotUtf8; // refused: the text form decides
}

std::int64_t ByteRegEx::firstStart(const char *subject, std::size_t size, std::size_t from, bool &checked) const
{
    ThreadMatch &tm = threadMatch();
    if (!tm.data || from > size)
        return -2;
    const int rc = pcre2_match(static_cast<const pcre2_code *>(m_code), reinterpret_cast<PCRE2_SPTR>(subject), size,
                               from, checked ? PCRE2_NO_UTF_CHECK : 0, tm.data, tm.context);
    if (rc == PCRE2_ERROR_NOMATCH) {
        checked = true;
        return -1;
    }
    if (rc < 0)
        return -2;
    checked = true;
    return std::int64_t(pcre2_get_ovector_pointer(tm.data)[0]);
}

int ByteRegEx::matchFrom(ThreadMatch &tm, const char *subject, std::size_t size, std::uint64_t cap,
                         std::vector<std::pair<std::size_t, std::size_t>> &out, std::uint32_t checked) const
{
    const auto *code = static_cast<const pcre2_code *>(m_code);
    const auto *s = reinterpret_cast<PCRE2_SPTR>(subject);
    std::size_t offset = 0;
    bool previousEmpty = false;
    for (;;) {
        int rc;
        if (previousEmpty) {
            rc = pcre2_match(code, s, size, offset, checked | PCRE2_NOTEMPTY_ATSTART | PCRE2_ANCHORED, tm.data,
                             tm.context);
            if (rc == PCRE2_ERROR_NOMATCH) {
                // One character on, a CR LF pair as one when CR LF ends lines.
                ++offset;
                if (m_crlfNewline && offset < size && subject[offset - 1] == '\r' && subject[offset] == '\n')
                    ++offset;
                else
                    while (offset < size && isContinuation(static_cast<unsigned char>(subject[offset])))
                        ++offset;
                if (offset > size)
                    return 0;
                rc = pcre2_match(code, s, size, offset, checked, tm.data, tm.context);
            }
        } else {
            rc = pcre2_match(code, s, size, offset, checked, tm.data, tm.context);
        }
        if (rc <= PCRE2_ERROR_UTF8_ERR1 && rc >= PCRE2_ERROR_UTF8_ERR21) {
            out.clear();
            return rc;
        }
        if (rc < 0)
            return 0; // no further match, or an error: the walk ends
        checked = PCRE2_NO_UTF_CHECK;
        const PCRE2_SIZE *ov = pcre2_get_ovector_pointer(tm.data);
        out.emplace_back(std::size_t(ov[0]), std::size_t(ov[1]));
        if (out.size() >= cap)
            return 0;
        previousEmpty = ov[0] == ov[1];
        offset = ov[1];
    }
}

} // namespace find
} // namespace qel
