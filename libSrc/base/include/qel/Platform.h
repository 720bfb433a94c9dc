#pragma once

// The operating-system layer: the only code that knows which platform runs.
// Callers keep these names whatever the platform; the Linux forms live in srcLinux/.

#include "qel/BaseExport.h"

#include <QString>

#include <cstdint>
#include <ctime>

namespace qel {

// The bare class name of a type name as typeid(...).name() gives it: the
// compiler's mangled form is demangled first, then qualifiers, "class " and a
// trailing pointer mark are stripped ("qel::XNode*" -> "XNode"). Empty for null.
// The bool is kept for callers and has no effect.
BASE_EXPORT QString deMangle(const char *name, bool unused = false);

// The type name demangled but not stripped; empty for null.
BASE_EXPORT QString deMangleFull(const char *name);

// Releases the process's console window; only the first call acts. There is no
// console window to release on a Linux desktop, so this only records the call.
BASE_EXPORT void hideWindowsConsole();
// True once hideWindowsConsole has been called.
BASE_EXPORT bool isWindowsConsoleHidden();

BASE_EXPORT int getCurrentProcessID();

// A text about the last socket error: "ERRNO == 0" when errno is 0, else
// "WSAGetLastError:<errno>"; a time-out is logged as a warning.
BASE_EXPORT QString getLastErrorMessage();

// With full, the executable's path; without, the absolute path of its folder.
// Empty when the path cannot be read.
BASE_EXPORT QString get_exe_path(bool full);

// Broken-down UTC time of seconds since 1970, copied into result (seconds to
// daylight flag). False (result untouched) when the value cannot be converted.
BASE_EXPORT bool convertToUTC(std::int64_t seconds, std::tm &result);
// The same conversion into local time.
BASE_EXPORT bool convertToLocalTime(std::int64_t seconds, std::tm &result);
// A hint for a large block that is about to be filled: back it with large
// pages where the system offers them, so that the first writes cost fewer
// page faults. Small blocks and systems without such pages are left alone.
BASE_EXPORT void adviseLargeBlock(void *p, std::uint64_t size);

} // namespace qel
