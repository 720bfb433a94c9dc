/*
 * Tests of XContentFilter, which turns query text into a list of XSymbol terms, operators and
 * brackets, and then lets a cursor walk that list. createSymbols stores the raw text in
 * expression, fills arSymbol, and reports whether the syntax check passed. A refused query can
 * still leave the symbols built before the refusal, so the tests check both the result and the
 * symbol dump. Other tests cover the regular-expression mode, the text forms, and the cursor moves
 * (current_symbol, next_symbol, eat_symbols_to_close_bracket), whose out-of-range answers come
 * back as the shared invalidSymbol. kit::LogCapture records the log lines each step is expected to
 * write.
 */
#include "kit/LogCapture.h"

#include "qel/find/XContentFilter.h"
#include "qel/find/XFilter.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <utility>

using qel::find::XContentFilter;
using qel::find::XSymbol;

namespace {

// Joins each symbol's toString with one blank, so a whole symbol list compares as one string; an
// empty list gives an empty string.
QString dump(const XContentFilter &filter)
{
    QStringList parts;
    for (const XSymbol &s : filter.arSymbol)
        parts << s.toString();
    return parts.join(QLatin1Char(' '));
}

// Compiles in plain (non-regex) mode and drops the result, so tests of refused queries call
// createSymbols directly to see the false answer.
XContentFilter compiled(const QString &text)
{
    XContentFilter filter;
    filter.createSymbols(text, false);
    return filter;
}

// ok is the expected answer of createSymbols. symbols is what remains in arSymbol even when ok is
// false, e.g. "b & a{I}" leaves "b{} &" and "a{x}" leaves nothing.
struct CompileRow
{
    const char *name;
    const char *query;
    bool ok;
    const char *symbols; // the symbols' text forms joined by blanks
};

// Per the rows, blanks separate terms and an ampersand splits even without blanks, but a bar
// without blanks stays inside the term ("a|b" is one term "a|b{}"). Two terms in a row are
// refused. Leading, trailing and repeated operators pass this compile step. A count option shows
// as the word countMinimum, not its value.
const CompileRow compileRows[] = {
    {"one term", "alpha", true, "alpha{}"},
    {"empty option group", "alpha {}", true, "alpha{}"},
    {"options with commas and blanks", "alpha { w, i 2 }", true, "alpha{w,i,countMinimum}"},
    {"options without blanks", "alpha{i,w,3}", true, "alpha{w,i,countMinimum}"},
    {"negative count gives no minimum", "a{-5}", true, "a{}"},
    {"option group never closed", "a {i", true, "a{i}"},
    {"phrase keeps blanks, operators, brackets", "\"x & y (z)\"", true, "x & y (z){}"},
    {"phrase then operator then term", "\"a b\" & c", true, "a b{} & c{}"},
    {"quoted empty phrase", "\"\"", true, "{}"},
    {"and or", "a & b | c", true, "a{} & b{} | c{}"},
    {"bar without blanks is part of the term", "a|b", true, "a|b{}"},
    {"and without blanks", "a&b", true, "a{} & b{}"},
    {"not", "~a", true, "~ a{}"},
    {"leading and", "& a", true, "& a{}"},
    {"trailing not", "a ~", true, "a{} ~"},
    {"operators in a row", "a & | ~ b", true, "a{} & | ~ b{}"},
    {"brackets", "(a | b) & c", true, "( a{} | b{} ) & c{}"},
    {"close before open", ") a (", true, ") a{} ("},
    {"blanks only", "  \t ", true, ""},
    {"empty", "", true, ""},
    {"unterminated quote drops the rest", "a \"bc d", true, "a{}"},
    {"two terms", "a b", false, "a{} b{}"},
    {"two terms by comma", "a,b", false, "a{} ,{} b{}"},
    {"plus is a term", "a + b", false, "a{} +{} b{}"},
    {"term after option group", "a{i} b", false, "a{i} b{}"},
    {"open without close", "(a", false, "( a{}"},
    {"close without open", "a)", false, "a{} )"},
    {"forbidden option letter", "a{x}", false, ""},
    {"option letters are case-sensitive", "b & a{I}", false, "b{} &"},
    {"two option letters without separator", "a & b{iw}", false, "a{} &"},
};

class CompileTable : public ::testing::TestWithParam<CompileRow>
{
};

// The scope is set to Sentence first, so the last checks prove compiling neither resets nor
// changes it, and that expression holds the raw query even on refusal.
TEST_P(CompileTable, SymbolsAndResult)
{
    const CompileRow &row = GetParam();
    XContentFilter filter;
    filter.scope = XContentFilter::Sentence;
    EXPECT_EQ(filter.createSymbols(QString::fromUtf8(row.query), false), row.ok);
    EXPECT_EQ(dump(filter), QString::fromUtf8(row.symbols));
    EXPECT_EQ(filter.expression, QString::fromUtf8(row.query));
    EXPECT_EQ(filter.scope, XContentFilter::Sentence); // compiling leaves the scope alone
    EXPECT_FALSE(filter.isRegEx);
}

// gtest parameter names may hold only letters, digits and underscores, so every other character
// becomes "_" ("one term" becomes "one_term"); rows must stay distinct after this mapping or
// registration fails.
INSTANTIATE_TEST_SUITE_P(Queries, CompileTable, ::testing::ValuesIn(compileRows),
                         [](const ::testing::TestParamInfo<CompileRow> &info) {
                             std::string name;
                             for (const char *p = info.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// Symbol 0 is alpha, 1 the "&", 2 the phrase. In "{7, 3}" the later number replaces the earlier,
// so countMinimum is 3. Compiling leaves the cursor index at 0.
TEST(XContentFilterCompile, OptionFieldsAndLastNumberWins)
{
    XContentFilter filter = compiled(QStringLiteral("alpha { w, i 2 } & \"b c\"{7, 3}"));
    ASSERT_EQ(filter.size(), 3u);
    EXPECT_TRUE(filter.arSymbol[0].wholeWord);
    EXPECT_TRUE(filter.arSymbol[0].ignoreCase);
    EXPECT_EQ(filter.arSymbol[0].countMinimum, 2u);
    EXPECT_EQ(filter.arSymbol[2].text, QStringLiteral("b c"));
    EXPECT_EQ(filter.arSymbol[2].countMinimum, 3u);
    EXPECT_FALSE(filter.arSymbol[2].ignoreCase);
    EXPECT_EQ(filter.index, 0);
}

// One filter and one capture are reused: each call recompiles from scratch, while the captured
// lines pile up, so each check looks for its own line. The bracket count in the message is opens
// minus closes: "((a)" gives 2-1 = 1, "a))" gives 1-3 = -2.
TEST(XContentFilterCompile, RefusalsLogTheirLines)
{
    kit::LogCapture log;
    XContentFilter filter;

    EXPECT_FALSE(filter.createSymbols(QStringLiteral("a{x}"), false));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR,
                        QStringLiteral("XContentFilter::createSymbols, symbol 'x' inside { } is forbidden")));
    EXPECT_FALSE(filter.createSymbols(QStringLiteral("a{iw}"), false));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR,
                        QStringLiteral("XContentFilter::createSymbols, symbol 'iw' inside { } is forbidden")));

