#pragma once

// A content query typed by the user, compiled either into symbols of the
// query language (terms with options, & | ~ and brackets) or into one regular
// expression, together with the unit of evaluation and a symbol cursor.
//
// A value: every copy has its own cursor, so each search thread evaluates its
// own copy. A filter whose compilation failed must not be evaluated.

#include "qel/BaseExport.h"
#include "qel/find/XSymbol.h"

#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <vector>

namespace qel {
namespace find {

class BASE_EXPORT XContentFilter
{
public:
    enum Scope : std::int32_t { File = 0, Paragraph = 1, Sentence = 2 };

    // Deeper bracket nesting is refused, which bounds the evaluation's recursion.
    static constexpr int MAX_BRACKET_DEPTH = 256;

    XContentFilter() = default;
    XContentFilter(const XContentFilter &other) = default;
    XContentFilter &operator=(const XContentFilter &other) = default;
    // Takes over the symbols; the other fields are copied.
    XContentFilter(XContentFilter &&other) noexcept;
    XContentFilter &operator=(XContentFilter &&other) noexcept;

    std::vector<XSymbol> arSymbol;
    QString expression;      // the text exactly as given to createSymbols
    QRegularExpression regEx;
    Scope scope = Paragraph;
    std::int32_t index = 0;  // the symbol cursor
    bool isRegEx = false;

    // Compiles `text`; false (with a log line) when it is malformed.
    bool createSymbols(const QString &text, bool regex);
    // Empties expression and symbols, cursor to 0; regEx, scope and isRegEx stay.
    void clear();
    bool checkSyntaxExt();
    void remove_Char34_from_FindString();

    bool isValid() const;
    bool isEmpty() const { return arSymbol.empty(); }
    std::uint64_t size() const { return arSymbol.size(); }
    bool hasContents() const;
    bool is_reg_ex() const { return isRegEx; }

    static QString scope_to_string(std::int32_t scopeValue);
    QString scope_as_string() const { return scope_to_string(scope); }

    // --- cursor ------------------------------------------------------------
    void seekHome() { index = 0; }
    bool has_more_symbols() const { return index < static_cast<std::int64_t>(arSymbol.size()); }
    std::int64_t rest() const { return static_cast<std::int64_t>(arSymbol.size()) - index; }
    // The symbol at index + offset; outside the list the shared INVALID symbol.
    const XSymbol &current_symbol(std::int32_t offset = 0) const;
    // The symbol at index, then index + 1; at the end the INVALID symbol and no move.
    const XSymbol &next_symbol();
    bool is_find(std::int32_t offset = 0) const { return current_symbol(offset).isFind(); }
    bool is_operator_ext(std::int32_t offset = 0) const { return current_symbol(offset).isOperator(); }
    // Skips up to and including the first closing bracket (nesting is not
    // counted); true when the cursor is then at the end of the list.
    bool eat_symbols_to_close_bracket();

    // --- text forms --------------------------------------------------------
    QString toString(bool unused = false) const;
    void show(std::uint32_t indent) const;

private:
    bool addOptions(XSymbol &symbol, const std::vector<QString> &tokens, std::size_t &pos);
};

} // namespace find
} // namespace qel
