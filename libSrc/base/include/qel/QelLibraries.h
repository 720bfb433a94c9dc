#pragma once

// The registry of library ids: the high 16 bits of a log message's flag word
// name the library that wrote it, and this maps those ids to short names.
//
// Registration is meant for start-up (load time and the start of main); the
// padded names are fixed by the first look-up, so ids added later come back
// as "UN-KN:<id>".

#include "qel/BaseExport.h"

#include <QByteArray>
#include <QHash>

#include <cstdint>

namespace qel {

class BASE_EXPORT QelLibraries
{
public:
    QelLibraries() = delete;

    // Registers or replaces the name of an id. A null name is fatal; a name
    // over 128 bytes is refused with a console line.
    static void addLib(uint32_t id, const char *libName);

    // The padded name of the id, or "UN-KN:<id>" for an id not known at the
    // first look-up. The pointer stays valid for the process (known ids) or
    // until this thread's next look-up of an unknown id.
    static const char *libNameByIdent(uint32_t id);

    static constexpr int MAX_NAME_LENGTH = 128;

    // Defined in the library's load-time unit, in its set-up order.
    static QHash<uint32_t, QByteArray> mapLibNames;
    static QHash<uint32_t, QByteArray> mapLibNamesPadded;
    static bool flagPaddedBuilt;
};

} // namespace qel
