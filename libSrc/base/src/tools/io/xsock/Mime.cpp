/*
 * Maps file extensions to MIME types through a fixed table filled in the constructor, with
 * application/octet-stream for any other extension, and maps a type back to an extension.
 */
#include "qel/Mime.h"

namespace qel {

Mime::Mime()
    : defaultType(QStringLiteral("application/octet-stream"))
{
    table.insert(QStringLiteral("htm"), QStringLiteral("text/html"));
    table.insert(QStringLiteral("html"), QStringLiteral("text/html"));
    table.insert(QStringLiteral("css"), QStringLiteral("text/css"));
    table.insert(QStringLiteral("txt"), QStringLiteral("text/plain"));
    table.insert(QStringLiteral("ico"), QStringLiteral("image/x-icon"));
    table.insert(QStringLiteral("gif"), QStringLiteral("image/gif"));
    table.insert(QStringLiteral("png"), QStringLiteral("image/png"));
    table.insert(QStringLiteral("jpg"), QStringLiteral("image/jpeg"));
    table.insert(QStringLiteral("jpeg"), QStringLiteral("image/jpeg"));
    table.insert(QStringLiteral("zip"), QStringLiteral("application/zip"));
    table.insert(QStringLiteral("gz"), QStringLiteral("application/x-gzip"));
}

// Case-sensitive, so 'HTML' gives the default. An unknown extension returns defaultType itself, so
// writing through the reference changes the answer for every unknown extension.
QString &Mime::operator[](const QString &extension)
{
    const auto it = table.find(extension);
    return it == table.end() ? defaultType : it.value();
}

QString Mime::mimeToExtension(const QString &mime) const
{
    // text/html and image/jpeg each have two keys; the one the table's iteration meets first is
    // returned.
    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        if (it.value() == mime)
            return it.key();
    }
    return QString();
}

} // namespace qel
