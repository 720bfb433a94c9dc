#pragma once

// What every fuzz target shares: a quiet process, a scratch folder, the input
// as text, and a check that ends the run when a promised property breaks.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

namespace fuzzkit {

// Once per process, from LLVMFuzzerInitialize: Qt's own warnings (damaged
// input makes many) and the library's log lines stay out of the fuzzer's output.
void init();

// A folder of this process, created on first use and removed at exit.
const QString &tempFolder();

// The input bytes without copying; valid while the fuzzer's buffer is.
QByteArray bytes(const std::uint8_t *data, std::size_t size);

// Prints the broken property and aborts, so that libFuzzer keeps the input.
[[noreturn]] void fail(const char *what, const QString &detail = QString());

} // namespace fuzzkit

#define FUZZ_CHECK(condition, detail)                                                                  \
    do {                                                                                               \
        if (!(condition))                                                                              \
            fuzzkit::fail(#condition, detail);                                                         \
    } while (false)