    EXPECT_FALSE(filter.createSymbols(QStringLiteral("a b"), false));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("XContentFilter::checkSyntax - 2 Sorvik tokens not allowed")));

    EXPECT_FALSE(filter.createSymbols(QStringLiteral("((a)"), false));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("Brackets open/close must be symmetric +( -) => 0, but we have:1")));
    EXPECT_FALSE(filter.createSymbols(QStringLiteral("a))"), false));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("Brackets open/close must be symmetric +( -) => 0, but we have:-2")));
    EXPECT_EQ(filter.index, 0);
}

// The expected message spells out 256, so this text has to change together with MAX_BRACKET_DEPTH.
// A depth of exactly the limit passes; one more fails.
TEST(XContentFilterCompile, BracketNestingIsBounded)
{
    kit::LogCapture log;
    const auto nested = [](int depth) {
        return QString(depth, QLatin1Char('(')) + QStringLiteral("a") + QString(depth, QLatin1Char(')'));
    };
    XContentFilter filter;
    EXPECT_TRUE(filter.createSymbols(nested(XContentFilter::MAX_BRACKET_DEPTH), false));
    EXPECT_FALSE(filter.createSymbols(nested(XContentFilter::MAX_BRACKET_DEPTH + 1), false));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR,
                        QStringLiteral("XContentFilter::checkSyntax - brackets nested deeper than 256 levels")));
    // Far deeper input fails the same way, without deep recursion anywhere.
    EXPECT_FALSE(filter.createSymbols(QString(100000, QLatin1Char('(')), false));
    // Depth comes back down between groups: many shallow groups are fine.
    QString flat;
    // Each "(a) | " opens and closes one group, so depth never goes past 1, although there are
    // 1000 opening brackets in all.
    for (int i = 0; i < 1000; ++i)
        flat += QStringLiteral("(a) | ");
    flat += QStringLiteral("b");
    EXPECT_TRUE(filter.createSymbols(flat, false));
}

