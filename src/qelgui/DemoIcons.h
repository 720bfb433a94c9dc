#pragma once

#include "qel/vistra/KernelGUI.h"

#include <QString>

namespace qeldemo {

// The library's icon of that name, from the dark set while the dark style is in force.
inline QString iconPath(const char *name)
{
    return QStringLiteral(":/res/icons/") + (qel::KernelGUI::isQelStyleDark() ? QStringLiteral("dark/") : QString()) +
        QLatin1String(name);
}

} // namespace qeldemo
