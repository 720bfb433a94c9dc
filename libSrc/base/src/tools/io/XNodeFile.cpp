/*
 * Keeps a file node's size as the text attribute "size". getSize parses it, and when it does not
 * parse it writes "0" back and returns 0. toString and show report the name and size without that
 * repair.
 */
#include "qel/XNodeFile.h"

#include "qel/Logger.h"
#include "qel/NumberTexts.h"

namespace qel {

XNodeFile::~XNodeFile() = default;

std::uint64_t XNodeFile::getSize()
{
    static const QString kSize = QStringLiteral("size");
    bool ok = false;
    const std::uint64_t size = getString(kSize).toULongLong(&ok);
    if (ok)
        return size;
    setString(kSize, QStringLiteral("0"));
    return 0;
}

QString XNodeFile::toString() const
{
    // Reads without the repair of getSize: a text form changes nothing.
    const std::uint64_t size = getString(QStringLiteral("size")).toULongLong();
    return getName() + QStringLiteral(", ") + format1000(std::int64_t(size));
}

void XNodeFile::show(unsigned indent) const { logDebugIndented(indent, "$", toString()); }

} // namespace qel
