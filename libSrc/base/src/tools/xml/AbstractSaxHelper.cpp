/*
 * A scanner over an in-memory string that walks XML-like text and reports what it finds through
 * overridable hooks: inspectDefinition for "<?...?>" declarations, inspectTypeAttribs for each
 * start tag with its split attributes and depth, inspectText for text that follows a start tag,
 * and inspectCommend for comments. setBuffer or readFile must load the text before parse runs. All
 * reading goes through nextChar, which advances m_pos and counts characters in m_counter. Every
 * BYTES_BETWEEN_TIME_CALLS characters it also checks the cancel flag and reports progress to the
 * optional control record. parseTag tracks nesting with a counter instead of recursion, and the
 * outermost element has depth 1.
 */
#include "qel/AbstractSaxHelper.h"

#include "qel/Kernel.h"
#include "qel/Logger.h"
#include "qel/QelTime.h"
#include "qel/XMemFile.h"
#include "qel/XNode_Parse_Control.h"

#include <vector>

namespace qel {

// Sentinel returned by nextChar at the end of the text or when parsing is cancelled; every reading
// loop stops on it.
const QChar AbstractSaxHelper::XCHAR(0xFFFF);

namespace {

// Characters allowed in an element type; the first character outside this set ends the type.
inline bool isTypeChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char(':') || c == QLatin1Char('_');
}

// Either quote kind opens an attribute value, and only the same kind closes it.
inline bool isQuote(QChar c)
{
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// Pairs of the attribute text: the key runs up to "=" (or to an opening quote),
// the value from a quote to the next quote of the same kind, so an apostrophe
// inside a double-quoted value stays; anything between "=" and the opening
// quote, and after the last closing quote, is dropped.
// Element types and attribute keys repeat throughout a document: handing out
// one shared copy of each saves an allocation per element and per attribute.
class Interner
{
public:
    // Linear search of the last 16 distinct strings handed out. On a miss the new string goes into
    // ring slot m_next, overwriting the oldest entry, so the 17th new type replaces the first one.
    QString get(QStringView text)
    {
        for (const QString &known : m_recent) {
            if (known == text)
                return known;
        }
        QString fresh = text.toString();
        m_recent[m_next] = fresh;
        m_next = (m_next + 1) % kSize;
        return fresh;
    }

private:
    static constexpr int kSize = 16;
    QString m_recent[kSize];
    // Next ring slot to overwrite; it wraps modulo kSize.
    int m_next = 0;
};

// Example: the text a="1" b='x"y' gives a→1 and b→x"y. A key that no quote follows is never
// inserted, and a value without its closing quote is dropped. Text such as ="v" yields an empty
// key, which QelSaxParser rejects.
void splitAttributes(QStringView text, AbstractSaxHelper::Attributes &attributes, Interner &keys)
{
    // Trimmed so that keyStart 0 is the first non-blank character of the first key.
    text = text.trimmed();
    enum { Key, Equals, Value } state = Key;
    int keyStart = 0;
    int keyEnd = 0;
    int valueStart = 0;
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (state) {
        case Key:
            if (c == QLatin1Char('=')) {
                keyEnd = i;
                state = Equals;
            } else if (isQuote(c)) {
                keyEnd = i;
                state = Value;
                quote = c;
                valueStart = i + 1;
            }
            break;
        case Equals:
            if (isQuote(c)) {
                state = Value;
                quote = c;
                valueStart = i + 1;
            }
            break;
        case Value:
            if (c == quote) {
                // The key is trimmed of the blanks around it and interned; the value is copied
                // verbatim without trimming.
                attributes.insert(keys.get(text.mid(keyStart, keyEnd - keyStart).trimmed()),
                    text.mid(valueStart, i - valueStart).toString());
                // The next key starts right after the closing quote, so the blanks between pairs
                // end up in the key and are trimmed off there.
                keyStart = i + 1;
                state = Key;
            }
            break;
        }
    }
}

// Each thread gets its own interner for types and another for keys, so parsers on different
// threads share none of these strings and each kind keeps its own 16 recent entries.
Interner &typeInterner()
{
    thread_local Interner interner;
    return interner;
}

Interner &keyInterner()
{
    thread_local Interner interner;
    return interner;
}

} // namespace

// Copies the text, marks a buffer as present and spans all of it; parse refuses to run until this
// has happened.
void AbstractSaxHelper::setBuffer(const QString &text)
{
    m_text = text;
    m_hasText = true;
    m_pos = 0;
    m_end = m_text.size();
}

