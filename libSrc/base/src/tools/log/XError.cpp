/*
 * Keeps one error in a flag word whose low part holds either an errno value or QEL_ERROR_BASE, and
 * whose high part holds a library error code; it turns the error into text through strerror_r or
 * XErrorMap. nullPointerHandling and boolExpressionHandling end the process after asking the
 * logger to write out its queue.
 */
#include "qel/XError.h"

#include "qel/Logger.h"
#include "qel/QelTime.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qel {

std::uint16_t XError::QEL_ERROR_BASE = 0x8000;

XError::XError(const XError &other)
{
    // Copies only the flag word.
    m_bits.set_flags_quiet(other.m_bits.flags());
}

XError &XError::operator=(const XError &other)
{
    if (this != &other)
        m_bits = other.m_bits.flags();
    return *this;
}

XError::~XError() = default;

void XError::setErrno(int errnoValue)
{
    // Only the low 16 bits of the errno value are kept; the high part is left unchanged.
    m_bits.setLowPart(std::uint16_t(errnoValue & 0xFFFF));
}

void XError::setQelError(std::uint16_t code)
{
    // Example: setQelError(7) stores QEL_ERROR_BASE in the low part and 7 in the high part, so
    // isQelError() and isQelError(7) are true and errAsString looks up 7 in XErrorMap.
    m_bits.setLowPart(QEL_ERROR_BASE);
    m_bits.setHighPart(code);
}

bool XError::isQelError() const
{
    return getErrno() == QEL_ERROR_BASE && getQelError() != 0;
}

bool XError::isQelError(std::uint16_t code) const
{
    return getErrno() == QEL_ERROR_BASE && getQelError() == code;
}

void XError::clearError()
{
    m_bits.resetFlags();
}

// Low values below QEL_ERROR_BASE are treated as errno numbers; other low values give the mapped
// text of the high part, or a fixed text when that part is 0.
QString XError::errAsString() const
{
    const std::uint16_t low = getErrno();
    if (low == 0)
        return QStringLiteral("NO-ERROR,errno==0");
    if (low < QEL_ERROR_BASE) {
        // The stored number, not whatever errno holds by now.
        char buffer[256];
        // Starts empty, so an unfilled buffer reads as no text.
        buffer[0] = 0;
        const char *text = strerror_r(low, buffer, sizeof buffer);
        if (!text || !*text)
            return xformat("no error text, errno:$", low);
        return xformat("$, errno:$", QString::fromLocal8Bit(text), low);
    }
    if (getQelError() != 0)
        return XErrorMap::getError(getQelError());
    return QStringLiteral("QEL-ERROR-0");
}

int XError::printStringErrno(const QString &text, int value)
{
    XError error;
    // Captures errno before anything else can change it; value is returned so callers can pass it
    // straight back.
    error.setErrno(errno);
    if (text.isEmpty())
        logError("$", error.errAsString());
    else
        logError("$, errno:$", text, error.errAsString());
    return value;
}

} // namespace qel

void nullPointerHandling(const char *file, int line, const char *text)
{
    qel::loggerQuit();
    std::printf("nullptr:%s\n%s\nLINE:%d\n", text ? text : "", file ? file : "", line);
    std::printf("program will exit in 5 sec\n");
    std::fflush(stdout);
    qel::xSleep(5000);
    // _Exit skips atexit handlers and static destructors, so stopAtExit never runs; the earlier
    // quit and the 5 s pause are what let queued messages reach the appenders.
    std::_Exit(1);
}

void boolExpressionHandling(const char *file, int line)
{
    qel::loggerQuit();
    std::printf("bool expression failure:\n%s\nLINE:%d\n", file ? file : "", line);
    std::printf("program will exit in 5 sec\n");
    std::fflush(stdout);
    qel::xSleep(5000);
    std::printf("program exit !\n");
    std::fflush(stdout);
    std::_Exit(1);
}
