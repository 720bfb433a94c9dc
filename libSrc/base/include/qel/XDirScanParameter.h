#pragma once

#include "qel/BaseExport.h"

#include <QSet>
#include <QString>

#include <cstdint>

namespace qel {

class XDirFileCreator;

// What XNodeDir::scanDir lists, and what it counted the last time.
struct BASE_EXPORT XDirScanParameter
{
    XDirScanParameter();

    // Lower-case suffixes without the dot; empty keeps every file. Folders
    // are always kept.
    QSet<QString> extensions;
    std::uint32_t countDirs = 0;
    std::uint32_t countFiles = 0;
    std::int32_t depth = 1000000;
    bool noHidden = false;
    XDirFileCreator *creator = nullptr;
};

} // namespace qel
