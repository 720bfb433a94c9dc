#pragma once

// A content query's regular expression compiled a second time for UTF-8
// bytes (PCRE2's 8-bit library, JIT where the machine has it), so a unit of
// valid UTF-8 is matched where it lies, with byte offsets, without a text
// decoding per unit. The options are those of the Qt form; the global match
// steps over empty matches the way Qt's iterator does. The compiled form is
// shared by copies (matching only reads it); match data and the JIT stack
// are per thread.

#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace qel {
namespace find {

// The length of the strict UTF-8 sequence at s[i] (no overlong forms, no
// surrogates, nothing above U+10FFFF), 0 when the byte starts none. Every
// byte outside such a sequence is one U+FFFD to the search.
inline std::uint32_t strictUtf8Length(const unsigned char *s, std::size_t i, std::size_t n)
{
    const unsigned char c = s[i];
    if (c < 0x80)
        return 1;
    std::uint32_t len = 0;
    std::uint32_t cp = 0;
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        cp = c & 0x07;
    }
    if (len == 0 || i + len > n)
        return 0;
    for (std::uint32_t j = 1; j < len; ++j) {
        if ((s[i + j] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (s[i + j] & 0x3F);
    }
    if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
        return 0;
    return len;
}

class ByteRegEx
{
public:
    // Null when the expression has no byte form with the same meaning (it
    // does not compile, or matches single code units with \C).
    static std::shared_ptr<const ByteRegEx> compile(const QRegularExpression &regEx);

    ~ByteRegEx();
    ByteRegEx(const ByteRegEx &) = delete;
    ByteRegEx &operator=(const ByteRegEx &) = delete;

    // Whether this is the byte form of `regEx`.
    bool isFormOf(const QRegularExpression &regEx) const
    {
        return regEx.pattern() == m_pattern && regEx.patternOptions() == m_options;
    }

    // An ASCII byte that every match contains, -1 when there is none known.
    // The text form's units hold that character exactly where the bytes
    // hold this byte (an invalid byte never decodes to ASCII), so a unit
    // without it has no match in either form.
    int requiredByte() const { return m_required; }

    // Whether a match inside one line is also a match at the same place of
    // any text around that line: the pattern asserts nothing about what
    // lies outside its match (no anchors, look-arounds, atomic or
    // possessive parts, verbs). Then the first match in a whole file of
    // UTF-8 tells from which line on a line can match.
    bool matchesAnywhere() const { return m_anywhere; }

    // Where the first match at or after `from` starts: -1 for none, -2 when
    // the subject cannot be matched whole (not UTF-8, a match error).
    // `checked`: the subject was found to be UTF-8 by an earlier call.
    std::int64_t firstStart(const char *subject, std::size_t size, std::size_t from, bool &checked) const;

    // One thread's match block and JIT stack, made at its first match.
    struct ThreadMatch;

    enum class Outcome { Matched, NotUtf8 };
    // Every match of a global match over [subject, subject + size), empty
    // matches included, as byte ranges [first, second), up to `cap`; a match
    // error ends the walk as it ends Qt's iterator. Bytes that are not UTF-8
    // are matched as the text form sees them, one U+FFFD each, and a range
    // over one covers that one byte. NotUtf8 (and no ranges) only when no
    // match block could be made.
    Outcome matchAll(const char *subject, std::size_t size, std::uint64_t cap,
                     std::vector<std::pair<std::size_t, std::size_t>> &out) const;
    // The same with the calling thread's storage looked up once by the
    // caller (threadStorage), for a loop over many short subjects.
    Outcome matchAll(ThreadMatch &storage, const char *subject, std::size_t size, std::uint64_t cap,
                     std::vector<std::pair<std::size_t, std::size_t>> &out) const;
    static ThreadMatch &threadStorage();

private:
    ByteRegEx() = default;
    // The walk itself; `checked` 0 makes the first match check the subject,
    // PCRE2_NO_UTF_CHECK says it is known to be UTF-8.
    int matchFrom(ThreadMatch &tm, const char *subject, std::size_t size, std::uint64_t cap,
                  std::vector<std::pair<std::size_t, std::size_t>> &out, std::uint32_t checked) const;

    void *m_code = nullptr; // pcre2_code_8
    QString m_pattern;
    QRegularExpression::PatternOptions m_options;
    bool m_crlfNewline = false;
    int m_required = -1;
    bool m_anywhere = false;
};

} // namespace find
} // namespace qel
