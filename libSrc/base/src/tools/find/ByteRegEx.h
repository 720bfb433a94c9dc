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

    enum class Outcome { Matched, NotUtf8 };
    // Every match of a global match over [subject, subject + size), empty
    // matches included, as byte ranges [first, second), up to `cap`; a match
    // error ends the walk as it ends Qt's iterator. NotUtf8 (and no ranges)
    // when the bytes are not valid UTF-8.
    Outcome matchAll(const char *subject, std::size_t size, std::uint64_t cap,
                     std::vector<std::pair<std::size_t, std::size_t>> &out) const;

private:
    ByteRegEx() = default;

    void *m_code = nullptr; // pcre2_code_8
    QString m_pattern;
    QRegularExpression::PatternOptions m_options;
    bool m_crlfNewline = false;
    int m_required = -1;
};

} // namespace find
} // namespace qel
