#pragma once

#include "qel/BaseExport.h"

#include <QChar>
#include <QMap>
#include <QString>

#include <cstdint>

namespace qel {

class XNode_Parse_Control;

// A character-level tokenizer over a text in memory for the framework's XML
// dialect: it reports declarations, comments, element texts and start tags to
// four callbacks, counts the characters it consumes, and every 500000 of them
// reports progress and looks at the cancel flag. Elements nest without
// recursion; nesting deeper than MAX_DEPTH fails the parse.
class BASE_EXPORT AbstractSaxHelper
{
public:
    using Attributes = QMap<QString, QString>;

    // Returned by the read step at the end of the text (and once for a cancel).
    static const QChar XCHAR;
    static constexpr int MAX_DEPTH = 4096;

    AbstractSaxHelper() = default;
    AbstractSaxHelper(const AbstractSaxHelper &) = default;
    AbstractSaxHelper &operator=(const AbstractSaxHelper &) = default;

    virtual void inspectDefinition(const QString &text) = 0;
    virtual void inspectCommend(const QString &text, int depth) = 0;
    virtual void inspectText(const QString &text, int depth) = 0;
    // False makes the parse fail.
    virtual bool inspectTypeAttribs(const QString &type, const Attributes &attributes, int depth) = 0;

    // Takes the text; the character counter is not reset.
    void setBuffer(const QString &text);
    bool readFile(const QString &path);
    // Parses the whole text; `control` may be null.
    bool parse(XNode_Parse_Control *control);

    std::int64_t remainChars() const { return m_end - m_pos; }
    QChar peekChar() const { return m_pos < m_end ? m_text.at(m_pos) : XCHAR; }
    QChar peekNextChar() const { return m_pos + 1 < m_end ? m_text.at(m_pos + 1) : XCHAR; }
    QChar nextChar(XNode_Parse_Control *control);
    bool isPeekStartComment(QChar) const;
    bool isPeekEndComment(QChar) const;

protected:
    ~AbstractSaxHelper() = default;

private:
    bool parseTag(int depth, XNode_Parse_Control *control);
    bool readStartTag(XNode_Parse_Control *control, QString &type, Attributes &attributes, bool &empty);
    void scanText(int depth);
    void readComment(int depth, XNode_Parse_Control *control);
    void progressPoint(XNode_Parse_Control *control);

    QString m_text;
    bool m_hasText = false;
    std::int64_t m_counter = 0;
    int m_pos = 0;
    int m_end = 0;
    int m_state = 0;
};

} // namespace qel
