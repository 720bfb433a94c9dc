/*
 * Owns deep copies of a program's arguments and environment as null-terminated arrays of new[]
 * strings, filled from main's parameters, a CommandLine, the system environment or a record. Each
 * fill frees the arrays it replaces; copying duplicates every string, while moving hands over the
 * arrays and leaves the source empty. restartProgram replaces the running process with the stored
 * arguments and environment. The display helpers mask secret-looking values before logging or
 * printing.
 */
#include "qel/ArgsEnv.h"

#include "qel/SecretMask.h"

#include "qel/CommandLine.h"
#include "qel/Logger.h"
#include "qel/XError.h"
#include "qel/XRecord.h"

#include <QProcessEnvironment>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

extern char **environ;

namespace qel {

namespace {

// The copy includes the terminator; the owner frees it with delete[], as freeArgs and freeEnv do.
char *copyText(const char *text)
{
    const std::size_t length = std::strlen(text);
    char *copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}

// A text in the local 8-bit encoding, cut to the longest entry.
char *entryFromText(const QString &text)
{
    QByteArray bytes = text.toLocal8Bit();
    if (bytes.size() > ArgsEnv::MAX_ENTRY_BYTES)
        bytes.truncate(ArgsEnv::MAX_ENTRY_BYTES);
    return copyText(bytes.constData());
}

int countEntries(const char *const *array)
{
    int n = 0;
    // A null array counts as zero entries; counting stops at the first null.
    while (array && array[n])
        ++n;
    return n;
}

char **copyNullTerminated(const char *const *array)
{
    const int n = countEntries(array);
    char **copy = new char *[n + 1];
    for (int i = 0; i < n; ++i)
        copy[i] = copyText(array[i]);
    // The copy is always terminated, so a null input yields an empty, non-null array.
    copy[n] = nullptr;
    return copy;
}

// The argument list with the value after a secret-looking "--key" masked.
QString maskedArgument(char *const *args, int i)
{
    const QString text = QString::fromLocal8Bit(args[i]);
    // The value is hidden only when the previous argument starts with "--", this one does not, and
    // isSecretName accepts the name after "--".
    if (i > 0 && args[i - 1]) {
        const QString previous = QString::fromLocal8Bit(args[i - 1]);
        if (previous.startsWith(QLatin1String("--")) && !text.startsWith(QLatin1String("--"))
            && secret::isSecretName(previous.mid(2)))
            return QStringLiteral("***");
    }
    return text;
}

} // namespace

ArgsEnv::ArgsEnv(const ArgsEnv &other) { copyFrom(other); }

ArgsEnv::ArgsEnv(ArgsEnv &&other) noexcept
    : argCount(other.argCount)
    , argArray(other.argArray)
    , envArray(other.envArray)
{
    other.argCount = 0;
    other.argArray = nullptr;
    other.envArray = nullptr;
}

ArgsEnv &ArgsEnv::operator=(const ArgsEnv &other)
{
    // Without this guard, freeing first would destroy the source before copying.
    if (this != &other) {
        freeArgs();
        freeEnv();
        copyFrom(other);
    }
    return *this;
}

ArgsEnv &ArgsEnv::operator=(ArgsEnv &&other) noexcept
{
    if (this != &other) {
        freeArgs();
        freeEnv();
        argCount = other.argCount;
        argArray = other.argArray;
        envArray = other.envArray;
        other.argCount = 0;
        other.argArray = nullptr;
        other.envArray = nullptr;
    }
    return *this;
}

ArgsEnv::~ArgsEnv()
{
    freeArgs();
    freeEnv();
}

void ArgsEnv::freeArgs()
{
    if (argArray) {
        // Entries are freed by argCount, while freeEnv walks to the null terminator, so envArray
        // must always be terminated.
        for (int i = 0; i < argCount; ++i)
            delete[] argArray[i];
        delete[] argArray;
    }
    argArray = nullptr;
    argCount = 0;
}

void ArgsEnv::freeEnv()
{
    if (envArray) {
        for (int i = 0; envArray[i]; ++i)
            delete[] envArray[i];
        delete[] envArray;
    }
    envArray = nullptr;
}

void ArgsEnv::copyFrom(const ArgsEnv &other)
{
    if (other.argArray) {
        // One slot more than the count holds the null terminator that execve needs.
        argArray = new char *[other.argCount + 1];
        for (int i = 0; i < other.argCount; ++i) {
            const char *p = other.argArray[i];
            QEL_CHECK_NULL(p);
            argArray[i] = copyText(p);
        }
        argArray[other.argCount] = nullptr;
        argCount = other.argCount;
    }
    if (other.envArray)
        envArray = copyNullTerminated(other.envArray);
}

void ArgsEnv::fromMain(int argc, const char *const *argv, const char *const *envp)
{
    freeArgs();
    freeEnv();
    // A negative argc is taken as zero.
    const int count = argc < 0 ? 0 : argc;
    argArray = new char *[count + 1];
    // Pre-nulled slots let freeArgs, which deletes argCount entries, meet only copies or nulls if
    // filling stops early.
    for (int i = 0; i <= count; ++i)
        argArray[i] = nullptr;
    argCount = count;
    for (int i = 0; i < count; ++i) {
        const char *p = argv ? argv[i] : nullptr;
        QEL_CHECK_NULL(p);
        argArray[i] = copyText(p);
    }
    envArray = copyNullTerminated(envp);
}

void ArgsEnv::fromCommandLine(const CommandLine &commandLine, bool withEnvironment)
{
    const QVector<CommandLineItem> items = commandLine.getItems();
    // Two slots for program and command, one per "--key" and one more per non-empty value; e.g.
    // two items, one with a value, give 5.
    int count = 2;
    for (const CommandLineItem &item : items)
        count += item.value.isEmpty() ? 1 : 2;
    logTest("--------------------cc:$", count + 1);

    freeArgs();
    argArray = new char *[count + 1];
    for (int i = 0; i <= count; ++i)
        argArray[i] = nullptr;
    argCount = count;
    int i = 0;
    // Slot 0 holds the program and slot 1 the command, followed by the items in order.
    argArray[i++] = entryFromText(commandLine.getProgram());
    argArray[i++] = entryFromText(commandLine.getCommand());
    for (const CommandLineItem &item : items) {
        argArray[i++] = entryFromText(QLatin1String("--") + item.key);
        if (!item.value.isEmpty())
            argArray[i++] = entryFromText(item.value);
    }
    logTest("======================= argc:$", count);

    // Without the environment the stored environment is left as it was.
    if (!withEnvironment)
        return;
    // The raw values: a new start must see the environment exactly as it is.
    const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QStringList names = environment.keys();
    freeEnv();
    envArray = new char *[names.size() + 1];
    for (int n = 0; n <= names.size(); ++n)
        envArray[n] = nullptr;
    for (int n = 0; n < names.size(); ++n)
        envArray[n] = entryFromText(names.at(n) + QLatin1Char('=') + environment.value(names.at(n)));
}

// Only the environment is replaced, one "key=value" entry per record key; the arguments stay.
void ArgsEnv::fromRecord(const XRecord &record)
{
    const QStringList keys = record.keys();
    freeEnv();
    envArray = new char *[keys.size() + 1];
    for (int n = 0; n <= keys.size(); ++n)
        envArray[n] = nullptr;
    for (int n = 0; n < keys.size(); ++n)
        envArray[n] = entryFromText(keys.at(n) + QLatin1Char('=') + record.getString(keys.at(n), QString()));
}

bool ArgsEnv::restartProgram() const
{
    // execve returns only on failure, so every path out of this method returns false.
    if (!argArray || argCount < 1 || !argArray[0]) {
        logError("ArgsEnv::restartProgram, no arguments to start with");
        return false;
    }
    // Without a folder, argument 0 is a name looked up in PATH at start;
    // the running executable is the one meant.
    const char *path = std::strchr(argArray[0], '/') ? argArray[0] : "/proc/self/exe";
    // With no stored environment the current process environment is passed on.
    char **env = envArray ? envArray : environ;
    // Buffered output would be lost when the process image is replaced.
    std::fflush(stdout);
    std::fflush(stderr);
    const int result = ::execve(path, argArray, env);
    // errno is saved at once because the printing below may change it; it is restored before
    // perror.
    const int error = errno;

    std::printf("ArgsEnv::restartProgram, result of execv:%d\n", result);
    std::printf("ArgsEnv::restartProgram, errno:%d\n", error);
    std::printf(">>>%s<<<\n", argArray[0]);
    if (argCount > 1 && argArray[1])
        std::printf(">>>%s<<<\n", argArray[1]);
    std::printf("%s\n", argCount > 2 ? "what ?" : "ok");
    std::fflush(stdout);
    errno = error;
    std::perror("mist");
    // The logger has usually been taken down with the GUI by now: this line
    // is what the user is left with.
    std::fprintf(stderr, "cannot start '%s': %s\n", argArray[0], std::strerror(error));
    logError("ArgsEnv::restartProgram, cannot start '$': $", path, std::strerror(error));
    return false;
}

// Only logs; no process is started.
void ArgsEnv::startProgram() const { logDebug("ArgsEnv::startProgram"); }

void ArgsEnv::show(unsigned indentation) const
{
    logDebugIndented(indentation, "ArgsEnv::showInfo");
    if (argArray) {
        logDebugIndented(indentation + 4, "argc:$", argCount);
        for (int i = 0; i < argCount; ++i)
            logDebugIndented(indentation + 8, "argv[$] '$'", i, maskedArgument(argArray, i));
    }
    if (envArray) {
        const int n = countEntries(envArray);
        logDebugIndented(indentation + 4, "env variables:$", n);
        for (int i = 0; i < n; ++i)
            logDebugIndented(indentation + 8, "env[$] '$'", i, secret::maskedEntry(QString::fromLocal8Bit(envArray[i])));
    }
    if (!argArray && !envArray)
        logDebugIndented(indentation + 4, "ArgsEnv is *EMPTY*");
}

void ArgsEnv::showArgsOnly(unsigned indentation) const
{
    if (!argArray) {
        logDebugIndented(indentation, "ArgsEnv - no args");
        return;
    }
    logDebugIndented(indentation, "argc:$", argCount);
    for (int i = 0; i < argCount; ++i)
        logDebugIndented(indentation + 4, "argv[$] '$'", i, maskedArgument(argArray, i));
}

// The same listing as show, printed to stdout and flushed so it appears even if logging is gone.
void ArgsEnv::showCout() const
{
    if (argArray) {
        std::printf("argc:%d\n", argCount);
        for (int i = 0; i < argCount; ++i)
            std::printf("    argv[%d] '%s'\n", i, maskedArgument(argArray, i).toLocal8Bit().constData());
    }
    if (envArray) {
        const int n = countEntries(envArray);
        std::printf("env variables:%d\n", n);
        for (int i = 0; i < n; ++i)
            std::printf("    env[%d] '%s'\n", i,
                secret::maskedEntry(QString::fromLocal8Bit(envArray[i])).toLocal8Bit().constData());
    }
    if (!argArray && !envArray)
        std::printf("ArgsEnv is *EMPTY*\n");
    std::fflush(stdout);
}

} // namespace qel
