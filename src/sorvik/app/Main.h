#pragma once

#include <QString>
#include <QtGlobal>

namespace qel {
class KernelGUI;
}

namespace sorvik {

// The program's entry, kept in the library so the tests reach each step.
namespace main {

// Prepares the process and hands over to the GUI runtime; the exit code.
int run(int argc, char **argv, char **envp);

// SORVIK_VERSION, BUILD_DATE, BUILD_TIME, OS and QT_PLUGIN_PATH.
void set_env_variables();

// Without TZ the C library looks at /etc/localtime again for every local
// time it makes (a stat, often a read): listing dates of large folders on
// the GUI thread then stalls it. Names the zone file once (an inherited TZ
// stays), so the zone is read once.
void keep_time_zone();

// The translation-table hook the runtime calls once the configuration is read.
bool lang_ini(qel::KernelGUI &kernel);

// The program's Qt message handler: one line per message on standard error.
void messageOutput(QtMsgType type, const QMessageLogContext &context, const QString &message);

// The line messageOutput writes, with its line feed; empty for unknown types.
QByteArray messageLine(QtMsgType type, const QMessageLogContext &context, const QString &message);

} // namespace main

} // namespace sorvik
