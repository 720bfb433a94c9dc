/*
 * StringEnum stores a choice list as one comma-separated string whose optional first piece is the
 * selected index. For example, "1,red,green,blue" selects green. getVectorStrings drops that
 * leading number and trims the rest, index reads it back or gives -1, and setIndex rewrites it in
 * front of the choices.
 */
#include "qel/StringEnum.h"

#include "qel/Logger.h"
#include "qel/Tokenizer.h"

namespace qel {

namespace {

// Empty pieces are dropped, so "a,,b" has two choices and ",," has none.
QStringList pieces(const QString &text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// A piece counts as an index when the Tokenizer sees a number at its start.
bool isIndexPiece(const QString &piece)
{
    return Tokenizer(piece, QStringLiteral(",")).isNextToken_a_Number();
}

} // namespace

StringEnum::StringEnum(const QString &text)
    : m_text(text)
{
}

StringEnum::StringEnum(const QStringList &choices)
    : m_text(choices.join(QLatin1Char(',')))
{
}

// Compares the selected choice, not the stored text.
bool StringEnum::isEnumString(const QString &text) const
{
    return enumStr() == text;
}

void StringEnum::show(unsigned indentation) const
{
    const QStringList choices = getVectorStrings();
    logDebugIndented(indentation, "StringEnum, size:$, index:$", choices.size(), index());
    for (const QString &choice : choices)
        logDebugIndented(indentation + 4, "'$'", choice);
}

int StringEnum::index() const
{
    const QStringList list = pieces(m_text);
    // A list without a leading number, such as "red,green", has no selection and gives -1.
    if (list.isEmpty())
        return -1;
    const QString &first = list.first();
    if (first.isEmpty() || !first.at(0).isNumber())
        return -1;
    return first.toInt(); // 0 when the whole piece does not convert
}

QString StringEnum::enumStr() const
{
    const int selected = index();
    const QStringList choices = getVectorStrings();
    // An index past the last choice gives an empty string.
    return selected >= 0 && selected < choices.size() ? choices.at(selected) : QString();
}

void StringEnum::setIndex(int index)
{
    if (index < 0) {
        logWarn("StringEnum::setIndex, index:$", index);
        return;
    }
    QStringList list = pieces(m_text);
    // A list without a leading index keeps all its choices behind the new one,
    // so the selection is recorded instead of lost.
    if (!list.isEmpty() && isIndexPiece(list.first()))
        list.removeFirst();
    // Example: setIndex(2) turns both "red,green" and "1,red,green" into "2,red,green".
    QString text = QString::number(index);
    if (!list.isEmpty())
        text += QLatin1Char(',') + list.join(QLatin1Char(','));
    m_text = text;
}

QStringList StringEnum::getVectorStrings() const
{
    QStringList list = pieces(m_text);
    if (!list.isEmpty() && isIndexPiece(list.first()))
        list.removeFirst();
    for (QString &choice : list)
        choice = choice.trimmed();
    return list;
}

} // namespace qel