// Each "wN & " piece is 5 characters, so 2500 pieces make 12500 characters and 2500 terms plus
// 2500 ands, 5000 symbols; the trailing "&" is accepted.
TEST(XContentFilterCompile, LongAndBrokenInputs)
{
    XContentFilter filter;
    QString many;
    for (int i = 0; i < 2500; ++i)
        many += QStringLiteral("w%1 & ").arg(i % 10);
    EXPECT_GE(many.size(), 10000);
    EXPECT_TRUE(filter.createSymbols(many, false));
    EXPECT_EQ(filter.size(), 5000u);

    const QString longTerm(10000, QLatin1Char('x'));
    EXPECT_TRUE(filter.createSymbols(longTerm, false));
    ASSERT_EQ(filter.size(), 1u);
    EXPECT_EQ(filter.arSymbol[0].text, longTerm);

    // An unclosed quote drops everything after it, here the whole input, yet the compile still
    // answers true with no symbols.
    EXPECT_TRUE(filter.createSymbols(QStringLiteral("\"") + longTerm, false)); // quote never closed
    EXPECT_TRUE(filter.isEmpty());
    // 5000 commas inside an option group set no option, leaving the plain "a{}".
    EXPECT_TRUE(filter.createSymbols(QStringLiteral("a {") + QString(5000, QLatin1Char(',')), false));
    EXPECT_EQ(dump(filter), QStringLiteral("a{}"));
}

// Switching to regex mode discards the earlier three symbols. NoPatternOption means the pattern is
// matched case-sensitively. The toString text shows the default scope, Paragraph.
TEST(XContentFilterCompile, RegularExpressionMode)
{
    XContentFilter filter;
    filter.createSymbols(QStringLiteral("a & b"), false);
    EXPECT_TRUE(filter.createSymbols(QStringLiteral("ab+c"), true));
    EXPECT_TRUE(filter.isRegEx);
    EXPECT_TRUE(filter.is_reg_ex());
    EXPECT_TRUE(filter.isEmpty()); // no symbols, earlier ones gone
    EXPECT_TRUE(filter.isValid());
    EXPECT_TRUE(filter.hasContents());
    EXPECT_EQ(filter.regEx.patternOptions(), QRegularExpression::NoPatternOption);
    EXPECT_EQ(filter.toString(), QStringLiteral("scope:Paragraph, reg-ex pattern 'ab+c'"));

    // A pattern that QRegularExpression cannot compile makes createSymbols answer false and the
    // filter invalid.
    EXPECT_FALSE(filter.createSymbols(QStringLiteral("[a"), true));
    EXPECT_FALSE(filter.isValid());
    EXPECT_FALSE(filter.createSymbols(QStringLiteral("(?<"), true));
}

