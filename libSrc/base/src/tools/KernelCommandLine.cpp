// The command-line half of the kernel: the process arguments it parsed, the
// arguments and environment captured for a restart, and the start parameters.

#include "qel/Kernel.h"

#include "qel/SecretMask.h"

#include "qel/Logger.h"

#include <cstring>
#include <vector>

namespace qel {

int Kernel::argc = 0;
char **Kernel::argv = nullptr;
ArgsEnv Kernel::argsEnv;

namespace {

// The vector with "PlaceHolder" as command lives until the process ends.
char **vectorWithPlaceholder(int argCount, char **argVector)
{
    static const char placeholder[] = "PlaceHolder";
    char **vector = new char *[argCount + 2];
    int n = 0;
    vector[n++] = argVector[0];
    vector[n++] = const_cast<char *>(placeholder);
    for (int i = 1; i < argCount; ++i)
        vector[n++] = argVector[i];
    vector[n] = nullptr;
    // Kept reachable: Kernel::argv may point at it for the rest of the run.
    static std::vector<char **> *const vectors = new std::vector<char **>;
    vectors->push_back(vector);
    return vector;
}

} // namespace

void Kernel::initCommandLine(int &argCount, char **argVector, char **envp, bool insertPlaceholder)
{
    if (argCount < 0 || !argVector)
        argCount = 0;
    if (insertPlaceholder && argCount > 0) {
        argVector = vectorWithPlaceholder(argCount, argVector);
        ++argCount;
    }
    Kernel::argc = argCount;
    Kernel::argv = argVector;
    if (!cmdMain)
        cmdMain = this;
    fromMain(argCount, argVector);
    argsEnv.fromMain(argCount, argVector, envp);
}

bool Kernel::rebootProgram() { return argsEnv.restartProgram(); }

QString Kernel::theTestName() { return _kernel ? _kernel->getCommand() : QString(); }

StartTestParameter Kernel::getStartTestParameter() const
{
    return StartTestParameter{getProgram(), getCommand(), getItems()};
}

void Kernel::showArgcArgv(unsigned indentation) const
{
    logDebugIndented(indentation, "argc:$", Kernel::argc);
    for (int i = 0; i < Kernel::argc && Kernel::argv && Kernel::argv[i]; ++i) {
        QString text = QString::fromLocal8Bit(Kernel::argv[i]);
        if (i > 0 && Kernel::argv[i - 1]) {
            const QString previous = QString::fromLocal8Bit(Kernel::argv[i - 1]);
            if (previous.startsWith(QLatin1String("--")) && !text.startsWith(QLatin1String("--"))
                && secret::isSecretName(previous.mid(2)))
                text = QStringLiteral("***");
        }
        logDebugIndented(indentation + 4, "argv[$] = '$'", i, text);
    }
}

void StartTestParameter::show(unsigned indentation) const
{
    logDebugIndented(indentation, "program: '$'", program);
    logDebugIndented(indentation, "command: '$'", command);
    for (const CommandLineItem &item : items)
        logDebugIndented(indentation + 4, "$: '$'", item.key, secret::maskedValue(item.key, item.value));
}

} // namespace qel
