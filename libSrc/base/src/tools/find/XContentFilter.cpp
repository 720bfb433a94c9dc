/*
 * Turns a content search query into one of two forms: a compiled regular expression, or a list of
 * symbols. The symbols are terms with optional `{i, w, number}` options, brackets, and the
 * operators `|`, `&`, `~`. `createSymbols` tokenizes the query, builds the symbols and runs the
 * syntax check, then strips quotes from terms. The `index` field is a cursor over the symbol list.
 * It is shared by `next_symbol`, `current_symbol`, `eat_symbols_to_close_bracket` and the syntax
 * check, and each of these leaves it reset to 0 when done.
 */
#include "qel/find/XContentFilter.h"

#include "qel/Logger.h"
#include "qel/XTokenizer.h"
#include "qel/xformat.h"

#include "tools/find/ByteRegEx.h"

#include <algorithm>

#include <utility>

namespace qel {
namespace find {

namespace {

// Where a term ends. "|" is deliberately absent: it is an operator only when
// it stands alone between blanks.
const QString &queryDelimiters()
{
    static const QString delimiters = QStringLiteral(" \t,{}+~!&()");
    return delimiters;
}

// Compares the whole token, so a token such as "ii" never matches 'i'.
bool isOneChar(const QString &token, char c)
{
    return token.size() == 1 && token.at(0) == QLatin1Char(c);
}

} // namespace

// The regular expression is rebuilt from its pattern and options rather than copied as an object.
XContentFilter::XContentFilter(const XContentFilter &other)
    : arSymbol(other.arSymbol),
      expression(other.expression),
      regEx(other.regEx.pattern(), other.regEx.patternOptions()),
      scope(other.scope),
      index(other.index),
      isRegEx(other.isRegEx),
      byteRegEx(other.byteRegEx),
      byteRegExTried(other.byteRegExTried)
{
}

XContentFilter &XContentFilter::operator=(const XContentFilter &other)
{
    if (this != &other) {
        arSymbol = other.arSymbol;
        expression = other.expression;
        regEx = QRegularExpression(other.regEx.pattern(), other.regEx.patternOptions());
        scope = other.scope;
        index = other.index;
        isRegEx = other.isRegEx;
        byteRegEx = other.byteRegEx;
        byteRegExTried = other.byteRegExTried;
    }
    return *this;
}

// `expression` is copied, not moved, so `other` keeps its text.
XContentFilter::XContentFilter(XContentFilter &&other) noexcept
    : arSymbol(std::move(other.arSymbol)),
      expression(other.expression),
      regEx(std::move(other.regEx)),
      scope(other.scope),
      index(other.index),
      isRegEx(other.isRegEx),
      byteRegEx(std::move(other.byteRegEx)),
      byteRegExTried(other.byteRegExTried)
{
}

XContentFilter &XContentFilter::operator=(XContentFilter &&other) noexcept
{
    if (this != &other) {
        arSymbol = std::move(other.arSymbol);
        expression = other.expression;
        regEx = std::move(other.regEx);
        scope = other.scope;
        index = other.index;
        isRegEx = other.isRegEx;
        byteRegEx = std::move(other.byteRegEx);
        byteRegExTried = other.byteRegExTried;
    }
    return *this;
}

// Leaves `isRegEx`, `regEx`, `scope` and the byte regex alone; `createSymbols` sets those itself.
void XContentFilter::clear()
{
    expression.clear();
    arSymbol.clear();
    index = 0;
}

// Example: for tokens "foo", "{", "i", ",", "3", "}", it sets ignoreCase and a minimum count of 3,
// and returns with `pos` on "}", which the caller's loop then steps past.
bool XContentFilter::addOptions(XSymbol &symbol, const std::vector<QString> &tokens, std::size_t &pos)
{
    // tokens[pos] is the opening brace; an unclosed group runs to the end of the text.
    for (++pos; pos < tokens.size(); ++pos) {
        const QString &option = tokens[pos];
        if (isOneChar(option, '}'))
            return true;
        if (isOneChar(option, ','))
            continue;
        if (isOneChar(option, 'i')) {
            symbol.ignoreCase = true;
            continue;
        }
        if (isOneChar(option, 'w')) {
            symbol.wholeWord = true;
            continue;
        }
        bool ok = false;
        // Base-10 parse; "-2" becomes a minimum of 0, while a number too large for int fails the
        // parse and falls through to the error.
        const int number = option.toInt(&ok, 10);
        if (ok) {
            symbol.countMinimum = number < 0 ? 0u : static_cast<std::uint32_t>(number);
            continue;
        }
        logError("XContentFilter::createSymbols, symbol '$' inside { } is forbidden", option);
        return false;
    }
    return true;
}

// In regex mode no symbols are built, so `hasContents` looks at the pattern instead. The byte
// regex from an earlier query is dropped and marked untried.
bool XContentFilter::createSymbols(const QString &text, bool regex)
{
    clear();
    expression = text;
    isRegEx = regex;

    byteRegEx.reset();
    byteRegExTried = false;
    if (regex) {
        regEx = QRegularExpression(text);
        return regEx.isValid();
    }

    std::vector<QString> tokens;
    {
        // The views point into `expression`, which outlives the tokenizer.
        XTokenizer tokenizer(expression, queryDelimiters(), true, true);
        // Blank tokens are removed so that only terms, braces and operators remain.
        tokenizer.remove_White_Space_Token();
        tokens.reserve(tokenizer.size());
        for (const QStringRef &token : tokenizer)
            tokens.push_back(token.toString());
    }

    for (std::size_t pos = 0; pos < tokens.size(); ++pos) {
        const QString &token = tokens[pos];
        if (isOneChar(token, '(')) {
            arSymbol.emplace_back(XSymbol::BRACKET_OPEN);
        } else if (isOneChar(token, ')')) {
            arSymbol.emplace_back(XSymbol::BRACKET_CLOSE);
        } else if (isOneChar(token, '|')) {
            arSymbol.emplace_back(XSymbol::OP_OR);
        } else if (isOneChar(token, '&')) {
            arSymbol.emplace_back(XSymbol::OP_AND);
        } else if (isOneChar(token, '~')) {
            arSymbol.emplace_back(XSymbol::OP_NOT);
        } else {
            XSymbol symbol(XSymbol::FIND, token);
            // Options attach only when "{" directly follows a term.
            if (pos + 1 < tokens.size() && isOneChar(tokens[pos + 1], '{')) {
                ++pos;
                if (!addOptions(symbol, tokens, pos))
                    return false;
            }
            arSymbol.push_back(std::move(symbol));
        }
    }

    // Quotes are stripped after the syntax check, and also when the check failed; the check's
    // result is what is returned.
    index = 0;
    const bool ok = checkSyntaxExt();
    index = 0;
    remove_Char34_from_FindString();
    index = 0;
    return ok;
}

// Rejects brackets nested deeper than MAX_BRACKET_DEPTH, two terms with no operator or bracket
// between them ("a b" fails, "a & b" passes), and a final open/close count other than zero.
bool XContentFilter::checkSyntaxExt()
{
    index = 0;
    int depth = 0;
    bool previousWasTerm = false;
    while (has_more_symbols()) {
        const XSymbol &symbol = next_symbol();
        if (symbol.isBracketOpen()) {
            ++depth;
            previousWasTerm = false;
            if (depth > MAX_BRACKET_DEPTH) {
                logError("XContentFilter::checkSyntax - brackets nested deeper than $ levels", MAX_BRACKET_DEPTH);
                index = 0;
                return false;
            }
        } else if (symbol.isBracketClose()) {
            --depth;
            previousWasTerm = false;
        } else if (symbol.isOperator()) {
            previousWasTerm = false;
        } else if (symbol.isFind()) {
            if (previousWasTerm) {
                logDebug("XContentFilter::checkSyntax - 2 Sorvik tokens not allowed");
                index = 0;
                return false;
            }
            previousWasTerm = true;
        }
    }
    index = 0;
    if (depth != 0) {
        logError("Brackets open/close must be symmetric +( -) => 0, but we have:$", depth);
        return false;
    }
    return true;
}

// Removes one pair of surrounding double quotes from a term, e.g. "\"abc\"" becomes abc; a lone
// quote character is kept.
void XContentFilter::remove_Char34_from_FindString()
{
    const QChar quote(QLatin1Char('"'));
    for (XSymbol &symbol : arSymbol) {
        if (symbol.isFind() && symbol.text.size() > 1 && symbol.text.startsWith(quote)
            && symbol.text.endsWith(quote))
            symbol.text = symbol.text.mid(1, symbol.text.size() - 2);
    }
    index = 0;
}

// For a symbol query this only tests that the text is non-empty, not that it passed the syntax
// check.
bool XContentFilter::isValid() const
{
    return isRegEx ? regEx.isValid() : !expression.isEmpty();
}

bool XContentFilter::hasContents() const
{
    return isRegEx ? !regEx.pattern().isEmpty() : !arSymbol.empty();
}

QString XContentFilter::scope_to_string(std::int32_t scopeValue)
{
    switch (scopeValue) {
    case File:
        return QStringLiteral("File");
    case Paragraph:
        return QStringLiteral("Paragraph");
    case Sentence:
        return QStringLiteral("Sentence");
    default:
        return QStringLiteral("unknown");
    }
}

// `offset` is relative to the cursor; e.g. with index 3, an offset of -4 gives -1, which logs an
// error and yields the invalid symbol.
const XSymbol &XContentFilter::current_symbol(std::int32_t offset) const
{
    const std::int64_t at = static_cast<std::int64_t>(index) + offset;
    const std::int64_t count = static_cast<std::int64_t>(arSymbol.size());
    if (at < 0 || at >= count) {
        logError("Group::next_symbol, index:$, index+offset: $, must be 0 ... $", index, at, count - 1);
        return XSymbol::invalidSymbol();
    }
    return arSymbol[static_cast<std::size_t>(at)];
}

// Returns the symbol under the cursor, then advances the cursor past it.
const XSymbol &XContentFilter::next_symbol()
{
    const std::int64_t count = static_cast<std::int64_t>(arSymbol.size());
    if (index < 0 || index >= count) {
        logError("Group::next_symbol, index: $, must be 0 ... $", index, count - 1);
        return XSymbol::invalidSymbol();
    }
    return arSymbol[static_cast<std::size_t>(index++)];
}

// Reads symbols until a close bracket is found and reports whether nothing follows it; with no
// symbols left, or no close bracket found, the result is true.
bool XContentFilter::eat_symbols_to_close_bracket()
{
    if (!has_more_symbols())
        return true;
    if (current_symbol(0).isBracketClose())
        return !has_more_symbols();
    while (has_more_symbols()) {
        if (next_symbol().isBracketClose())
            return !has_more_symbols();
    }
    return true;
}

// The flag argument is not used.
QString XContentFilter::toString(bool) const
{
    if (isRegEx)
        return xformat("scope:$, reg-ex pattern '$'", scope_as_string(), regEx.pattern());
    return xformat("scope:$, pattern '$'", scope_as_string(), expression);
}

// Each symbol's indent grows by 4 per open bracket, so each "(" and its matching ")" print at the
// same level; a depth below zero is shown as level 0.
void XContentFilter::show(std::uint32_t indent) const
{
    if (isRegEx) {
        if (regEx.isValid())
            logDebugIndented(indent, "XContentFilter::show, Scope:'$', reg ex:'$'", scope_as_string(), regEx.pattern());
        else
            detail::logAt(LOG_LEVEL_WARNING, indent, "XContentFilter::show, Scope:'$', reg ex:'$' NOT VALID",
                          scope_as_string(), regEx.pattern());
        return;
    }
    logDebugIndented(indent, "XContentFilter::show, Scope:'$', symbols:$", scope_as_string(), arSymbol.size());
    std::int64_t depth = 0;
    for (std::size_t i = 0; i < arSymbol.size(); ++i) {
        const XSymbol &symbol = arSymbol[i];
        if (symbol.isBracketOpen())
            ++depth;
        const std::int64_t level = std::max<std::int64_t>(0, depth);
        logDebugIndented(static_cast<std::uint32_t>(indent + 4 + 4 * level), "[$] => $", i, symbol.toString());
        if (symbol.isBracketClose())
            --depth;
    }
}

} // namespace find
} // namespace qel
