#pragma once

#include <QString>

namespace qel {
namespace xml {

// The writer escapes & " < > in values and & < > in texts; the reader decodes
// exactly the five standard entities, so any value and text round-trips.
QString escapeValue(const QString &value);
QString escapeText(const QString &text);
QString decodeEntities(const QString &text);

} // namespace xml
} // namespace qel
