/*
 * Process-wide switches for the terminal kernel, with their start values.
 */
#include "qel/KernelTerminalConfig.h"

namespace qel {

bool KernelTerminalConfig::flagTesting = false;
QString KernelTerminalConfig::mainMethod;
bool KernelTerminalConfig::flagWindowsConsole = true;

} // namespace qel
