/*
 * Describes a find filter as text: the file criteria in quotes, plus the content criteria whenever
 * that filter is valid, or an empty string when neither part has anything to show.
 */
#include "qel/find/XFilter.h"

namespace qel {
namespace find {

QString XFilter::toString(bool) const
{
    const QString fileText = fileFilter.toString();
    const QChar quote(QLatin1Char('"'));
    if (contentFilter.isValid())
        return QLatin1String("file: ") + quote + fileText + quote + QLatin1String(", content: ") + quote
            + contentFilter.toString() + quote;
    if (!fileText.isEmpty())
        return QLatin1String("file: ") + quote + fileText + quote;
    return QString();
}

} // namespace find
} // namespace qel