// A fresh filter is invalid. Validity follows the query text, while hasContents needs at least one
// symbol. clear resets the text, the symbols and the cursor but keeps the scope.
TEST(XContentFilterState, ValidityAndContents)
{
    XContentFilter filter;
    EXPECT_FALSE(filter.isValid());
    EXPECT_FALSE(filter.hasContents());
    EXPECT_TRUE(filter.createSymbols(QStringLiteral("   "), false));
    EXPECT_TRUE(filter.isValid()); // judged by the text, not the symbols
    EXPECT_FALSE(filter.hasContents());
    EXPECT_TRUE(filter.createSymbols(QStringLiteral("a"), false));
    EXPECT_TRUE(filter.hasContents());

    filter.scope = XContentFilter::File;
    filter.index = 1;
    filter.clear();
    EXPECT_TRUE(filter.expression.isEmpty());
    EXPECT_TRUE(filter.isEmpty());
    EXPECT_EQ(filter.index, 0);
    EXPECT_EQ(filter.scope, XContentFilter::File);
}

// Only 0 to 2 have names; every other value, negative ones included, maps to "unknown".
TEST(XContentFilterText, ScopeNamesAndToString)
{
    EXPECT_EQ(XContentFilter::scope_to_string(0), QStringLiteral("File"));
    EXPECT_EQ(XContentFilter::scope_to_string(1), QStringLiteral("Paragraph"));
    EXPECT_EQ(XContentFilter::scope_to_string(2), QStringLiteral("Sentence"));
    EXPECT_EQ(XContentFilter::scope_to_string(3), QStringLiteral("unknown"));
    EXPECT_EQ(XContentFilter::scope_to_string(-1), QStringLiteral("unknown"));

    XContentFilter filter = compiled(QStringLiteral("a & \"b c\""));
    filter.scope = XContentFilter::File;
    EXPECT_EQ(filter.scope_as_string(), QStringLiteral("File"));
    EXPECT_EQ(filter.toString(true), QStringLiteral("scope:File, pattern 'a & \"b c\"'"));
}

// Operators and brackets print their sign and ignore their text. Find terms print w first, then i,
// then the literal word countMinimum when a count is set.
TEST(XContentFilterText, SymbolTextsAndTests)
{
    struct Row
    {
        XSymbol::SymbolType type;
        const char *text;
        bool isOperator, isBracket;
    };
    const Row rows[] = {
        {XSymbol::OP_AND, "&", true, false},     {XSymbol::OP_OR, "|", true, false},
        {XSymbol::OP_NOT, "~", true, false},     {XSymbol::BRACKET_OPEN, "(", false, true},
        {XSymbol::BRACKET_CLOSE, ")", false, true},
    };
    for (const Row &row : rows) {
        const XSymbol s(row.type, QStringLiteral("ignored"));
        EXPECT_EQ(s.toString(), QString::fromLatin1(row.text));
        EXPECT_EQ(s.isOperator(), row.isOperator) << row.text;
        EXPECT_EQ(s.isBracket(), row.isBracket) << row.text;
        EXPECT_TRUE(s.isValid());
        EXPECT_FALSE(s.isFind());
    }
    EXPECT_TRUE(XSymbol(XSymbol::OP_AND).is_op_AND());
    EXPECT_TRUE(XSymbol(XSymbol::OP_OR).is_op_OR());
    EXPECT_TRUE(XSymbol(XSymbol::OP_NOT).is_op_NOT());
    EXPECT_TRUE(XSymbol(XSymbol::BRACKET_OPEN).isBracketOpen());
    EXPECT_TRUE(XSymbol(XSymbol::BRACKET_CLOSE).isBracketClose());

    XSymbol term(XSymbol::FIND, QStringLiteral("word"));
    EXPECT_TRUE(term.isFind());
    EXPECT_EQ(term.toString(), QStringLiteral("word{}"));
    term.wholeWord = true;
    EXPECT_EQ(term.toString(), QStringLiteral("word{w}"));
    term.ignoreCase = true;
    EXPECT_EQ(term.toString(), QStringLiteral("word{w,i}"));
    term.wholeWord = false;
    term.countMinimum = 3;
    EXPECT_EQ(term.toString(), QStringLiteral("word{i,countMinimum}"));

    // invalidSymbol returns one shared object; later tests compare addresses with it and check at
    // the end that its type is still INVALID.
    const XSymbol &invalid = XSymbol::invalidSymbol();
    EXPECT_EQ(invalid.type, XSymbol::INVALID);
    EXPECT_FALSE(invalid.isValid());
    EXPECT_EQ(invalid.toString(), QStringLiteral("{}"));
}

