#pragma once

// A content query typed by the user, compiled either into symbols of the
// query language (terms with options, & | ~ and brackets) or into one regular
// expression, together with the unit of evaluation and a symbol cursor.
//
// A value: every copy has its own cursor, so each search thread evaluates its
// own copy. A filter whose compilation failed must not be evaluated.

#include "qel/BaseExport.h"
#include "qel/find/XRamLayer.h"
#include "qel/find/XSymbol.h"

#include <QRegularExpression>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace qel {

class XLineIndexControl;
class XLineInfo;
class XLineReaderDA;

namespace find {

class ByteRegEx;

class BASE_EXPORT XContentFilter
{
public:
    enum Scope : std::int32_t { File = 0, Paragraph = 1, Sentence = 2 };

    // Deeper bracket nesting is refused, which bounds the evaluation's recursion.
    static constexpr int MAX_BRACKET_DEPTH = 256;

    XContentFilter() = default;
    // A copy compiles its own regular expression: copies of one
    // QRegularExpression share its compiled form and its lock, which would
    // serialise search threads that each hold their own copy of a filter.
    XContentFilter(const XContentFilter &other);
    XContentFilter &operator=(const XContentFilter &other);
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

    // --- evaluation over an indexed file (XContentFilterEval.cpp) -----------
    // The hits of the query in the reader's file: hit marks (category 10)
    // and NOT marks (11) at byte offsets of the file (an invalid byte counts
    // one, a byte-order mark only at the very start of the file is skipped);
    // a layer with marks means the file matches. A file that became
    // unreadable meanwhile gives an empty layer flagged faulted. Moves the
    // cursor; callers seekHome before the next file.
    // A file opened without its index (openFile with index false) is indexed
    // only when one of the query's terms occurs in its bytes (or that cannot
    // be told in bytes); the result is the same as with the index. A control
    // stops the search of the file (byte searches, index build, evaluation,
    // regular expressions) within about every INTERVAL bytes of its walks:
    // the layer is then empty and flagged partial. With a progress counter
    // the control also counts the file's bytes as they are searched (see
    // XLineIndexControl::startFile); the caller ends the file with finishFile.
    XRamLayer find(unsigned depth, qel::XLineReaderDA &reader, qel::XLineIndexControl *control = nullptr);
    // Fills `paragraph` with the physical line that starts at display line
    // `index` and returns the index of its last display line.
    static std::uint64_t accumulate_line_info(const qel::XLineReaderDA &reader, std::uint64_t index,
                                              qel::XLineInfo &paragraph);
    static std::vector<qel::XLineInfo> create_sentences_from_paragraph(const qel::XLineInfo &paragraph,
                                                                       const QString &text);
    XRamLayer find_in_paragraph(unsigned depth, const qel::XLineInfo &unit, const QString &text);
    XRamLayer find_in_file(unsigned depth, qel::XLineReaderDA &reader);
    XRamLayer rx_find(unsigned depth, qel::XLineReaderDA &reader);
    XRamLayer rx_find_in_paragraph(unsigned depth, const qel::XLineInfo &unit, const QString &text);
    XRamLayer rx_find_in_file(unsigned depth, qel::XLineReaderDA &reader);

    // Marks stored per file at most (default 1 000 000); reaching it is
    // logged once per file and the file still matches. Process-wide.
    static std::uint64_t markCap();
    static void setMarkCap(std::uint64_t cap);
    // Byte-level skipping of units that cannot hold a hit (same marks as the
    // plain evaluation; on by default). Process-wide, for comparisons.
    static bool fastPaths();
    static void setFastPaths(bool on);
    // A paragraph longer than this many bytes (64 MiB by default, at most
    // 256 MiB) is searched in windows of about this size. Terms give the
    // marks of one pass; a regular expression, or a sentence that runs
    // across a window, leaves the layer flagged partial. Process-wide.
    static std::uint64_t paragraphWindow();
    static void setParagraphWindow(std::uint64_t bytes);

    // --- text forms --------------------------------------------------------
    QString toString(bool unused = false) const;
    void show(std::uint32_t indent) const;

private:
    // find over the reader's index as it stands.
    XRamLayer evaluate(unsigned depth, qel::XLineReaderDA &reader);
    // The byte form of regEx, made at the first use (null: it has none).
    const ByteRegEx *byteForm();

    std::shared_ptr<const ByteRegEx> byteRegEx; // shared by copies: matching only reads it
    bool byteRegExTried = false;
    // The control of the find that runs, null between finds (not copied).
    qel::XLineIndexControl *m_control = nullptr;
    bool addOptions(XSymbol &symbol, const std::vector<QString> &tokens, std::size_t &pos);
};

} // namespace find
} // namespace qel
