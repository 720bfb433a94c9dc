/*
 * Renders a search symbol as text: operators and brackets as their single character, and any other
 * symbol as its text followed by its flags in braces.
 */
#include "qel/find/XSymbol.h"

namespace qel {
namespace find {

QString XSymbol::toString() const
{
    switch (type) {
    case OP_AND:
        return QStringLiteral("&");
    case OP_OR:
        return QStringLiteral("|");
    case OP_NOT:
        return QStringLiteral("~");
    case BRACKET_OPEN:
        return QStringLiteral("(");
    case BRACKET_CLOSE:
        return QStringLiteral(")");
    default:
        break;
    }
    // For example, text "foo" with wholeWord and ignoreCase gives "foo{w,i,", then the trailing
    // comma is chopped, giving "foo{w,i}".
    QString s = text;
    s += QLatin1Char('{');
    if (wholeWord)
        s += QLatin1String("w,");
    if (ignoreCase)
        s += QLatin1String("i,");
    if (countMinimum != 0)
        s += QLatin1String("countMinimum");
    if (s.endsWith(QLatin1Char(',')))
        s.chop(1);
    s += QLatin1Char('}');
    return s;
}

const XSymbol &XSymbol::invalidSymbol()
{
    static const XSymbol placeholder(INVALID);
    return placeholder;
}

} // namespace find
} // namespace qel
