#pragma once

#include <QtCore/qglobal.h>

// Symbols of the core library are hidden unless marked: the marked ones are its API.
#if defined(BASE_LIBRARY)
#define BASE_EXPORT Q_DECL_EXPORT
#else
#define BASE_EXPORT Q_DECL_IMPORT
#endif
