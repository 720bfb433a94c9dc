#pragma once

// Splits a text at a set of single-byte delimiters into owned tokens and hands
// them out one after another, optionally converted to numbers.
//
// Runs of delimiters give no empty tokens; with the keep flag every delimiter
// becomes a one-character token of its own. Reads past the end never fail:
// they give an empty text or the caller's default.

#include "qel/BaseExport.h"

#include <QString>
#include <QVector>

#include <cstdint>
#include <queue>
#include <stack>

namespace qel {

class BASE_EXPORT Tokenizer
{
public:
    Tokenizer() = default;
    Tokenizer(const QString &text, const QString &delimiters, bool keepDelimiters = false);

    // Appends the tokens of `text` and sets the position to the first token.
    // Delimiters are compared as UTF-8 bytes, so they are meant to be ASCII.
    void scan(const QString &text, const QString &delimiters, bool keepDelimiters = false);

    QString nextToken();
    QString peekNextToken() const;
    bool isPeekNextToken(const QString &text) const;
    bool hasMoreToken() const { return m_pos < uint32_t(m_tokens.size()); }
    bool isLastToken() const { return m_pos == uint32_t(m_tokens.size()); }
    uint32_t remain() const { return hasMoreToken() ? uint32_t(m_tokens.size()) - m_pos : 0; }
    uint32_t size() const { return uint32_t(m_tokens.size()); }
    void reset() { m_pos = 0; }

    QString tokenAt(uint32_t index) const;
    QString operator[](uint32_t index) const { return tokenAt(index); }

    // Take the next token (when one remains) and convert it; the default when
    // none remains or the token does not convert.
    int32_t nextInt(int32_t defaultValue = 0);
    uint32_t nextUInt(uint32_t defaultValue = 0);
    int64_t nextLong(int64_t defaultValue = 0);
    uint64_t nextULong(uint64_t defaultValue = 0);
    float nextFloat(float defaultValue = 0.0f);

    // The token at an index converted without a success check (0 for a token
    // that is no number); the default for an index out of range or an empty token.
    int32_t intAt(uint32_t index, int32_t defaultValue = 0) const;
    uint32_t uintAt(uint32_t index, uint32_t defaultValue = 0) const;
    int64_t LONG_at(uint32_t index, int64_t defaultValue = 0) const;
    uint64_t ULONG_at(uint32_t index, uint64_t defaultValue = 0) const;

    bool isNextToken_a_Number() const;

    std::stack<QString> getStack() const;
    std::queue<QString> getQueue() const;

    void show(int indent = 0) const;
    void printSpace(unsigned) const {}

private:
    uint32_t m_pos = 0;
    QVector<QString> m_tokens;
};

} // namespace qel
