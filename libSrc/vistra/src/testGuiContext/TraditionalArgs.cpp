/*
 * Builds C-style argc and argv from a Qt string list: each argument is a separately allocated copy
 * in the local 8-bit encoding, with a null pointer after the last. The object owns these arrays
 * and frees them in release; envp is only stored.
 */
#include "qel/vistra/TraditionalArgs.h"

#include <cstdio>
#include <cstring>
#include <utility>

namespace qel {

TraditionalArgs::TraditionalArgs(const QStringList &arguments, char **environment)
    : argc(arguments.size())
    , argv(new char *[static_cast<size_t>(arguments.size()) + 1])
    , envp(environment)
{
    for (int i = 0; i < argc; ++i) {
        const QByteArray bytes = arguments.at(i).toLocal8Bit();
        argv[i] = new char[static_cast<size_t>(bytes.size()) + 1];
        // Copies size + 1 bytes so the terminating NUL that QByteArray keeps after its data comes
        // along.
        std::memcpy(argv[i], bytes.constData(), static_cast<size_t>(bytes.size()) + 1);
    }
    argv[argc] = nullptr;
}

// The moved-from object is left with argc 0 and a null argv, so its destructor frees nothing.
TraditionalArgs::TraditionalArgs(TraditionalArgs &&other) noexcept
    : argc(std::exchange(other.argc, 0))
    , argv(std::exchange(other.argv, nullptr))
    , envp(std::exchange(other.envp, nullptr))
    , valid(other.valid)
{
}

TraditionalArgs &TraditionalArgs::operator=(TraditionalArgs &&other) noexcept
{
    if (this != &other) {
        // The current arrays are freed first, else taking over the other's would leak them.
        release();
        argc = std::exchange(other.argc, 0);
        argv = std::exchange(other.argv, nullptr);
        envp = std::exchange(other.envp, nullptr);
        valid = other.valid;
    }
    return *this;
}

TraditionalArgs::~TraditionalArgs()
{
    release();
}

void TraditionalArgs::release()
{
    if (argv) {
        for (int i = 0; i < argc; ++i)
            delete[] argv[i];
        delete[] argv;
    }
    argv = nullptr;
    argc = 0;
}

void TraditionalArgs::show() const
{
    std::printf("TraditionalArgs, valid:%s, argc:%d\n", valid ? "true" : "false", argc);
    for (int i = 0; i < argc; ++i)
        std::printf("    [%d]: '%s'\n", i, argv && argv[i] ? argv[i] : "");
    std::fflush(stdout);
}

} // namespace qel
