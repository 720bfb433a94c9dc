#pragma once

// The error state of memory blocks, files and other objects: a C library
// error number, or the framework base value with a framework code in the high
// half. Also home of the two fatal handlers and their macros.

#include "qel/AtomicBits.h"
#include "qel/BaseExport.h"
#include "qel/ExitCodes.h"
#include "qel/XErrorMap.h"

#include <QString>

#include <cstdint>

namespace qel {

// Framework error codes (the high half of an error word).
enum : std::uint16_t {
    QEL_ERROR_CANNOT_READ_RESOURCE = 100,
    QEL_ERROR_TIMEOUT = 110,
    QEL_ERROR_BUFFER_EMPTY = 120,
    QEL_ERROR_NOT_INITIALIZED = 130,
    QEL_ERROR_OUT_OF_RANGE = 140,
    QEL_ERROR_TRUNCATE = 150,
    QEL_ERROR_EOF = 160,
    QEL_ERROR_NUMBER_TOO_BIG = 170,
};

class BASE_EXPORT XError
{
public:
    // The low half of a framework error.
    static std::uint16_t QEL_ERROR_BASE;

    XError() = default;
    XError(const XError &other);
    XError &operator=(const XError &other);
    virtual ~XError();

    bool isOK() const { return m_bits.flags() == 0; }
    // A system error or a framework error.
    bool isError() const { return getErrno() != 0; }
    // The low half (QEL_ERROR_BASE for a framework error).
    std::uint16_t getErrno() const { return std::uint16_t(m_bits.flags() & 0xFFFF); }
    // The high half.
    std::uint16_t getQelError() const { return std::uint16_t(m_bits.flags() >> 16); }
    void setErrno(int errnoValue);
    void setQelError(std::uint16_t code);
    void setQelEOF() { setQelError(QEL_ERROR_EOF); }
    void setQelErrorTimeout() { setQelError(QEL_ERROR_TIMEOUT); }
    void setQelTruncate() { setQelError(QEL_ERROR_TRUNCATE); }
    bool isQelError() const;
    bool isQelError(std::uint16_t code) const;
    bool isQelEOF() const { return isQelError(QEL_ERROR_EOF); }
    bool isQelTimeout() const { return isQelError(QEL_ERROR_TIMEOUT); }
    bool isQelTruncate() const { return isQelError(QEL_ERROR_TRUNCATE); }
    bool isQelNumberTooBig() const { return isQelError(QEL_ERROR_NUMBER_TOO_BIG); }
    void clearError();

    AtomicBits &bitFlags() { return m_bits; }
    const AtomicBits &bitFlags() const { return m_bits; }

    // "NO-ERROR,errno==0", the C library's text of the stored number, the
    // registered text of the framework code, or "QEL-ERROR-0".
    QString errAsString() const;

    // Logs the calling thread's current C library error at ERROR (after the
    // text when there is one) and returns value unchanged.
    static int printStringErrno(const QString &text, int value);

private:
    AtomicBits m_bits;
};

} // namespace qel

// The null-pointer handler: stops the logger, prints the text, file and line,
// waits five seconds and ends the process with 1.
[[noreturn]] BASE_EXPORT void nullPointerHandling(const char *file, int line, const char *text);
// The assertion handler: as above for a broken assertion.
[[noreturn]] BASE_EXPORT void boolExpressionHandling(const char *file, int line);

namespace qel {
using ::boolExpressionHandling;
using ::nullPointerHandling;
} // namespace qel

// Ends the process through the null-pointer handler with "<ptr> == NULL".
#define QEL_CHECK_NULL(ptr)                                                                                            \
    do {                                                                                                               \
        if ((ptr) == nullptr)                                                                                          \
            ::nullPointerHandling(__FILE__, __LINE__, #ptr " == NULL");                                                \
    } while (0)

// Ends the process through the assertion handler when the expression is false.
#define QEL_ASSERT(expr)                                                                                               \
    do {                                                                                                               \
        if (!(expr))                                                                                                   \
            ::boolExpressionHandling(__FILE__, __LINE__);                                                              \
    } while (0)
