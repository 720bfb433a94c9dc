/*
 * Splits a text into tokens at any of a set of delimiter characters, optionally keeping each
 * delimiter as a token of its own. The tokens are then served in order through a cursor (next and
 * peek) or by index (the At readers, which ignore the cursor). The numeric readers fall back to a
 * default when tokens run out. Splitting tests each UTF-8 byte on its own against a 256-entry
 * table.
 */
#include "qel/Tokenizer.h"

#include "qel/Logger.h"
#include "qel/XError.h"

#include <QByteArray>

#include <array>

namespace qel {

Tokenizer::Tokenizer(const QString &text, const QString &delimiters, bool keepDelimiters)
{
    scan(text, delimiters, keepDelimiters);
}

// Only the cursor restarts here; tokens from any earlier scan stay in the list. No empty token is
// produced: with ',' as delimiter, "a,,b" gives a and b, or a , , b when delimiters are kept.
void Tokenizer::scan(const QString &text, const QString &delimiters, bool keepDelimiters)
{
    m_pos = 0;
    const QByteArray bytes = text.toUtf8();
    const QByteArray delimBytes = delimiters.toUtf8();
    std::array<bool, 256> isDelim{};
    for (char c : delimBytes)
        isDelim[static_cast<unsigned char>(c)] = true;

    const char *data = bytes.constData();
    const int n = bytes.size();
    int start = 0;
    for (int i = 0; i < n; ++i) {
        if (!isDelim[static_cast<unsigned char>(data[i])])
            continue;
        if (i > start)
            m_tokens.append(QString::fromUtf8(data + start, i - start));
        if (keepDelimiters)
            m_tokens.append(QString::fromUtf8(data + i, 1));
        start = i + 1;
    }
    if (start < n)
        m_tokens.append(QString::fromUtf8(data + start, n - start));
}

// Once the tokens are exhausted this returns an empty text and leaves the cursor where it is.
QString Tokenizer::nextToken()
{
    if (!hasMoreToken())
        return QString();
    return m_tokens.at(int(m_pos++));
}

QString Tokenizer::peekNextToken() const
{
    return hasMoreToken() ? m_tokens.at(int(m_pos)) : QString();
}

bool Tokenizer::isPeekNextToken(const QString &text) const
{
    return hasMoreToken() && m_tokens.at(int(m_pos)) == text;
}

// An index past the end gives an empty text.
QString Tokenizer::tokenAt(uint32_t index) const
{
    return index < uint32_t(m_tokens.size()) ? m_tokens.at(int(index)) : QString();
}

namespace {

// Takes the next token when one remains and converts it with `convert`
// (a Qt conversion taking a bool* for success).
template <typename T, typename Convert>
T takeNext(const QVector<QString> &tokens, uint32_t &pos, T defaultValue, Convert convert)
{
    if (pos >= uint32_t(tokens.size()))
        return defaultValue;
    bool ok = false;
    // The cursor moves past the token even when conversion fails, so a bad token is consumed and
    // the default is returned.
    const T value = convert(tokens.at(int(pos++)), &ok);
    return ok ? value : defaultValue;
}

template <typename T, typename Convert>
T convertAt(const QVector<QString> &tokens, uint32_t index, T defaultValue, Convert convert)
{
    // Only a missing or empty token gives the default. A non-empty token is converted without a
    // success flag, so a failed conversion returns whatever the converter yields, zero for Qt's
    // converters.
    if (index >= uint32_t(tokens.size()) || tokens.at(int(index)).isEmpty())
        return defaultValue;
    return convert(tokens.at(int(index)), nullptr);
}

} // namespace

int32_t Tokenizer::nextInt(int32_t defaultValue)
{
    return takeNext<int32_t>(m_tokens, m_pos, defaultValue, [](const QString &s, bool *ok) { return s.toInt(ok, 10); });
}

uint32_t Tokenizer::nextUInt(uint32_t defaultValue)
{
    return takeNext<uint32_t>(m_tokens, m_pos, defaultValue, [](const QString &s, bool *ok) { return s.toUInt(ok, 10); });
}

int64_t Tokenizer::nextLong(int64_t defaultValue)
{
    return takeNext<int64_t>(m_tokens, m_pos, defaultValue, [](const QString &s, bool *ok) { return s.toLongLong(ok, 10); });
}

uint64_t Tokenizer::nextULong(uint64_t defaultValue)
{
    return takeNext<uint64_t>(m_tokens, m_pos, defaultValue, [](const QString &s, bool *ok) { return s.toULongLong(ok, 10); });
}

float Tokenizer::nextFloat(float defaultValue)
{
    return takeNext<float>(m_tokens, m_pos, defaultValue, [](const QString &s, bool *ok) { return s.toFloat(ok); });
}

int32_t Tokenizer::intAt(uint32_t index, int32_t defaultValue) const
{
    return convertAt<int32_t>(m_tokens, index, defaultValue, [](const QString &s, bool *ok) { return s.toInt(ok, 10); });
}

uint32_t Tokenizer::uintAt(uint32_t index, uint32_t defaultValue) const
{
    return convertAt<uint32_t>(m_tokens, index, defaultValue, [](const QString &s, bool *ok) { return s.toUInt(ok, 10); });
}

int64_t Tokenizer::LONG_at(uint32_t index, int64_t defaultValue) const
{
    return convertAt<int64_t>(m_tokens, index, defaultValue, [](const QString &s, bool *ok) { return s.toLongLong(ok, 10); });
}

uint64_t Tokenizer::ULONG_at(uint32_t index, uint64_t defaultValue) const
{
    return convertAt<uint64_t>(m_tokens, index, defaultValue, [](const QString &s, bool *ok) { return s.toULongLong(ok, 10); });
}

// Tokens starting with a letter are rejected before conversion, so "nan" or "e5" never count.
// "-3.5" and "1e5" do count.
bool Tokenizer::isNextToken_a_Number() const
{
    if (!hasMoreToken())
        return false;
    const QString &token = m_tokens.at(int(m_pos));
    if (token.isEmpty() || token.at(0).isLetter())
        return false;
    bool ok = false;
    token.toDouble(&ok);
    return ok;
}

// The last token ends on top of the stack, whereas getQueue keeps the original order. Both copy
// every token regardless of the cursor.
std::stack<QString> Tokenizer::getStack() const
{
    std::stack<QString> result;
    for (const QString &t : m_tokens)
        result.push(t);
    return result;
}

std::queue<QString> Tokenizer::getQueue() const
{
    std::queue<QString> result;
    for (const QString &t : m_tokens)
        result.push(t);
    return result;
}

// Logs the token count, then each token with its index, indented four more.
void Tokenizer::show(int indent) const
{
    logTestIndented(indent, "Tokenizer, size:$", m_tokens.size());
    for (int i = 0; i < m_tokens.size(); ++i)
        logTestIndented(indent + 4, "[$] = '$'", i, m_tokens.at(i));
}

} // namespace qel
