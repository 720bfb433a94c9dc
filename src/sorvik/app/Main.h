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

// The translation-table hook the runtime calls once the configuration is read.
bool lang_ini(qel::KernelGUI &kernel);

// The program's Qt message handler: one line per message on standard error.
void messageOutput(QtMsgType type, const QMessageLogContext &context, const QString &message);

// The line messageOutput writes, with its line feed; empty for unknown types.
QByteArray messageLine(QtMsgType type, const QMessageLogContext &context, const QString &message);

} // namespace main

} // namespace sorvik
