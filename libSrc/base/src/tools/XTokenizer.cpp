/*
 * Splits a text into tokens that are QStringRef views into it. It can keep each delimiter as a
 * token of its own, and it can keep a double-quoted part, quotes included, as one token.
 * Classifier helpers test single tokens, and nextInt and nextDouble read tokens in order through
 * the cursor pos. The tokens only point into the text, so the text must outlive the tokenizer.
 */
#include "qel/XTokenizer.h"

#include "qel/Logger.h"
#include "qel/XError.h"

namespace qel {

namespace {

QStringRef &sharedEmpty()
{
    static QStringRef empty;
    return empty;
}

const QStringRef &sharedEmptyConst()
{
    static const QStringRef empty;
    return empty;
}

} // namespace

XTokenizer::XTokenizer(const QString &text, const QString &delimiters, bool keepDelimiters, bool quotes)
{
    buildToken(text, delimiters, keepDelimiters, quotes);
}

uint32_t XTokenizer::buildToken(const QString &text, const QString &delimiters, bool keepDelimiters, bool quotes)
{
    m_tokens.clear();
    const int n = text.size();
    const QChar *data = text.constData();
    int start = -1; // start of the token being collected, -1 when none

    // Closes the pending token at endExclusive, if one is open.
    auto complete = [&](int endExclusive) {
        if (start >= 0) {
            m_tokens.append(QStringRef(&text, start, endExclusive - start));
            start = -1;
        }
    };

    // Example: `a+ "b c"` with delimiters " +", delimiters kept and quotes on gives a, +, the
    // blank, and "b c" with its quotes.
    for (int i = 0; i < n; ++i) {
        const QChar c = data[i];
        if (quotes && c == QLatin1Char('"')) {
            complete(i);
            const int close = text.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote ends the split: the text from that quote on yields no token.
            if (close < 0)
                return uint32_t(m_tokens.size());
            m_tokens.append(QStringRef(&text, i, close - i + 1));
            i = close;
        } else if (delimiters.contains(c)) {
            complete(i);
            if (keepDelimiters)
                m_tokens.append(QStringRef(&text, i, 1));
        } else if (start < 0) {
            start = i;
        }
    }
    complete(n);
    return uint32_t(m_tokens.size());
}

QStringRef &XTokenizer::tokenAt(int index)
{
    if (index < 0 || index >= m_tokens.size()) {
        // A caller may have written to the shared view; hand it out empty.
        sharedEmpty() = QStringRef();
        return sharedEmpty();
    }
    return m_tokens[index];
}

const QStringRef &XTokenizer::tokenAt(int index) const
{
    if (index < 0 || index >= m_tokens.size())
        return sharedEmptyConst();
    return m_tokens.at(index);
}

bool XTokenizer::is_Operator(const QStringRef &token, const QString &chars)
{
    // Only a one-character token can be an operator.
    return token.size() == 1 && chars.contains(token.at(0));
}

bool XTokenizer::is_Number(const QStringRef &token)
{
    bool ok = false;
    // A base-10 integer that fits an int; "3.5" fails here but passes is_RealNumber.
    token.toInt(&ok, 10);
    return ok;
}

bool XTokenizer::is_RealNumber(const QStringRef &token)
{
    bool ok = false;
    token.toDouble(&ok);
    return ok;
}

bool XTokenizer::is_String(const QStringRef &token)
{
    // At least two characters are needed, so a lone quote is not a string.
    return token.size() >= 2 && token.at(0) == QLatin1Char('"') && token.at(token.size() - 1) == QLatin1Char('"');
}

bool XTokenizer::is_WhiteSpace(const QStringRef &token)
{
    // An empty token counts as white space.
    for (const QChar c : token) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}

QStringRef XTokenizer::get_String(const QStringRef &token)
{
    if (is_String(token))
        return token.mid(1, token.size() - 2);
    return token;
}

QString XTokenizer::removeWhitespace(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        // Also drops line ends, which is_WhiteSpace does not treat as white space.
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            result.append(c);
    }
    return result;
}

void XTokenizer::remove_White_Space_Token()
{
    // The cursor restarts at the first kept token, since removing tokens shifts the positions.
    pos = 0;
    Tokens kept;
    kept.reserve(m_tokens.size());
    for (const QStringRef &t : qAsConst(m_tokens)) {
        if (!is_WhiteSpace(t))
            kept.append(t);
    }
    m_tokens.swap(kept);
}

int XTokenizer::nextInt()
{
    // pos advances even on failure; past the end the shared empty token is read, the failure is
    // logged and 0 is returned.
    const QStringRef token = tokenAt(pos++);
    bool ok = false;
    const int value = token.toInt(&ok, 10);
    if (!ok) {
        logError("XTokenizer::nextInt, token '$' is not a number", token.toString());
        return 0;
    }
    return value;
}

double XTokenizer::nextDouble()
{
    const QStringRef token = tokenAt(pos++);
    bool ok = false;
    const double value = token.toDouble(&ok);
    if (!ok) {
        logError("XTokenizer::nextDouble, token '$' is not a 'real' number", token.toString());
        return 0;
    }
    return value;
}

void XTokenizer::fill(std::set<QString> &texts) const
{
    // The set drops repeated tokens.
    for (const QStringRef &t : m_tokens)
        texts.insert(t.toString());
}

namespace {

QString kindOf(const QStringRef &t)
{
    // Order matters: "3" is a NUMBER before it could be a REAL NUMBER, and a lone "-" fails both
    // number tests and ends up as OPERATOR.
    if (XTokenizer::is_String(t))
        return QStringLiteral("STRING");
    if (XTokenizer::is_Number(t))
        return QStringLiteral("NUMBER");
    if (XTokenizer::is_RealNumber(t))
        return QStringLiteral("REAL NUMBER");
    if (XTokenizer::is_Operator(t, QStringLiteral("{([")))
        return QStringLiteral("BRACKET OPEN");
    if (XTokenizer::is_Operator(t, QStringLiteral("})]")))
        return QStringLiteral("BRACKET CLOSE");
    if (XTokenizer::is_Operator(t, QStringLiteral("+-*/^~")))
        return QStringLiteral("OPERATOR");
    return QStringLiteral("OTHER");
}

} // namespace

void XTokenizer::show(int indent, bool kinds) const
{
    logDebugIndented(indent, "Token:$", m_tokens.size());
    for (int i = 0; i < m_tokens.size(); ++i) {
        const QStringRef &t = m_tokens.at(i);
        if (kinds)
            logDebugIndented(4, "[$] = '$' -  $", QString::number(i).rightJustified(2, QLatin1Char('0')), t.toString(), kindOf(t));
        else
            logDebugIndented(4, "[$] = '$'", i, t.toString());
    }
}

} // namespace qel
