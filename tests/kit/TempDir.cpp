/*
 * Writes a file under the fixture's temporary folder, creating any missing parent folders, and
 * returns an empty string when the file cannot be opened.
 */
#include "kit/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kit {

QString TempDirTest::writeFile(const QString &relative, const QByteArray &bytes) const
{
    const QString full = path(relative);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile file(full);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(bytes);
    return full;
}

} // namespace kit
