#include "qel/QelLibraries.h"

#include "qel/xformat.h"

#include <QMutex>
#include <QMutexLocker>

#include "qel/Logger.h"
#include "qel/XError.h"

#include <algorithm>
#include <cstdio>

namespace qel {

namespace {

// Registration runs before the logger exists, so its notices go straight to
// the console.
void printDirect(const QString &text)
{
    Logger::printToCout(text);
}

// Registration and the first look-up are start-up work, but the logger thread
// may ask for a name while main still registers: the lock keeps the maps whole.
QMutex &registryMutex()
{
    static QMutex m;
    return m;
}

} // namespace

void QelLibraries::addLib(uint32_t id, const char *libName)
{
    QEL_CHECK_NULL(libName);
    const QByteArray name(libName);
    if (name.length() > MAX_NAME_LENGTH) {
        printDirect(QStringLiteral("QelLibraries::addLib, libName.length() > 128 bytes !"));
        return;
    }
    QMutexLocker lock(&registryMutex());
    if (mapLibNames.contains(id))
        printDirect(xformat("QelLibraries::addLib '$' already present !", libName));
    mapLibNames.insert(id, name);
}

const char *QelLibraries::libNameByIdent(uint32_t id)
{
    {
        QMutexLocker lock(&registryMutex());
        if (!flagPaddedBuilt) {
            flagPaddedBuilt = true;
            int longest = 0;
            for (auto it = mapLibNames.cbegin(); it != mapLibNames.cend(); ++it)
                longest = std::max(longest, int(it.value().length()));
            for (auto it = mapLibNames.cbegin(); it != mapLibNames.cend(); ++it) {
                QByteArray padded = it.value();
                if (padded.length() < longest) {
                    padded.append(QByteArray(longest - 1 - padded.length(), ' '));
                    padded.append('*');
                }
                mapLibNamesPadded.insert(it.key(), padded);
            }
        }
    }
    // The padded map never changes once built, so its texts stay put.
    auto it = mapLibNamesPadded.constFind(id);
    if (it != mapLibNamesPadded.cend())
        return it.value().constData();

    // Each thread formats unknown ids into its own buffer: no other thread can
    // overwrite a text while its caller still reads it.
    thread_local char unknown[32];
    std::snprintf(unknown, sizeof unknown, "UN-KN:%d", static_cast<int32_t>(id));
    return unknown;
}

} // namespace qel