// The header sits at the given indentation, 2, and top-level symbols at 2+4 = 6. Each open bracket
// adds 4, and a bracket line is printed at the inner depth: "[0] => (" at 10, "[3] => (" at 14,
// "[5] => )" still at 14, "[6] => )" back at 10.
TEST(XContentFilterText, ShowIndentsByBracketDepth)
{
    kit::LogCapture log;
    XContentFilter filter = compiled(QStringLiteral("(a & (b)) | c"));
    filter.show(2);
    std::vector<std::pair<std::uint32_t, QString>> got;
    for (const kit::LogLine &l : log.lines()) {
        EXPECT_EQ(l.level & qel::LOG_LEVEL_BITS, qel::LOG_LEVEL_DEBUG);
        got.emplace_back(l.indentation, l.text);
    }
    const std::vector<std::pair<std::uint32_t, QString>> want = {
        {2, QStringLiteral("XContentFilter::show, Scope:'Paragraph', symbols:9")},
        {10, QStringLiteral("[0] => (")}, {10, QStringLiteral("[1] => a{}")}, {10, QStringLiteral("[2] => &")},
        {14, QStringLiteral("[3] => (")}, {14, QStringLiteral("[4] => b{}")}, {14, QStringLiteral("[5] => )")},
        {10, QStringLiteral("[6] => )")}, {6, QStringLiteral("[7] => |")},    {6, QStringLiteral("[8] => c{}")},
    };
    EXPECT_EQ(got, want);

    log.clear();
    // A valid pattern is logged as debug. A broken one ("x(") is logged as a warning with NOT
    // VALID appended.
    XContentFilter rx;
    rx.createSymbols(QStringLiteral("x+"), true);
    rx.show(0);
    rx.createSymbols(QStringLiteral("x("), true);
    rx.show(0);
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_DEBUG, QStringLiteral("XContentFilter::show, Scope:'Paragraph', reg ex:'x+'")));
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_WARNING,
                        QStringLiteral("XContentFilter::show, Scope:'Paragraph', reg ex:'x(' NOT VALID")));
}

// current_symbol takes an offset from index. Out of range (0 to size-1) it logs an error and
// returns the placeholder instead of throwing.
TEST(XContentFilterCursor, OutsideTheListAnswersThePlaceholder)
{
    kit::LogCapture log;
    XContentFilter filter = compiled(QStringLiteral("a & b"));
    const XSymbol &far = filter.current_symbol(5);
    EXPECT_EQ(&far, &XSymbol::invalidSymbol());
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("Group::next_symbol, index:0, index+offset: 5, must be 0 ... 2")));
    EXPECT_EQ(&filter.current_symbol(-1), &XSymbol::invalidSymbol());
    EXPECT_FALSE(filter.is_find(3));
    EXPECT_FALSE(filter.is_operator_ext(-1));

    EXPECT_TRUE(filter.is_find(0));
    EXPECT_TRUE(filter.is_operator_ext(1));
    // next_symbol returns the current symbol and then advances. After two calls on three symbols,
    // rest is 3 - 2 = 1.
    EXPECT_EQ(filter.next_symbol().text, QStringLiteral("a"));
    EXPECT_TRUE(filter.next_symbol().is_op_AND());
    EXPECT_EQ(filter.rest(), 1);
    EXPECT_EQ(filter.next_symbol().text, QStringLiteral("b"));
    EXPECT_FALSE(filter.has_more_symbols());
    EXPECT_EQ(&filter.next_symbol(), &XSymbol::invalidSymbol());
    // At the end next_symbol logs, returns the placeholder, and leaves index at size, 3.
    EXPECT_EQ(filter.index, 3); // no move past the end
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("Group::next_symbol, index: 3, must be 0 ... 2")));

    XContentFilter empty;
    EXPECT_EQ(&empty.next_symbol(), &XSymbol::invalidSymbol());
    // With no symbols the logged range is "0 ... -1", that is, size-1 of an empty list.
    EXPECT_TRUE(log.has(qel::LOG_LEVEL_ERROR, QStringLiteral("Group::next_symbol, index: 0, must be 0 ... -1")));
    EXPECT_EQ(XSymbol::invalidSymbol().type, XSymbol::INVALID); // nobody changed it
}

