#pragma once

// A small fixed table from file extensions (no leading point, case-sensitive)
// to media types, for the "Content-Type" of an HTTP answer.

#include "qel/BaseExport.h"

#include <QMap>
#include <QString>

namespace qel {

class BASE_EXPORT Mime
{
public:
    Mime();

    // The row's media type, or the default type for an extension without a
    // row. Writing through the reference changes that row or the default; a
    // lookup never adds a row.
    QString &operator[](const QString &extension);
    // The first extension in key order whose type equals `mime`; empty when
    // no row has it (the default type is no row).
    QString mimeToExtension(const QString &mime) const;

private:
    QString defaultType;
    QMap<QString, QString> table;
};

} // namespace qel
