#pragma once

// Splits a text into views (no copies) and knows the token kinds of a small
// expression language: numbers, real numbers, double-quoted strings,
// operators, brackets and white space.
//
// The views point into the text given to the constructor or to buildToken:
// that text must outlive the tokenizer and stay unchanged. Reads out of range
// give a shared empty view, which callers must not write to.

#include "qel/BaseExport.h"

#include <QString>
#include <QStringRef>
#include <QVector>

#include <cstdint>
#include <set>

namespace qel {

class BASE_EXPORT XTokenizer
{
public:
    using Tokens = QVector<QStringRef>;

    XTokenizer() = default;
    XTokenizer(const QString &text, const QString &delimiters, bool keepDelimiters = false, bool quotes = false);
    // The views would point into a temporary.
    XTokenizer(QString &&, const QString &, bool = false, bool = false) = delete;

    // Replaces the tokens by those of `text`; returns their number. With
    // `quotes` a double-quoted stretch is one token, quotes included; an
    // unclosed quote drops the rest of the text.
    uint32_t buildToken(const QString &text, const QString &delimiters, bool keepDelimiters = false, bool quotes = false);
    uint32_t buildToken(QString &&, const QString &, bool = false, bool = false) = delete;

    QStringRef &tokenAt(int index);
    const QStringRef &tokenAt(int index) const;
    QStringRef &operator[](int index) { return tokenAt(index); }
    const QStringRef &operator[](int index) const { return tokenAt(index); }
    const QStringRef &currentToken(int offset = 0) const { return tokenAt(pos + offset); }
    const QStringRef &firstToken() const { return tokenAt(0); }
    const QStringRef &lastToken() const { return tokenAt(m_tokens.size() - 1); }

    // The view at the position; the position moves on in any case, also past
    // the end.
    QStringRef &nextToken() { return tokenAt(pos++); }
    void putBack()
    {
        if (pos > 0)
            --pos;
    }

    bool hasMoreToken() const { return pos < m_tokens.size(); }
    explicit operator bool() const { return hasMoreToken(); }
    void seekHome() { pos = 0; }
    void reset() { pos = 0; }
    uint64_t size() const { return uint64_t(m_tokens.size()); }
    uint64_t rest() const { return hasMoreToken() ? uint64_t(m_tokens.size() - pos) : 0; }

    QString stringAt(int index) const { return tokenAt(index).toString(); }

    Tokens::iterator begin() { return m_tokens.begin(); }
    Tokens::iterator end() { return m_tokens.end(); }
    Tokens::const_iterator begin() const { return m_tokens.begin(); }
    Tokens::const_iterator end() const { return m_tokens.end(); }
    Tokens &get_token_direct() { return m_tokens; }
    const Tokens &get_token_direct() const { return m_tokens; }

    bool is_Next_Token(const QString &text) const { return tokenAt(pos) == text; }

    // The view at position + offset is one character out of `chars`.
    bool is_Operator(int offset, const QString &chars) const { return is_Operator(currentToken(offset), chars); }
    bool is_Bracket_open(int offset, const QString &chars) const { return is_Operator(currentToken(offset), chars); }
    bool is_Bracket_close(int offset, const QString &chars) const { return is_Operator(currentToken(offset), chars); }
    bool is_One_of_these_Chars(int offset, const QString &chars) const { return is_Operator(currentToken(offset), chars); }
    bool is_Number(int offset = 0) const { return is_Number(currentToken(offset)); }
    bool is_RealNumber(int offset = 0) const { return is_RealNumber(currentToken(offset)); }
    bool is_String(int offset = 0) const { return is_String(currentToken(offset)); }
    // Counted from the start of the list, not from the position.
    bool is_WhiteSpace(int index) const { return is_WhiteSpace(tokenAt(index)); }

    static bool is_Operator(const QStringRef &token, const QString &chars);
    static bool is_Bracket_open(const QStringRef &token, const QString &chars) { return is_Operator(token, chars); }
    static bool is_Bracket_close(const QStringRef &token, const QString &chars) { return is_Operator(token, chars); }
    static bool is_One_of_these_Chars(const QStringRef &token, const QString &chars) { return is_Operator(token, chars); }
    static bool is_Number(const QStringRef &token);
    static bool is_RealNumber(const QStringRef &token);
    static bool is_String(const QStringRef &token);
    static bool is_WhiteSpace(const QStringRef &token);

    // The view without its quotes when it is a quoted string, else unchanged.
    static QStringRef get_String(const QStringRef &token);
    // A copy without blanks, tabs, line feeds and carriage returns.
    static QString removeWhitespace(const QString &text);

    // Keeps only the views holding something other than blanks and tabs;
    // the position goes back to 0.
    void remove_White_Space_Token();

    // The next view as a number; the position moves on in any case. 0 and an
    // ERROR line when it is no number.
    int nextInt();
    double nextDouble();

    void fill(std::set<QString> &texts) const;
    void show(int indent = 0, bool kinds = true) const;

    // Callers that walk the tokens themselves move this.
    int32_t pos = 0;

private:
    Tokens m_tokens;
};

} // namespace qel
