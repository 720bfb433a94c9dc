#pragma once

#include <QtCore/qglobal.h>

// Symbols of the GUI library are hidden unless marked: the marked ones are its API.
#if defined(VISTRA_LIBRARY)
#define VISTRA_EXPORT Q_DECL_EXPORT
#else
#define VISTRA_EXPORT Q_DECL_IMPORT
#endif
