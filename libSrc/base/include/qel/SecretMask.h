#pragma once

// Dumps of whole environments, argument lists and records to the log must not
// leak credentials: values of names that look secret are shown as "***".

#include <QString>

namespace qel {
namespace secret {

inline bool isSecretName(const QString &name)
{
    const QString upper = name.toUpper();
    for (const char *word : {"PASS", "SECRET", "TOKEN", "KEY", "CREDENTIAL"}) {
        if (upper.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

inline QString maskedValue(const QString &name, const QString &value)
{
    return isSecretName(name) ? QStringLiteral("***") : value;
}

// "NAME=value" with the value masked when the name is secret.
inline QString maskedEntry(const QString &entry)
{
    const int equals = entry.indexOf(QLatin1Char('='));
    if (equals < 0)
        return entry;
    const QString name = entry.left(equals);
    return isSecretName(name) ? name + QLatin1String("=***") : entry;
}

} // namespace secret
} // namespace qel
