#pragma once

// Environment variables, `$(NAME)` placeholders and a few process queries.
// All functions are reentrant and keep nothing between calls. Values are read
// and written with the local 8-bit codec, so non-ASCII values survive.

#include "qel/BaseExport.h"

#include <QMap>
#include <QString>

#include <cstdint>
#include <functional>

namespace qel {

// The value with every double quote removed; empty when unset.
BASE_EXPORT QString getEnv(const QString &name);
// getEnv gives a non-empty text.
BASE_EXPORT bool hasEnv(const QString &name);
// getEnv gives "true", "1", "TRUE" or "True".
BASE_EXPORT bool isEnv(const QString &name);
// Sets the variable for this process and the programs it starts afterwards.
BASE_EXPORT void setEnv(const QString &name, const QString &value);

// Every variable of the process with its getEnv value, ordered by name.
BASE_EXPORT QMap<QString, QString> getEnvironmentMap();
// Logs the map at TEST; values of names holding PASS, SECRET, TOKEN, KEY or
// CREDENTIAL are shown as "***".
BASE_EXPORT void showVariables(const QMap<QString, QString> &map);

// Replaces every `$(NAME)` by the variable's value (unset or empty: kept as
// written). Values are not scanned again. A text that starts with a blank, a
// control or a non-ASCII character is returned unchanged.
BASE_EXPORT QString replaceEnv(const QString &text);

// Replaces `$(NAME)` through the lookup; a lookup that returns the name itself
// reports "unresolved": the placeholder stays, or vanishes when the name starts with "#".
BASE_EXPORT QString replace_variables(const QString &text, const std::function<QString(const QString &)> &lookup);

// Replaces `${NAME}` from the map; absent names are kept, or dropped with drop.
BASE_EXPORT QString replaceVariables(const QString &text, const QMap<QString, QString> &map, bool drop);

// QELVM holds "1", "true" or "on" (any case).
BASE_EXPORT bool is_running_inside_VM();
// The calling thread is the one the logger recorded as the main thread.
BASE_EXPORT bool isMainThread();
// The wanted count capped by the hardware threads, at least 1.
BASE_EXPORT std::uint32_t count_hardware_threads(std::uint32_t wanted);
// Any argument, upper-cased, equals "--HELP".
BASE_EXPORT bool checkArgsHelp(int argc, char **argv);
// The operating system's name and kernel version for the log header.
BASE_EXPORT QString getOSVersion();

} // namespace qel
