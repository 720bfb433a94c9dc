#pragma once

#include "qel/find/XContentFilter.h"
#include "qel/vistra/VistraExport.h"

#include <QColor>
#include <QString>

namespace qel {
namespace viewText {

// One search a text view's user runs over its text: the text, the scope of
// the content search, the colour of its hits and a flag. A plain value; the
// default scope is the paragraph, as in the content search.
class VISTRA_EXPORT SearchParameter
{
public:
    SearchParameter() = default;
    SearchParameter(const QString &searchText, find::XContentFilter::Scope searchScope, const QColor &colour, bool on)
        : text(searchText), scope(searchScope), color(colour), flag(on)
    {
    }

    QString text;
    find::XContentFilter::Scope scope = find::XContentFilter::Paragraph;
    QColor color;
    bool flag = false;
};

} // namespace viewText
} // namespace qel
