#pragma once

// One compiled symbol of a content query: a term with its options, an
// operator or a bracket. A plain value; the query keeps them in text order.

#include "qel/BaseExport.h"

#include <QString>

#include <cstdint>

namespace qel {
namespace find {

class BASE_EXPORT XSymbol
{
public:
    enum SymbolType : std::int32_t {
        FIND = 0,
        OP_AND = 1,
        OP_OR = 2,
        OP_NOT = 3,
        BRACKET_OPEN = 4,
        BRACKET_CLOSE = 5,
        INVALID = 6 // handed out for cursor positions outside the list
    };

    XSymbol() = default;
    explicit XSymbol(SymbolType symbolType, const QString &term = QString())
        : type(symbolType), text(term)
    {
    }

    SymbolType type = INVALID;
    QString text;               // the term of a FIND symbol; empty for the others
    bool ignoreCase = false;    // option i
    bool wholeWord = false;     // option w
    std::uint32_t countMinimum = 0; // option <number>; 0: no minimum

    bool isValid() const { return type >= FIND && type < INVALID; }
    bool isFind() const { return type == FIND; }
    bool is_op_AND() const { return type == OP_AND; }
    bool is_op_OR() const { return type == OP_OR; }
    bool is_op_NOT() const { return type == OP_NOT; }
    bool isOperator() const { return type >= OP_AND && type <= OP_NOT; }
    bool isBracketOpen() const { return type == BRACKET_OPEN; }
    bool isBracketClose() const { return type == BRACKET_CLOSE; }
    bool isBracket() const { return type == BRACKET_OPEN || type == BRACKET_CLOSE; }

    // Operators and brackets print as their character; a term as
    // "term{w,i,countMinimum}" with only the options that are set.
    QString toString() const;

    // The shared INVALID symbol; created once, never changed.
    static const XSymbol &invalidSymbol();
};

} // namespace find
} // namespace qel
