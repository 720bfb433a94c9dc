#pragma once

#include "qel/BaseExport.h"

namespace qel {

class CommandLine;
class XRecord;

// A C argument vector and environment block that the object owns: captured
// from main at start, or built from a command line and a record, so that the
// program can be started anew in place. Both arrays end with a null entry.
// Not locked: written once at start, read afterwards.
class BASE_EXPORT ArgsEnv
{
public:
    // Longest entry fromCommandLine/fromRecord build, in bytes.
    static constexpr int MAX_ENTRY_BYTES = 32767;

    ArgsEnv() = default;
    ArgsEnv(const ArgsEnv &other);
    ArgsEnv(ArgsEnv &&other) noexcept;
    ArgsEnv &operator=(const ArgsEnv &other);
    ArgsEnv &operator=(ArgsEnv &&other) noexcept;
    virtual ~ArgsEnv();

    // Copies argc entries of argv and envp up to its null entry (a null envp
    // gives an empty block). A null entry among the first argc is fatal.
    void fromMain(int argc, const char *const *argv, const char *const *envp);
    // Program, command, then "--key" and (when not empty) the value per item;
    // with the flag, the environment block from the process environment.
    void fromCommandLine(const CommandLine &commandLine, bool withEnvironment);
    // The environment block from the record's keys and values; arguments stay.
    void fromRecord(const XRecord &record);

    // Replaces the running process by a new start of argument 0 with these
    // arguments and environment (the running executable when argument 0 holds
    // no "/"). Returns only when that fails: false, with an ERROR line.
    bool restartProgram() const;
    // Starts nothing; logs that it was called.
    void startProgram() const;

    void show(unsigned indentation) const;
    void showArgsOnly(unsigned indentation) const;
    void showCout() const;

    int getArgc() const { return argCount; }
    char **getArgv() const { return argArray; }
    char **getEnv() const { return envArray; }
    bool isEmpty() const { return !argArray && !envArray; }

private:
    void freeArgs();
    void freeEnv();
    void copyFrom(const ArgsEnv &other);

    int argCount = 0;
    char **argArray = nullptr;
    char **envArray = nullptr;
};

} // namespace qel
