#pragma once

// A line read from a socket together with the error state of the reading
// (QEL_ERROR_TIMEOUT: nothing came; QEL_ERROR_EOF: the connection failed
// inside the line; QEL_ERROR_TRUNCATE: the line or header was too long).

#include "qel/BaseExport.h"
#include "qel/XError.h"

#include <QString>

namespace qel {

class BASE_EXPORT SockString : public XError
{
public:
    SockString() = default;
    explicit SockString(const QString &value) : text(value) {}

    // True when the state is OK and the text holds `part` (case-sensitive).
    bool contains(const QString &part) const { return isOK() && text.contains(part); }
    bool isEmpty() const { return text.isEmpty(); }
    int len() const { return text.length(); }
    operator const QString &() const { return text; }

    QString text;
};

} // namespace qel
