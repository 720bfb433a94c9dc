/*
 * Keeps one process-wide table from error code to text, filled by libraries and read when XError
 * turns a code into text.
 */
#include "qel/XErrorMap.h"

#include "qel/Logger.h"

#include <cstdio>

namespace qel {

XErrorMap::~XErrorMap() = default;

XErrorMap::Map &XErrorMap::mapError()
{
    // Never destroyed: texts may be asked for from other static destructors.
    static Map *const map = new Map;
    return *map;
}

void XErrorMap::addError(std::uint32_t code, const QString &text)
{
    Map &map = mapError();
    // A duplicate code keeps the first text and only prints a console notice.
    if (map.count(code)) {
        std::printf("XErrorMap::addError, key already present, key:%u\n", code);
        std::fflush(stdout);
        return;
    }
    map.emplace(code, text);
}

bool XErrorMap::containsError(std::uint32_t code)
{
    return mapError().count(code) != 0;
}

QString XErrorMap::getError(std::uint32_t code)
{
    const Map &map = mapError();
    const auto it = map.find(code);
    // An unknown code yields a text naming the code rather than an empty string.
    if (it == map.end())
        return xformat("QEL_ERROR_* {$} NOT DEFINED", code);
    return it->second;
}

const XErrorMap::Map &XErrorMap::mapErr()
{
    return mapError();
}

std::uint64_t XErrorMap::size()
{
    return mapError().size();
}

void XErrorMap::showErrorMap(std::uint32_t indentation)
{
    const Map &map = mapError();
    // Entries are logged in the map's own iteration order, each with the given indentation.
    logDebugIndented(indentation, "XErrorMap - size():$", map.size());
    for (const auto &entry : map)
        logDebugIndented(indentation, "$: '$'", entry.first, entry.second);
}

} // namespace qel