// Copying, assigning and moving carry index along, but each object then moves its own cursor. A
// filter copied inside an XFilter is likewise separate from its source.
TEST(XContentFilterCursor, CopiesHaveTheirOwnCursor)
{
    XContentFilter first = compiled(QStringLiteral("a & (b | c)"));
    XContentFilter second(first);
    first.next_symbol();
    first.next_symbol();
    EXPECT_EQ(first.index, 2);
    EXPECT_EQ(second.index, 0);
    EXPECT_EQ(second.next_symbol().text, QStringLiteral("a"));
    EXPECT_EQ(first.current_symbol().type, XSymbol::BRACKET_OPEN);

    XContentFilter assigned;
    assigned = first;
    first.seekHome();
    EXPECT_EQ(assigned.index, 2);

    XContentFilter moved(std::move(assigned));
    EXPECT_EQ(moved.index, 2);
    // "a & (b | c)" is a, &, (, b, |, c, ), seven symbols.
    EXPECT_EQ(moved.size(), 7u);
    EXPECT_EQ(moved.expression, QStringLiteral("a & (b | c)"));

    qel::find::XFilter request;
    request.contentFilter = first;
    qel::find::XFilter copy = request;
    copy.contentFilter.next_symbol();
    EXPECT_EQ(request.contentFilter.index, 0);
}

// From index 1 the scan passes a, &, ( and b, meets the inner ")" at 5 and stops just past it at 6
// without pairing brackets. It answers true only when index reaches the end of the list.
TEST(XContentFilterCursor, EatStopsAtTheFirstClosingBracket)
{
    // 0 ( 1 a 2 & 3 ( 4 b 5 ) 6 | 7 c 8 ) 9 | 10 d: the inner ")" ends the skip
    XContentFilter filter = compiled(QStringLiteral("( a & ( b ) | c ) | d"));
    ASSERT_EQ(filter.size(), 11u);

    filter.index = 1;
    EXPECT_FALSE(filter.eat_symbols_to_close_bracket());
    EXPECT_EQ(filter.index, 6); // just past the inner ")"

    filter.index = 5; // on a closing bracket: stays
    EXPECT_FALSE(filter.eat_symbols_to_close_bracket());
    EXPECT_EQ(filter.index, 5);

    // In "(a)" from index 1 the ")" is at 2, so index becomes 3, the size, and the answer is true.
    XContentFilter last = compiled(QStringLiteral("(a)"));
    last.index = 1;
    EXPECT_TRUE(last.eat_symbols_to_close_bracket());
    EXPECT_EQ(last.index, 3);

    // With no closing bracket the scan runs to the end, 3, and answers true; calling again at the
    // end stays there.
    XContentFilter none = compiled(QStringLiteral("a & b"));
    EXPECT_TRUE(none.eat_symbols_to_close_bracket());
    EXPECT_EQ(none.index, 3);
    EXPECT_TRUE(none.eat_symbols_to_close_bracket()); // already at the end
}

} // namespace