// An empty result counts as a failure, so an empty file also returns false and leaves the previous
// buffer in place.
bool AbstractSaxHelper::readFile(const QString &path)
{
    const QString text = XMemFile::fromFile(path);
    if (text.isEmpty()) {
        logDebug("abstractSax::readFile, problems reading <<<$>>>", path);
        return false;
    }
    setBuffer(text);
    return true;
}

// Looks at the three characters after the one just read (m_pos already points past it) for "!--";
// the character passed in is not examined. With '<' just read, this recognises "<!--".
bool AbstractSaxHelper::isPeekStartComment(QChar) const
{
    return m_end - m_pos >= 3 && m_text.at(m_pos) == QLatin1Char('!') && m_text.at(m_pos + 1) == QLatin1Char('-')
        && m_text.at(m_pos + 2) == QLatin1Char('-');
}

// Looks for "->" right after the character just read; with '-' just read, this recognises "-->".
bool AbstractSaxHelper::isPeekEndComment(QChar) const
{
    return m_end - m_pos >= 2 && m_text.at(m_pos) == QLatin1Char('-') && m_text.at(m_pos + 1) == QLatin1Char('>');
}

void AbstractSaxHelper::progressPoint(XNode_Parse_Control *control)
{
    control->bytes = m_counter;
    control->timeEnd = std::int64_t(getMicroseconds());
    const std::int64_t total = control->bytesTotal;
    // Example: 500 of 2000 characters gives 25; an unknown total (0) gives 0 instead of dividing
    // by zero.
    control->percent = total > 0 ? std::int32_t(double(m_counter) / double(total) * 100.0) : 0;
    // A record without listeners is never announced: private records of the
    // entry points die with the parse.
    if (control->listener.size() > 0)
        qt::run_in_Gui_Thread([control] { control->listener.fire(control); });
}

// The counter grows before the check. When cancellation is seen, the character at m_pos is not
// consumed and the sentinel is returned.
QChar AbstractSaxHelper::nextChar(XNode_Parse_Control *control)
{
    if (m_pos >= m_end)
        return XCHAR;
    ++m_counter;
    if (control && m_counter % XNode_Parse_Control::BYTES_BETWEEN_TIME_CALLS == 0) {
        if (control->flagCancel)
            return XCHAR;
        progressPoint(control);
    }
    return m_text.at(m_pos++);
}

// Only '<' followed by a letter or digit starts an element; any other character at the top level
// is skipped.
bool AbstractSaxHelper::parse(XNode_Parse_Control *control)
{
    if (!m_hasText) {
        logError("SaxParser::parse, parseBuffer == nullptr");
        return false;
    }
    // The total is the number of characters still unread, so percent refers to this parse only.
    if (control)
        control->bytesTotal = remainChars();
    QChar c = nextChar(control);
    QChar lookAhead = peekChar();
    while (c != XCHAR && !(control && control->flagCancel)) {
        if (c == QLatin1Char('<') && lookAhead.isLetterOrNumber()) {
            m_state = 3;
            if (!parseTag(1, control)) {
                logDebug("!parseTag");
                return false;
            }
            m_state = 4;
        } else if (c == QLatin1Char('<') && lookAhead == QLatin1Char('?')) {
            // Stepped over directly, so the '?' is not counted in m_counter.
            ++m_pos; // the "?"
            const int close = m_text.indexOf(QLatin1String("?>"), m_pos);
            // Without a closing "?>" inside the text nothing is reported, and the scan goes on
            // after the '?'.
            if (close >= 0 && close < m_end) {
                inspectDefinition(m_text.mid(m_pos, close - m_pos).trimmed());
                // Points at the '>' of "?>", which the next nextChar consumes.
                m_pos = close + 1;
                m_state = 2;
            }
        } else if (isPeekStartComment(c)) {
            // Top-level comments are reported at depth 0.
            readComment(0, control);
        }
        c = nextChar(control);
        lookAhead = peekChar();
    }
    // Set to 100 and returned as success even when the loop ended through cancellation.
    if (control)
        control->percent = 100;
    return true;
}

