/*
 * Gives gtest PrintTo overloads, so failure messages show QString, Vector2 and Vector3 values as
 * readable text.
 */
#pragma once

#include <QString>

#include <ostream>

// Readable QString values in failure messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

#include "qel/Vector2.h"
#include "qel/Vector3.h"

namespace qel {
inline void PrintTo(const Vector2 &v, std::ostream *os) { *os << v.toString().toStdString(); }
inline void PrintTo(const Vector3 &v, std::ostream *os) { *os << v.toString(true).toStdString(); }
} // namespace qel
