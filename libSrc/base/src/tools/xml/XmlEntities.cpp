/*
 * Converts text to and from XML character entities. escape first counts the characters that need
 * an entity, so text needing none comes back as it was, with no new string. Otherwise it reserves
 * room once and builds the result. Values also turn double quotes into entities, while texts keep
 * them. decodeEntities copies the runs between ampersands and replaces each of the five known
 * entities by its character. An ampersand that starts none of them is kept as it stands.
 */
#include "XmlEntities_p.h"

namespace qel {
namespace xml {

namespace {

QString escape(const QString &text, bool quotes)
{
    int extra = 0;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '&' || u == '<' || u == '>' || (quotes && u == '"'))
            ++extra;
    }
    if (extra == 0)
        return text;
    QString out;
    // Each entity replaces one character with at most six, so five extra per counted character
    // always covers the result.
    out.reserve(text.size() + extra * 5);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            if (quotes) {
                out += QLatin1String("&quot;");
                break;
            }
            out += c;
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

QString escapeValue(const QString &value)
{
    return escape(value, true);
}

QString escapeText(const QString &text)
{
    return escape(text, false);
}

QString decodeEntities(const QString &text)
{
    int amp = text.indexOf(QLatin1Char('&'));
    if (amp < 0)
        return text;
    static const struct
    {
        QLatin1String entity;
        QChar c;
    } table[] = {{QLatin1String("&amp;"), QLatin1Char('&')}, {QLatin1String("&lt;"), QLatin1Char('<')},
        {QLatin1String("&gt;"), QLatin1Char('>')}, {QLatin1String("&quot;"), QLatin1Char('"')},
        {QLatin1String("&apos;"), QLatin1Char('\'')}};
    QString out;
    out.reserve(text.size());
    int from = 0;
    while (amp >= 0) {
        out += QStringView(text).mid(from, amp - from);
        bool decoded = false;
        for (const auto &row : table) {
            if (QStringView(text).mid(amp).startsWith(row.entity)) {
                out += row.c;
                from = amp + row.entity.size();
                decoded = true;
                break;
            }
        }
        if (!decoded) {
            out += QLatin1Char('&');
            from = amp + 1;
        }
        // The search resumes after the decoded entity, so its result is never decoded again:
        // "&amp;lt;" gives "&lt;", not "<".
        amp = text.indexOf(QLatin1Char('&'), from);
    }
    out += QStringView(text).mid(from);
    return out;
}

} // namespace xml
} // namespace qel