// Called with m_pos at the first character of the type, just after '<'. Example "<Item a='1'>":
// the space ends the type, so type is "Item" and the attribute text runs from that space up to the
// '>'. For "/>" the loop stops on '/', leaving '>' unread for the caller; a plain '>' is consumed.
bool AbstractSaxHelper::readStartTag(XNode_Parse_Control *control, QString &type, Attributes &attributes, bool &empty)
{
    const int typeStart = m_pos;
    QChar c = nextChar(control);
    while (c != XCHAR && isTypeChar(c))
        c = nextChar(control);
    if (c == XCHAR)
        return false;
    // m_pos - 1 is the character that ended the type, because nextChar has already consumed it.
    type = typeInterner().get(QStringView(m_text).mid(typeStart, m_pos - 1 - typeStart));
    const int attributesStart = m_pos - 1;
    empty = false;
    while (true) {
        if (c == XCHAR)
            return false;
        if (c == QLatin1Char('/') && peekChar() == QLatin1Char('>')) {
            empty = true;
            break;
        }
        if (c == QLatin1Char('>'))
            break;
        c = nextChar(control);
    }
    attributes.clear();
    // The attribute text ends just before the '/' or '>' that stopped the loop.
    splitAttributes(QStringView(m_text).mid(attributesStart, m_pos - 1 - attributesStart), attributes, keyInterner());
    return true;
}

// Reports the trimmed text between the current position and the next '<', when it is not empty,
// and leaves m_pos on that '<' so the next nextChar reads it. If no '<' remains, nothing is
// reported and the position stays. The skipped characters are not counted in m_counter.
void AbstractSaxHelper::scanText(int depth)
{
    const int next = m_text.indexOf(QLatin1Char('<'), m_pos);
    if (next < 0 || next >= m_end)
        return;
    const QString text = m_text.mid(m_pos, next - m_pos).trimmed();
    if (!text.isEmpty())
        inspectText(text, depth);
    m_pos = next;
}

// Called with m_pos on the '!' after '<', so the reported text starts with "!--". For "<!-- hi
// -->" the text is "!-- hi ", with the closing "-->" excluded. An unterminated comment reports
// everything up to the end of the text.
void AbstractSaxHelper::readComment(int depth, XNode_Parse_Control *control)
{
    const int start = m_pos;
    int kept = 0;
    while (true) {
        const QChar c = nextChar(control);
        if (c == XCHAR)
            break;
        if (isPeekEndComment(c)) {
            // Steps over the "->" of the closing sequence without counting it.
            m_pos += 2;
            break;
        }
        kept = m_pos - start;
    }
    inspectCommend(m_text.mid(start, kept), depth);
}

// Elements nest through an explicit count of open elements instead of
// recursion, so a deep document cannot exhaust the stack.
bool AbstractSaxHelper::parseTag(int depth, XNode_Parse_Control *control)
{
    int open = 0; // elements with content, at depths depth .. depth + open - 1
    // Depth of the element whose start tag is read next.
    int startDepth = depth;
    // The first pass reads the start tag whose '<' the caller has already consumed.
    bool needStart = true;
    QString type;
    Attributes attributes;
    while (true) {
        if (needStart) {
            needStart = false;
            if (startDepth > MAX_DEPTH) {
                logError("AbstractSaxHelper::parseTag, elements nested deeper than $ levels", MAX_DEPTH);
                return false;
            }
            bool empty = false;
            if (!readStartTag(control, type, attributes, empty))
                return false;
            if (!inspectTypeAttribs(type, attributes, startDepth))
                return false;
            // An empty element adds nothing to open. When it is the element this call was made
            // for, the call ends; otherwise the loop goes on inside its parent.
            if (empty) {
                if (open == 0)
                    return true; // the ">" is left for the caller
            } else {
                ++open;
                // Only text right after a start tag is reported; text after a child's end tag is
                // skipped by the loop below.
                scanText(startDepth);
            }
        }
        // Depth of the innermost open element. Example "<a><b/><c>x</c></a>" at depth 1: a opens
        // (open 1), b is empty at depth 2, c opens at depth 2 with text "x", and each "</" closes
        // one element until open reaches 0.
        const int elementDepth = depth + open - 1;
        const QChar c = nextChar(control);
        if (c == XCHAR)
            return false;
        // Any other character, including text between children, is passed over.
        if (c != QLatin1Char('<'))
            continue;
        const QChar lookAhead = peekChar();
        if (lookAhead.isLetterOrNumber()) {
            startDepth = elementDepth + 1;
            needStart = true;
        } else if (lookAhead == QLatin1Char('/')) {
            QChar skipped;
            do {
                skipped = nextChar(control);
                if (skipped == XCHAR)
                    return false;
            } while (skipped != QLatin1Char('>'));
            if (--open == 0)
                return true;
        } else if (isPeekStartComment(c)) {
            readComment(elementDepth, control);
        }
    }
}

} // namespace qel
