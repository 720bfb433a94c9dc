/*
 * Registers the base library's error texts in XErrorMap once per process; the command-line
 * arguments are not used.
 */
#include "qel/XLibBase.h"

#include "qel/XError.h"

namespace qel {

bool XLibBase::flagInitialized = false;

void XLibBase::iniLibrary(int, char **, char **)
{
    // A repeated call returns here, so this function never hands addError the same code twice.
    if (flagInitialized)
        return;
    flagInitialized = true;
    XErrorMap::addError(QEL_ERROR_CANNOT_READ_RESOURCE, QStringLiteral("qel,cannot read resource"));
    XErrorMap::addError(QEL_ERROR_TIMEOUT, QStringLiteral("qel,timeout"));
    XErrorMap::addError(QEL_ERROR_BUFFER_EMPTY, QStringLiteral("qel,buffer empty"));
    XErrorMap::addError(QEL_ERROR_NOT_INITIALIZED, QStringLiteral("qel,object not initialized"));
    XErrorMap::addError(QEL_ERROR_OUT_OF_RANGE, QStringLiteral("qel,index out of range"));
    XErrorMap::addError(QEL_ERROR_TRUNCATE, QStringLiteral("qel,truncate"));
    XErrorMap::addError(QEL_ERROR_EOF, QStringLiteral("qel,eof"));
    XErrorMap::addError(QEL_ERROR_NUMBER_TOO_BIG, QStringLiteral("qel,number too big"));
}

} // namespace qel
